/*
 * Static factories that turn a start, an end, a duration and an ease into a routine for a runner
 * to step frame by frame. The tweens come in pairs, one taking an ease type and one an authored
 * curve; both reduce to a single EaseFunction before a shared private routine takes over, so the
 * timing rules sit in seven routines instead of in each public form. Transforms have routines of
 * their own, while graphics, sprites, materials and groups are driven by value callbacks that
 * write the target and then report to the caller. The class declares no data members, so nothing
 * here links two routines: two that run on one target both write it, and the later write in a
 * frame wins.
 */
#pragma once
#include "engine/base/Color.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/routine/Routine.h"
#include "gameplay/motion/TSEase.h"

namespace engine {
// Only pointers and Refs to these types appear below, so declarations are enough and including
// this header does not pull in theirs. A caller that passes a pointer to a derived class must
// include that class's definition, since the conversion to the base does not compile without it.
class AnimationCurve;
class CanvasGroup;
class Graphic;
class Material;
class Renderer;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace TSGameplay {

// Timed value animations and waits. Each operation only builds a routine; it does nothing until a
// runner starts it (RoutineRunner::Run, or any behaviour's StartCoroutine), which runs its first
// step at once and then one step per frame. The first step already advances by that frame's time.
//
// Every interpolation exists with an ease type and with an authored curve (null: linear). The
// type form carries the default ease, so a call that names no ease is never ambiguous.
// `clamp` clamps the normalised time and the eased factor to 0..1; without it back and elastic
// eases overshoot. `unscaledTime` advances by real frame time, so it runs on while time is scaled
// down or paused. A duration of 0 or less sets the end value at once and ends.
//
// Targets are held weakly: once a target is destroyed the routine writes nothing more to it, but
// keeps its timing and still reports values and calls `finishedCallback`.
class TweenRoutines {
public:
    using Action = engine::Delegate<void()>;
    using FloatCallback = engine::Delegate<void(float)>;
    using VectorCallback = engine::Delegate<void(engine::Vector3)>;
    using ColourCallback = engine::Delegate<void(engine::Color)>;
    using Type = TSEase::Type;
    using Curve = const engine::AnimationCurve*;

    // Waits. The callback is called after the wait; WaitFrames with 0 or less calls it in the
    // first step, WaitForEndOfFrame after this frame's rendering.
    static engine::Routine Delay(float delayInSeconds, Action finishedCallback);
    // The waits have no `unscaledTime` flag; the clock is chosen by calling this function instead
    // of Delay.
    static engine::Routine DelayRealtime(float delayInSeconds, Action finishedCallback);
    // Counts frames, not seconds, so the length in time follows the frame rate: 30 frames last
    // half a second at 60 frames per second and a full second at 30.
    static engine::Routine WaitFrames(int frames, Action finishedCallback);
    // Because the callback comes after rendering, anything it moves or recolours first shows in
    // the next frame's picture.
    static engine::Routine WaitForEndOfFrame(Action finishedCallback);

