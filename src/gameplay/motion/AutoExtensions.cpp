/*
 * Starts tweens on transforms, graphics, renderers, materials and canvas groups without the caller
 * having to run a routine itself. Each Auto method builds the matching routine from TweenRoutines
 * and gives it to Start, which runs it on the shared RoutineRunner and returns the coroutine
 * handle, or null when there is no runner. The methods come in pairs that differ in how the easing
 * is given, as a Type or as a Curve. No state is kept here, and nothing here stops an earlier
 * tween on the same target.
 */
#include "gameplay/motion/AutoExtensions.h"

#include <utility>

#include "gameplay/motion/RoutineRunner.h"

namespace TSGameplay {

// Takes the routine by value and moves it into the runner, so the caller gives it up in either
// case. The routine object is built before this body runs; with no runner it is dropped unused,
// nothing is logged, and the null result is the only sign.
engine::Ref<engine::Coroutine> AutoExtensions::Start(engine::Routine routine) {
    RoutineRunner* runner = RoutineRunner::Instance();
    // Callers that keep the handle to stop the tween later have to allow for this null.
    if (runner == nullptr) return nullptr;
    return runner->Run(std::move(routine));
}

// Moves between two positions given by the caller. The current position is not read here, so to
// start from where the object is, pass that position as origin. Both ends are Vector3, so swapping
// them still compiles and reverses the move.
engine::Ref<engine::Coroutine> AutoExtensions::AutoMoveTo(engine::Transform* transform,
                                                          engine::Vector3 origin, engine::Vector3 target,
                                                          float duration, TweenRoutines::Type type,
                                                          TweenRoutines::VectorCallback onValueChanged,
                                                          TweenRoutines::Action finishedCallback, bool clamp,
                                                          bool unscaledTime) {
    // The callbacks are moved into the routine, so the parameters must not be used after this
    // line.
    return Start(TweenRoutines::MoveTo(transform, origin, target, duration, type, std::move(onValueChanged),
                                       std::move(finishedCallback), clamp, unscaledTime));
}
// The same move with a Curve in place of the Type. That one argument picks the overload, so keep
// the other parameters of the pair alike if callers are to switch between them by changing it
// alone.
engine::Ref<engine::Coroutine> AutoExtensions::AutoMoveTo(engine::Transform* transform,
                                                          engine::Vector3 origin, engine::Vector3 target,
                                                          float duration, TweenRoutines::Curve curve,
                                                          TweenRoutines::VectorCallback onValueChanged,
                                                          TweenRoutines::Action finishedCallback, bool clamp,
                                                          bool unscaledTime) {
    return Start(TweenRoutines::MoveTo(transform, origin, target, duration, curve, std::move(onValueChanged),
                                       std::move(finishedCallback), clamp, unscaledTime));
}
// Local-space counterpart of AutoMoveTo. No conversion happens here, so origin and target must
// already be relative to the parent. With an unturned, unscaled parent at (10,0,0), a child at
// world (12,0,0) has the local origin (2,0,0).
engine::Ref<engine::Coroutine> AutoExtensions::AutoMoveToLocal(engine::Transform* transform,
                                                               engine::Vector3 origin, engine::Vector3 target,
                                                               float duration, TweenRoutines::Type type,
                                                               TweenRoutines::VectorCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    // clamp and unscaledTime are neighbouring bools, so swapping them would compile without
    // complaint; keep clamp first, as in the other calls.
    return Start(TweenRoutines::MoveToLocal(transform, origin, target, duration, type,
                                            std::move(onValueChanged), std::move(finishedCallback), clamp,
                                            unscaledTime));
}
// Takes the same parameter list as the Curve form of AutoMoveTo, so changing one name for the
// other compiles; the positions must then be converted as well.
engine::Ref<engine::Coroutine> AutoExtensions::AutoMoveToLocal(engine::Transform* transform,
                                                               engine::Vector3 origin, engine::Vector3 target,
                                                               float duration, TweenRoutines::Curve curve,
                                                               TweenRoutines::VectorCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::MoveToLocal(transform, origin, target, duration, curve,
                                            std::move(onValueChanged), std::move(finishedCallback), clamp,
                                            unscaledTime));
}
// The scales are full vectors, so an even growth from 1 to 1.5 is passed as (1,1,1) and
// (1.5,1.5,1.5). The current scale is not read here, so a startScale that differs from it can show
// as a jump when the tween begins.
engine::Ref<engine::Coroutine> AutoExtensions::AutoScaleTo(
    engine::Transform* transform, engine::Vector3 startScale, engine::Vector3 endScale, float duration,
    TweenRoutines::Type type, TweenRoutines::VectorCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::ScaleTo(transform, startScale, endScale, duration, type,
                                        std::move(onValueChanged), std::move(finishedCallback), clamp,
                                        unscaledTime));
}
// Both scales are passed by value and are fixed when the tween is created; a later change to the
// caller's own variables does not reach it. A new goal needs a new tween.
engine::Ref<engine::Coroutine> AutoExtensions::AutoScaleTo(
    engine::Transform* transform, engine::Vector3 startScale, engine::Vector3 endScale, float duration,
    TweenRoutines::Curve curve, TweenRoutines::VectorCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::ScaleTo(transform, startScale, endScale, duration, curve,
                                        std::move(onValueChanged), std::move(finishedCallback), clamp,
                                        unscaledTime));
}
// Takes a rotationSpeed where AutoRotateTo takes a duration, and has no clamp argument. The two
// floats sit in the same position, so a call switched between the methods may need its number
// worked out again: 90 is a speed here but a length of time there.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotate(
    engine::Transform* transform, engine::Vector3 targetRot, float rotationSpeed, TweenRoutines::Type type,
    TweenRoutines::VectorCallback onValueChanged, TweenRoutines::Action finishedCallback, bool unscaledTime) {
    return Start(TweenRoutines::Rotate(transform, targetRot, rotationSpeed, type, std::move(onValueChanged),
                                       std::move(finishedCallback), unscaledTime));
}
// There is no start rotation to pass, unlike the origin of a move. Only targetRot is given, and
// the routine gets the transform itself for anything else it needs.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotate(
    engine::Transform* transform, engine::Vector3 targetRot, float rotationSpeed, TweenRoutines::Curve curve,
    TweenRoutines::VectorCallback onValueChanged, TweenRoutines::Action finishedCallback, bool unscaledTime) {
    return Start(TweenRoutines::Rotate(transform, targetRot, rotationSpeed, curve, std::move(onValueChanged),
                                       std::move(finishedCallback), unscaledTime));
}
// Rotation set by time and not by speed: the duration is the same whatever the angle, so with a
// duration of 2 a turn of 90 degrees goes, on average, twice as fast as one of 45.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotateTo(engine::Transform* transform,
                                                            engine::Vector3 targetRot, float duration,
                                                            TweenRoutines::Type type,
                                                            TweenRoutines::VectorCallback onValueChanged,
                                                            TweenRoutines::Action finishedCallback,
                                                            bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::RotateTo(transform, targetRot, duration, type, std::move(onValueChanged),
                                         std::move(finishedCallback), clamp, unscaledTime));
}
// targetRot is a Vector3, not a quaternion, and is handed on without wrapping, so 370 and 10 on an
// axis reach the routine as different numbers.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotateTo(engine::Transform* transform,
                                                            engine::Vector3 targetRot, float duration,
                                                            TweenRoutines::Curve curve,
                                                            TweenRoutines::VectorCallback onValueChanged,
                                                            TweenRoutines::Action finishedCallback,
                                                            bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::RotateTo(transform, targetRot, duration, curve, std::move(onValueChanged),
                                         std::move(finishedCallback), clamp, unscaledTime));
}
// Local counterpart of AutoRotateTo, with targetRot taken relative to the parent. Under a parent
// turned 90 degrees about y, a local target of zero leaves the child facing the way the parent
// does, which is 90 in world space.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotateToLocal(engine::Transform* transform,
                                                                 engine::Vector3 targetRot, float duration,
                                                                 TweenRoutines::Type type,
                                                                 TweenRoutines::VectorCallback onValueChanged,
                                                                 TweenRoutines::Action finishedCallback,
                                                                 bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::RotateToLocal(transform, targetRot, duration, type, std::move(onValueChanged),
                                              std::move(finishedCallback), clamp, unscaledTime));
}
// Has the same parameter list as the Curve form of AutoRotateTo and differs only in the routine it
// builds, so the compiler will not object if the two are mixed up when a call is copied.
engine::Ref<engine::Coroutine> AutoExtensions::AutoRotateToLocal(engine::Transform* transform,
                                                                 engine::Vector3 targetRot, float duration,
                                                                 TweenRoutines::Curve curve,
                                                                 TweenRoutines::VectorCallback onValueChanged,
                                                                 TweenRoutines::Action finishedCallback,
                                                                 bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::RotateToLocal(transform, targetRot, duration, curve,
                                              std::move(onValueChanged), std::move(finishedCallback), clamp,
                                              unscaledTime));
}
// The pointer type of the first argument selects the overload, and each target type has a colour
// routine of its own. A bare nullptr would be ambiguous between them and fail to compile. The
// pointer is not checked here before it is passed on.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Graphic* graphic, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Type type, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpGraphicColour(graphic, startColour, endColour, duration, type,
                                                  std::move(onValueChanged), std::move(finishedCallback),
                                                  clamp, unscaledTime));
}
// Both ends are whole colours. For a change of opacity alone, AutoLerpAlphaTo takes two floats and
// spares the caller from supplying the rest of the colour.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Graphic* graphic, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpGraphicColour(graphic, startColour, endColour, duration, curve,
                                                  std::move(onValueChanged), std::move(finishedCallback),
                                                  clamp, unscaledTime));
}
// A SpriteRenderer pointer matches this overload exactly, so it is chosen ahead of the Renderer
// one even where the class derives from Renderer. Removing this overload could therefore send
// sprites to another routine without an error.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::SpriteRenderer* sprite, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Type type, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpSpriteColour(sprite, startColour, endColour, duration, type,
                                                 std::move(onValueChanged), std::move(finishedCallback),
                                                 clamp, unscaledTime));
}
// onValueChanged is a ColourCallback here, while moves, scales and rotations take a VectorCallback
// and alpha fades a FloatCallback, so a handler shared between kinds of tween has to accept the
// right value type.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::SpriteRenderer* sprite, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpSpriteColour(sprite, startColour, endColour, duration, curve,
                                                 std::move(onValueChanged), std::move(finishedCallback),
                                                 clamp, unscaledTime));
}
// The material pointer is passed on as it is and no copy is made here. To change the colour of one
// object only, pass a material that no other object shares.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Material* material, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Type type, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpMaterialColour(material, startColour, endColour, duration, type,
                                                   std::move(onValueChanged), std::move(finishedCallback),
                                                   clamp, unscaledTime));
}
// To follow one fade with another, start the second from finishedCallback and not straight after
// this call: the call returns once the tween is handed to the runner, not when the fade is over.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Material* material, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpMaterialColour(material, startColour, endColour, duration, curve,
                                                   std::move(onValueChanged), std::move(finishedCallback),
                                                   clamp, unscaledTime));
}
// Passes the renderer itself and leaves the choice of material to LerpRendererColour. Use the
// Material overload when one exact material is meant, for instance on a renderer that has several.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Renderer* renderer, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Type type, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpRendererColour(renderer, startColour, endColour, duration, type,
                                                   std::move(onValueChanged), std::move(finishedCallback),
                                                   clamp, unscaledTime));
}
// When the colour may change again before the fade ends, keep the returned handle and stop that
// tween first; otherwise both write the same colour and the later write in a frame wins.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpColourTo(
    engine::Renderer* renderer, engine::Color startColour, engine::Color endColour, float duration,
    TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged,
    TweenRoutines::Action finishedCallback, bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpRendererColour(renderer, startColour, endColour, duration, curve,
                                                   std::move(onValueChanged), std::move(finishedCallback),
                                                   clamp, unscaledTime));
}
// Unlike the colour tweens, the alpha overloads all call routines of one name, LerpAlpha, and the
// declared type of the first argument decides which is built. Changing that parameter's type would
// therefore change the routine with no edit to the call inside.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Graphic* graphic, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Type type,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(graphic, startAlpha, endAlpha, duration, type,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// Both alphas come from the caller. If a fade out is cut short at 0.4, the fade in that follows
// should start at 0.4 and not at 0, or the graphic shows a step.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Graphic* graphic, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Curve curve,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(graphic, startAlpha, endAlpha, duration, curve,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// The caller gives only the two alphas and need not know the material's red, green and blue, which
// the colour tween would ask for.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Material* material, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Type type,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(material, startAlpha, endAlpha, duration, type,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// The alphas are not checked against a range here; they reach LerpAlpha as given, so keeping them
// between 0 and 1 is up to the caller.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Material* material, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Curve curve,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(material, startAlpha, endAlpha, duration, curve,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// As in the colour tween for renderers, no material is picked here: LerpAlpha gets the renderer
// pointer.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Renderer* renderer, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Type type,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(renderer, startAlpha, endAlpha, duration, type,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// A null handle means the fade was never given to a runner. Code that relies on finishedCallback,
// such as hiding an object after its fade out, should check the handle and do that step itself in
// this case.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::Renderer* renderer, float startAlpha,
                                                               float endAlpha, float duration,
                                                               TweenRoutines::Curve curve,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(renderer, startAlpha, endAlpha, duration, curve,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// Works on the alpha of the group, so one tween can stand in for a separate Graphic fade on each
// element in it.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::CanvasGroup* canvasGroup,
                                                               float startAlpha, float endAlpha,
                                                               float duration, TweenRoutines::Type type,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(canvasGroup, startAlpha, endAlpha, duration, type,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
// Three floats stand in a row, so a slip in their order still compiles: 0, 1, 0.3 fades in over
// 0.3, while 0.3, 0, 1 fades out from 0.3 over 1.
engine::Ref<engine::Coroutine> AutoExtensions::AutoLerpAlphaTo(engine::CanvasGroup* canvasGroup,
                                                               float startAlpha, float endAlpha,
                                                               float duration, TweenRoutines::Curve curve,
                                                               TweenRoutines::FloatCallback onValueChanged,
                                                               TweenRoutines::Action finishedCallback,
                                                               bool clamp, bool unscaledTime) {
    return Start(TweenRoutines::LerpAlpha(canvasGroup, startAlpha, endAlpha, duration, curve,
                                          std::move(onValueChanged), std::move(finishedCallback), clamp,
                                          unscaledTime));
}
}  // namespace TSGameplay
