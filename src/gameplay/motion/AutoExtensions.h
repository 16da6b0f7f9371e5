/*
 * Declares one-call animations of position, scale, rotation, colour and alpha for engine objects.
 * The overload is picked by the target's pointer type and by whether the pacing is given as a
 * TweenRoutines::Type or a TweenRoutines::Curve. Arguments keep one order: target, values,
 * duration or speed, type or curve, value callback, finished callback, flags; setting a late one
 * means spelling out those before it. The class has no data members, so the returned handle is
 * what a caller keeps to refer to a running animation.
 */
#pragma once
#include "engine/base/Ref.h"
#include "engine/routine/Coroutine.h"
#include "gameplay/motion/TweenRoutines.h"

namespace TSGameplay {

// The target-bound timed animations, built with the same arguments as their TweenRoutines form and
// started at once on the shared RoutineRunner. Each answers the running routine's handle (null
// once it ended or stopped, and when there is no runner because the application is quitting).
// Stop one early with RoutineRunner::Stop; its finished callback then never runs.
class AutoExtensions {
public:
    // The caller supplies both ends; pass the transform's current position as `origin` to start
    // from where it stands. With four arguments only this overload fits, and the type falls to
    // LINEAR.
    static engine::Ref<engine::Coroutine> AutoMoveTo(engine::Transform* transform, engine::Vector3 origin,
                                                     engine::Vector3 target, float duration,
                                                     TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
                                                     TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                     TweenRoutines::Action finishedCallback = nullptr,
                                                     bool clamp = true, bool unscaledTime = false);
    // `curve` has no default, which keeps a four-argument call unambiguous: with one, both
    // overloads would fit equally well and the call would not compile.
    static engine::Ref<engine::Coroutine> AutoMoveTo(engine::Transform* transform, engine::Vector3 origin,
                                                     engine::Vector3 target, float duration,
                                                     TweenRoutines::Curve curve,
                                                     TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                     TweenRoutines::Action finishedCallback = nullptr,
                                                     bool clamp = true, bool unscaledTime = false);
    // The parameter types match AutoMoveTo, so the compiler does not catch world coordinates
    // passed here. Both ends have to be in the transform's local space.
    static engine::Ref<engine::Coroutine> AutoMoveToLocal(
        engine::Transform* transform, engine::Vector3 origin, engine::Vector3 target, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::VectorCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // A literal nullptr as the fifth argument lands here and not in the Type form, because nullptr
    // does not convert to an enumeration.
    static engine::Ref<engine::Coroutine> AutoMoveToLocal(
        engine::Transform* transform, engine::Vector3 origin, engine::Vector3 target, float duration,
        TweenRoutines::Curve curve, TweenRoutines::VectorCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Scales are whole vectors, so a uniform change repeats the factor on each axis: {1, 1, 1} to
    // {2, 2, 2} doubles the size, while an end of {2, 1, 1} stretches x alone.
    static engine::Ref<engine::Coroutine> AutoScaleTo(engine::Transform* transform,
                                                      engine::Vector3 startScale, engine::Vector3 endScale,
                                                      float duration,
                                                      TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
                                                      TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                      TweenRoutines::Action finishedCallback = nullptr,
                                                      bool clamp = true, bool unscaledTime = false);
    // Start and end have the same type and sit side by side, so swapping them still compiles and
    // asks for the reverse change.
    static engine::Ref<engine::Coroutine> AutoScaleTo(engine::Transform* transform,
                                                      engine::Vector3 startScale, engine::Vector3 endScale,
                                                      float duration, TweenRoutines::Curve curve,
                                                      TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                      TweenRoutines::Action finishedCallback = nullptr,
                                                      bool clamp = true, bool unscaledTime = false);
    // The third argument is a speed, where the other animations take a duration. There is no
    // `clamp` either, so the seventh argument is `unscaledTime`: (transform, rot, 90, LINEAR,
    // nullptr, nullptr, true) asks for unscaled time.
    static engine::Ref<engine::Coroutine> AutoRotate(engine::Transform* transform, engine::Vector3 targetRot,
                                                     float rotationSpeed,
                                                     TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
                                                     TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                     TweenRoutines::Action finishedCallback = nullptr,
                                                     bool unscaledTime = false);
    // With no starting rotation to pass, the curve is the fourth argument here, not the fifth as
    // in the move, scale, colour and alpha forms.
    static engine::Ref<engine::Coroutine> AutoRotate(engine::Transform* transform, engine::Vector3 targetRot,
                                                     float rotationSpeed, TweenRoutines::Curve curve,
                                                     TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                     TweenRoutines::Action finishedCallback = nullptr,
                                                     bool unscaledTime = false);
    // Takes only the end rotation, unlike the moves and scalings. Its seventh argument is `clamp`
    // and its eighth `unscaledTime`, so a call copied from AutoRotate still compiles, but its
    // speed is now read as a duration and its last `true` sets `clamp`, leaving `unscaledTime`
    // false.
    static engine::Ref<engine::Coroutine> AutoRotateTo(engine::Transform* transform,
                                                       engine::Vector3 targetRot, float duration,
                                                       TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
                                                       TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                       TweenRoutines::Action finishedCallback = nullptr,
                                                       bool clamp = true, bool unscaledTime = false);
    // A call with three arguments goes to the Type form; a Curve in fourth place selects this one.
    static engine::Ref<engine::Coroutine> AutoRotateTo(engine::Transform* transform,
                                                       engine::Vector3 targetRot, float duration,
                                                       TweenRoutines::Curve curve,
                                                       TweenRoutines::VectorCallback onValueChanged = nullptr,
                                                       TweenRoutines::Action finishedCallback = nullptr,
                                                       bool clamp = true, bool unscaledTime = false);
    // Takes the same argument types as AutoRotateTo, so only the name tells the two apart. The
    // rotation is relative to the parent; for a transform without one, local and world rotation
    // coincide.
    static engine::Ref<engine::Coroutine> AutoRotateToLocal(
        engine::Transform* transform, engine::Vector3 targetRot, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::VectorCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // As in the other rotation forms, the target is a Vector3, so a caller holding a quaternion
    // has to convert it first.
    static engine::Ref<engine::Coroutine> AutoRotateToLocal(
        engine::Transform* transform, engine::Vector3 targetRot, float duration, TweenRoutines::Curve curve,
        TweenRoutines::VectorCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // A bare nullptr as the target fits the Graphic, SpriteRenderer, Material and Renderer
    // overloads equally well and does not compile; a null has to come in a typed pointer.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Graphic* graphic, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // A colour carries alpha as well, so give both ends the same alpha when only the tint should
    // change. AutoLerpAlphaTo is there for the opposite case.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Graphic* graphic, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Overloads are chosen by the pointer's declared type, not by the object behind it. A
    // SpriteRenderer* matches this one exactly, which beats any overload that would need a
    // conversion.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::SpriteRenderer* sprite, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // The sixth argument is a ColourCallback in the colour forms, where the transform animations
    // take a VectorCallback in the same place.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::SpriteRenderer* sprite, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Works on the material itself, not on an object that shows it, so whatever else draws with
    // the same Material object shares the change.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Material* material, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // The two flags are both bool and nothing checks their order. One trailing `true` sets only
    // `clamp`, which is true anyway; unscaled time needs `true, true`.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Material* material, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Curve curve, TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // `type` has no default here, unlike in the other Type forms, because the Curve form for
    // renderers takes the four-argument call. LINEAR has to be written out.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Renderer* renderer, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Type type, TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // The one Curve form whose curve may be left out: a renderer, two colours and a duration
    // resolve here with a null curve, not to Type::LINEAR. Giving the Type form a default as well
    // would make that call ambiguous.
    static engine::Ref<engine::Coroutine> AutoLerpColourTo(
        engine::Renderer* renderer, engine::Color startColour, engine::Color endColour, float duration,
        TweenRoutines::Curve curve = nullptr, TweenRoutines::ColourCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Three floats stand in a row, and a wrong order still compiles: (graphic, 0, 1, 0.5f) asks
    // for alpha 0 to 1 over a duration of 0.5, but (graphic, 0.5f, 0, 1) for 0.5 to 0 over 1.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Graphic* graphic, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Takes no colour, so a caller that only fades the graphic does not have to read its colour
    // first.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Graphic* graphic, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Curve curve, TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Progress is reported through a FloatCallback, a single number, where the colour form for the
    // same material takes a ColourCallback.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Material* material, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Material* material, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Curve curve, TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // Here the Type form holds the default, so a four-argument alpha call on a renderer gets
    // LINEAR, while the matching colour call gets a null curve.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Renderer* renderer, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // The alpha targets are Graphic, Material, Renderer and CanvasGroup; SpriteRenderer has
    // overloads of its own only for colour.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::Renderer* renderer, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Curve curve, TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // CanvasGroup is a target for alpha alone. AutoLerpColourTo has no overload for it, so the
    // elements of a group are tinted through their own Graphic.
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Type type = TweenRoutines::Type::LINEAR,
        TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);
    // To hear of the end without following the values, pass nullptr before the action: (group, 0,
    // 1, 0.5f, curve, nullptr, action).
    static engine::Ref<engine::Coroutine> AutoLerpAlphaTo(
        engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
        TweenRoutines::Curve curve, TweenRoutines::FloatCallback onValueChanged = nullptr,
        TweenRoutines::Action finishedCallback = nullptr, bool clamp = true, bool unscaledTime = false);

private:
    // Takes the routine by value and no target, so whatever an animation needs must already be
    // inside the routine. Being private, it does not let other classes start arbitrary routines
    // through here.
    static engine::Ref<engine::Coroutine> Start(engine::Routine routine);
};

}  // namespace TSGameplay