    // World position; the last step writes `target` exactly, the finished callback comes a frame later.
    static engine::Routine MoveTo(engine::Transform* transform, engine::Vector3 origin,
                                  engine::Vector3 target, float duration, Type type = Type::LINEAR,
                                  VectorCallback onValueChanged = nullptr, Action finishedCallback = nullptr,
                                  bool clamp = true, bool unscaledTime = false);
    // A literal nullptr as fifth argument selects this form, as it converts to a pointer but not
    // to Type, and the move is then linear. `curve` has no default on purpose of overloading: with
    // a default in both forms a call with four arguments would be ambiguous.
    static engine::Routine MoveTo(engine::Transform* transform, engine::Vector3 origin,
                                  engine::Vector3 target, float duration, Curve curve,
                                  VectorCallback onValueChanged = nullptr, Action finishedCallback = nullptr,
                                  bool clamp = true, bool unscaledTime = false);
    // Positions are relative to the parent, so the path travels with a parent that moves
    // meanwhile, whereas MoveTo keeps to a path fixed in the world. `origin` is taken from the
    // caller and not read from the transform: an object standing elsewhere jumps onto the path in
    // the first step.
    static engine::Routine MoveToLocal(engine::Transform* transform, engine::Vector3 origin,
                                       engine::Vector3 target, float duration, Type type = Type::LINEAR,
                                       VectorCallback onValueChanged = nullptr,
                                       Action finishedCallback = nullptr, bool clamp = true,
                                       bool unscaledTime = false);
    // The two trailing flags are both bool, so swapping them compiles silently. To run during a
    // pause everything before the last flag must be spelled out: (t, a, b, 0.3f, curve, nullptr,
    // nullptr, true, true), where the first true is `clamp` and the second `unscaledTime`.
    static engine::Routine MoveToLocal(engine::Transform* transform, engine::Vector3 origin,
                                       engine::Vector3 target, float duration, Curve curve,
                                       VectorCallback onValueChanged = nullptr,
                                       Action finishedCallback = nullptr, bool clamp = true,
                                       bool unscaledTime = false);
    // The start scale itself is normally not seen, because the first step has already advanced.
    // From (1, 1, 1) to (2, 2, 2) over 0.5 s with a frame of 0.1 s, the normalised time is 0.1 /
    // 0.5 = 0.2, and a linear ease writes 1.2 on each axis.
    static engine::Routine ScaleTo(engine::Transform* transform, engine::Vector3 startScale,
                                   engine::Vector3 endScale, float duration, Type type = Type::LINEAR,
                                   VectorCallback onValueChanged = nullptr, Action finishedCallback = nullptr,
                                   bool clamp = true, bool unscaledTime = false);
    // Pass `clamp` as false for a curve that is meant to leave 0..1. At a factor of 1.1, a scale
    // from 1 to 2 reaches 2.1 unclamped but stays at 2 when clamped. Undershoot matters as well:
    // from 0 to 1, a factor of -0.1 gives a scale of -0.1, which mirrors the object.
    static engine::Routine ScaleTo(engine::Transform* transform, engine::Vector3 startScale,
                                   engine::Vector3 endScale, float duration, Curve curve,
                                   VectorCallback onValueChanged = nullptr, Action finishedCallback = nullptr,
                                   bool clamp = true, bool unscaledTime = false);

    // World rotation by speed: `rotationSpeed` is the fraction of the turn per second (2: half a
    // second). Reports Euler angles.
    static engine::Routine Rotate(engine::Transform* transform, engine::Vector3 targetRot,
                                  float rotationSpeed, Type type = Type::LINEAR,
                                  VectorCallback onValueChanged = nullptr, Action finishedCallback = nullptr,
                                  bool unscaledTime = false);
    // The third argument is a speed here and a duration in RotateTo, both plain floats, so
    // exchanging the two calls compiles but changes the timing: 4 means a quarter of a second here
    // and four seconds there. The size of the turn does not matter; 10 degrees and 170 degrees
    // take equally long at the same speed.
    static engine::Routine Rotate(engine::Transform* transform, engine::Vector3 targetRot,
                                  float rotationSpeed, Curve curve, VectorCallback onValueChanged = nullptr,
                                  Action finishedCallback = nullptr, bool unscaledTime = false);
    // World (RotateTo) or local (RotateToLocal) rotation from the one read on the first step to the
    // Euler angles `targetRot`. Reports Euler angles.
    static engine::Routine RotateTo(engine::Transform* transform, engine::Vector3 targetRot, float duration,
                                    Type type = Type::LINEAR, VectorCallback onValueChanged = nullptr,
                                    Action finishedCallback = nullptr, bool clamp = true,
                                    bool unscaledTime = false);
    // The first flag after `finishedCallback` is `clamp`, while Rotate has `unscaledTime` in that
    // place. A call changed from Rotate to RotateTo with a trailing true therefore still compiles
    // but no longer runs on real time.
    static engine::Routine RotateTo(engine::Transform* transform, engine::Vector3 targetRot, float duration,
                                    Curve curve, VectorCallback onValueChanged = nullptr,
                                    Action finishedCallback = nullptr, bool clamp = true,
                                    bool unscaledTime = false);
    // Since the starting rotation is read on the first step, this routine can be built well ahead,
    // for instance to follow another one, and still begins from wherever the object has turned by
    // then. The move and scale forms differ: their start is fixed by the caller when they are
    // built.
    static engine::Routine RotateToLocal(engine::Transform* transform, engine::Vector3 targetRot,
                                         float duration, Type type = Type::LINEAR,
                                         VectorCallback onValueChanged = nullptr,
                                         Action finishedCallback = nullptr, bool clamp = true,
                                         bool unscaledTime = false);
    // Do not compare the reported angles with `targetRot` to detect the end. One orientation has
    // several Euler forms, (0, -90, 0) and (0, 270, 0) being the same, so the reported numbers may
    // differ although the target is reached. Use `finishedCallback`.
    static engine::Routine RotateToLocal(engine::Transform* transform, engine::Vector3 targetRot,
                                         float duration, Curve curve, VectorCallback onValueChanged = nullptr,
                                         Action finishedCallback = nullptr, bool clamp = true,
                                         bool unscaledTime = false);

    // Values for a callback only. Without `clamp` the last reported value may lie past the end.
    static engine::Routine LerpFloat(float startValue, float endValue, float duration,
                                     FloatCallback valueChangedCallback, Action finishedCallback = nullptr,
                                     Type type = Type::LINEAR, bool clamp = true, bool unscaledTime = false);
    // Here `finishedCallback` comes before the ease, the reverse of LerpVector and LerpColour. It
    // has no default in this form because the curve after it has none, so a call without a
    // finished callback must pass nullptr in its place.
    static engine::Routine LerpFloat(float startValue, float endValue, float duration,
                                     FloatCallback valueChangedCallback, Action finishedCallback, Curve curve,
                                     bool clamp = true, bool unscaledTime = false);
    // Going from (0, 0, 0) to (10, 0, 0) in 1 s, a last step that lands at 1.05 s reports x = 10
    // when clamped and 10.5 when not, with a linear ease. A caller that turns `clamp` off and
    // needs the exact end must set it in `finishedCallback`.
    static engine::Routine LerpVector(engine::Vector3 startValue, engine::Vector3 endValue, float duration,
                                      VectorCallback valueChangedCallback, Type type = Type::LINEAR,
                                      Action finishedCallback = nullptr, bool clamp = true,
                                      bool unscaledTime = false);
    // No target is known here, so nothing holds back the value callback when an object it writes
    // to is destroyed. A callback that touches an object has to check it itself, or the caller has
    // to stop the routine first.
    static engine::Routine LerpVector(engine::Vector3 startValue, engine::Vector3 endValue, float duration,
                                      VectorCallback valueChangedCallback, Curve curve,
                                      Action finishedCallback = nullptr, bool clamp = true,
                                      bool unscaledTime = false);
    // All four channels linearly.
    static engine::Routine LerpColour(engine::Color startColour, engine::Color endColour, float duration,
                                      ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                      Action finishedCallback = nullptr, bool clamp = true,
                                      bool unscaledTime = false);
    // Alpha is interpolated like the other channels: halfway from (1, 0, 0, 1) to (0, 0, 1, 0) the
    // linear result is (0.5, 0, 0.5, 0.5). To leave the opacity alone, give both colours the same
    // alpha.
    static engine::Routine LerpColour(engine::Color startColour, engine::Color endColour, float duration,
                                      ColourCallback valueChangedCallback, Curve curve,
                                      Action finishedCallback = nullptr, bool clamp = true,
                                      bool unscaledTime = false);

    // A target's colour: each step writes the colour, then reports it.
    static engine::Routine LerpGraphicColour(engine::Graphic* graphic, engine::Color startColour,
                                             engine::Color endColour, float duration,
                                             Type type = Type::LINEAR,
                                             ColourCallback onValueChanged = nullptr,
                                             Action finishedCallback = nullptr, bool clamp = true,
                                             bool unscaledTime = false);
    // Each step writes the whole colour, alpha included, so this cannot be combined with a
    // LerpAlpha on the same graphic: each overwrites the other's result. To change both, put the
    // start and end alpha into the two colours.
    static engine::Routine LerpGraphicColour(engine::Graphic* graphic, engine::Color startColour,
                                             engine::Color endColour, float duration, Curve curve,
                                             ColourCallback onValueChanged = nullptr,
                                             Action finishedCallback = nullptr, bool clamp = true,
                                             bool unscaledTime = false);
    // As the write comes before the report, `onValueChanged` can read the new colour back from the
    // sprite. A colour that the callback sets itself lasts only until the next step.
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer* sprite, engine::Color startColour,
                                            engine::Color endColour, float duration, Type type = Type::LINEAR,
                                            ColourCallback onValueChanged = nullptr,
                                            Action finishedCallback = nullptr, bool clamp = true,
                                            bool unscaledTime = false);
    // The callbacks outlive the sprite, so neither of them may assume that it still exists.
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer* sprite, engine::Color startColour,
                                            engine::Color endColour, float duration, Curve curve,
                                            ColourCallback onValueChanged = nullptr,
                                            Action finishedCallback = nullptr, bool clamp = true,
                                            bool unscaledTime = false);
    // Writes the very material passed in, so everything drawn with that material changes colour
    // together. To tint a single object, use LerpRendererColour, which works on the renderer's own
    // instance.
    static engine::Routine LerpMaterialColour(engine::Material* material, engine::Color startColour,
                                              engine::Color endColour, float duration,
                                              Type type = Type::LINEAR,
                                              ColourCallback onValueChanged = nullptr,
                                              Action finishedCallback = nullptr, bool clamp = true,
                                              bool unscaledTime = false);
    static engine::Routine LerpMaterialColour(engine::Material* material, engine::Color startColour,
                                              engine::Color endColour, float duration, Curve curve,
                                              ColourCallback onValueChanged = nullptr,
                                              Action finishedCallback = nullptr, bool clamp = true,
                                              bool unscaledTime = false);
    // The renderer's own material instance; here the curve form carries the default ease.
    static engine::Routine LerpRendererColour(engine::Renderer* renderer, engine::Color startColour,
                                              engine::Color endColour, float duration, Type type,
                                              ColourCallback onValueChanged = nullptr,
                                              Action finishedCallback = nullptr, bool clamp = true,
                                              bool unscaledTime = false);
    // A call that names no ease lands here with a null curve and runs linearly. The default may
    // sit in only one of the two forms; adding one to `type` as well would make the call with four
    // arguments ambiguous.
    static engine::Routine LerpRendererColour(engine::Renderer* renderer, engine::Color startColour,
                                              engine::Color endColour, float duration, Curve curve = nullptr,
                                              ColourCallback onValueChanged = nullptr,
                                              Action finishedCallback = nullptr, bool clamp = true,
                                              bool unscaledTime = false);

    // LerpColour between the colour with alpha `startAlpha` and with `endAlpha`.
    static engine::Routine LerpAlpha(engine::Color color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // The alpha inside `color` has no effect, as both ends replace it. With (1, 1, 1, 0.3) from 0
    // to 1, the linear halfway value is (1, 1, 1, 0.5).
    static engine::Routine LerpAlpha(engine::Color color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, Curve curve,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // Fades a target's alpha. Its colour is read now, when the routine is built; every step writes
    // that red, green and blue with the new alpha, whatever else changed the colour meanwhile.
    static engine::Routine LerpAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha,
                                     float duration, Type type = Type::LINEAR,
                                     FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // Build the routine only once the target has its final tint. If a graphic is red when this is
    // called and is set to blue before the runner starts the routine, the first step turns it red
    // again, with the new alpha.
    static engine::Routine LerpAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha,
                                     float duration, Curve curve, FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // Reports the alpha alone as a float, unlike the form that takes a Color, whose callback
    // receives the full colour. The type of the first argument picks the overload, so a bare
    // nullptr in that place is ambiguous between the pointer forms.
    static engine::Routine LerpAlpha(engine::Material* material, float startAlpha, float endAlpha,
                                     float duration, Type type = Type::LINEAR,
                                     FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Material* material, float startAlpha, float endAlpha,
                                     float duration, Curve curve, FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // Like LerpRendererColour this concerns one renderer, whereas the Material form reaches
    // everything that shares the material.
    static engine::Routine LerpAlpha(engine::Renderer* renderer, float startAlpha, float endAlpha,
                                     float duration, Type type = Type::LINEAR,
                                     FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Renderer* renderer, float startAlpha, float endAlpha,
                                     float duration, Curve curve, FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // The group's alpha.
    static engine::Routine LerpAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                     float duration, Type type = Type::LINEAR,
                                     FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);
    // A group's alpha is a value apart from its children's colours, so there is no stored red,
    // green and blue to go stale, and this fade can run alongside LerpGraphicColour on a child
    // without either overwriting the other.
    static engine::Routine LerpAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                     float duration, Curve curve, FloatCallback onValueChanged = nullptr,
                                     Action finishedCallback = nullptr, bool clamp = true,
                                     bool unscaledTime = false);

private:
    using EaseFunction = TSEase::EaseFunction;

    // The seven routines the public forms hand over to, with the ease already resolved.
    static engine::Routine MoveToInternal(bool isLocal, engine::Ref<engine::Transform> transform,
                                          engine::Vector3 origin, engine::Vector3 target, float duration,
                                          EaseFunction ease, VectorCallback onValueChanged,
                                          Action finishedCallback, bool clamp, bool unscaledTime);
    // Values and callbacks are taken by copy and the transform as a Ref, not as a raw pointer,
    // because the routine runs on over many frames after the caller has returned. Taking a
    // parameter by reference here could leave it pointing at a local that is gone.
    static engine::Routine ScaleToInternal(engine::Ref<engine::Transform> transform,
                                           engine::Vector3 startScale, engine::Vector3 endScale,
                                           float duration, EaseFunction ease, VectorCallback onValueChanged,
                                           Action finishedCallback, bool clamp, bool unscaledTime);
    // Has no `clamp` flag, so the public Rotate forms have none to pass on. With a speed of 2 and
    // frames of 0.1 s, each step adds 0.2 to the progress and the turn takes five steps.
    static engine::Routine RotateInternal(engine::Ref<engine::Transform> transform, engine::Vector3 targetRot,
                                          float rotationSpeed, EaseFunction ease,
                                          VectorCallback onValueChanged, Action finishedCallback,
                                          bool unscaledTime);
    // `isLocal` has to govern both reading the start and writing each step. If they were mixed, an
    // unrotated child of a parent turned by 90 degrees would read 90 in world space, and writing
    // that as a local angle would put it at 180 in the world.
    static engine::Routine RotateToInternal(bool isLocal, engine::Ref<engine::Transform> transform,
                                            engine::Vector3 targetRot, float duration, EaseFunction ease,
                                            VectorCallback onValueChanged, Action finishedCallback,
                                            bool clamp, bool unscaledTime);
    // Takes `finishedCallback` before `ease`, while the vector and colour routines below take them
    // the other way round; keep this in mind when copying a call from one to another.
    static engine::Routine LerpFloatInternal(float startValue, float endValue, float duration,
                                             FloatCallback valueChangedCallback, Action finishedCallback,
                                             EaseFunction ease, bool clamp, bool unscaledTime);
    // Clamping applies twice, and both are needed. At 0.6 s of a 0.5 s duration the normalised
    // time 1.2 is first held at 1; the eased factor is then held too, because an elastic ease can
    // return 1.1 even for a time inside 0..1.
    static engine::Routine LerpVectorInternal(engine::Vector3 startValue, engine::Vector3 endValue,
                                              float duration, VectorCallback valueChangedCallback,
                                              EaseFunction ease, Action finishedCallback, bool clamp,
                                              bool unscaledTime);
    // Equal channels at both ends stay constant, which is how a fade of a plain colour keeps its
    // red, green and blue while only the alpha moves.
    static engine::Routine LerpColourInternal(engine::Color startColour, engine::Color endColour,
                                              float duration, ColourCallback valueChangedCallback,
                                              EaseFunction ease, Action finishedCallback, bool clamp,
                                              bool unscaledTime);

    // Target-bound forms: the value callback writes the target, then reports.
    static engine::Routine GraphicColour(engine::Graphic* graphic, engine::Color startColour,
                                         engine::Color endColour, float duration, EaseFunction ease,
                                         ColourCallback onValueChanged, Action finishedCallback, bool clamp,
                                         bool unscaledTime);
    // The raw pointer is good for this call only. The value callback runs in later frames, when
    // the sprite may be gone, so it must hold the sprite weakly and test it before each write to
    // keep the promise made for targets above.
    static engine::Routine SpriteColour(engine::SpriteRenderer* sprite, engine::Color startColour,
                                        engine::Color endColour, float duration, EaseFunction ease,
                                        ColourCallback onValueChanged, Action finishedCallback, bool clamp,
                                        bool unscaledTime);
    // The report must still be made when the material is gone; only the write may be skipped,
    // since callers rely on the values and the finished callback arriving on time.
    static engine::Routine MaterialColour(engine::Material* material, engine::Color startColour,
                                          engine::Color endColour, float duration, EaseFunction ease,
                                          ColourCallback onValueChanged, Action finishedCallback, bool clamp,
                                          bool unscaledTime);
    // The colour has to be read in this call and not in the first step, as the public comment
    // promises. The caller's callback takes a float, so what it receives is the alpha and not the
    // colour that was written.
    static engine::Routine GraphicAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha,
                                        float duration, EaseFunction ease, FloatCallback onValueChanged,
                                        Action finishedCallback, bool clamp, bool unscaledTime);
    static engine::Routine MaterialAlpha(engine::Material* material, float startAlpha, float endAlpha,
                                         float duration, EaseFunction ease, FloatCallback onValueChanged,
                                         Action finishedCallback, bool clamp, bool unscaledTime);
    // Start and end alpha are neighbouring floats, followed by the duration, so a wrong order
    // compiles silently: (group, 0, 1, 0.3) fades in over 0.3 s, while (group, 1, 0, 0.3) fades
    // out.
    static engine::Routine GroupAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                      float duration, EaseFunction ease, FloatCallback onValueChanged,
                                      Action finishedCallback, bool clamp, bool unscaledTime);
};

}  // namespace TSGameplay
