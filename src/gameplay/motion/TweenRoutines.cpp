/*
 * Animates values over several frames and writes them to transforms, graphics, sprites, materials
 * and canvas groups, or only hands them to a callback. The public forms turn an ease type or a
 * curve into one ease function and pass it to a few internal coroutines, which add up frame time,
 * work out an eased factor, interpolate and wait for the next frame. Colour and alpha fades reach
 * their objects through a callback wrapped around the caller's own, so the value coroutines know
 * nothing of the object. The finished callback comes last, so a routine stopped early does not
 * call it.
 */
#include "gameplay/motion/TweenRoutines.h"

#include <utility>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace TSGameplay {

using engine::Color;
using engine::Routine;
using engine::Vector3;

namespace {

// Unscaled time lets a tween keep its pace while game time is slowed or stopped; scaled time slows
// down with the game.
float FrameTime(bool unscaledTime) {
    return unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

// The eased factor after `elapsed` seconds of `duration`.
float Factor(const TSEase::EaseFunction& ease, float elapsed, float duration, bool clamp) {
    // The last step usually ends beyond the duration, so the quotient can pass 1: 0.6 seconds of
    // 0.5 gives 1.2. Callers get here only with a duration above 0, which keeps the division
    // defined.
    float t = elapsed / duration;
    // Clamping the time keeps the ease inside the range its formulas are meant for, so the last
    // step of a clamped tween is evaluated at exactly 1.
    if (clamp) t = engine::Mathf::Clamp01(t);
    const float k = ease(t);
    // The result is clamped as well, which cuts off shapes that swing outside 0 to 1, such as the
    // back and elastic ones. Their overshoot shows only with clamp off, and for its sake the
    // callers interpolate unclamped.
    return clamp ? engine::Mathf::Clamp01(k) : k;
}

// The flag has to match the space the caller's values are in: relative to the parent when local,
// otherwise world.
void Write(engine::Transform& transform, bool isLocal, const Vector3& position) {
    if (isLocal)
        transform.SetLocalPosition(position);
    else
        transform.SetPosition(position);
}

void Write(engine::Transform& transform, bool isLocal, const engine::Quaternion& rotation) {
    if (isLocal)
        transform.SetLocalRotation(rotation);
    else
        transform.SetRotation(rotation);
}

// Takes the colour by value, so the caller's copy keeps its alpha and only the returned one
// differs.
Color WithAlpha(Color colour, float alpha) {
    colour.a = alpha;
    return colour;
}

}  // namespace

// --- Waits -------------------------------------------------------------------------------------

Routine TweenRoutines::Delay(float delayInSeconds, Action finishedCallback) {
    co_await engine::WaitForSeconds{delayInSeconds};
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::DelayRealtime(float delayInSeconds, Action finishedCallback) {
    // Counts real seconds, so this wait also ends while game time stands still, where Delay would
    // go on waiting.
    co_await engine::WaitForSecondsRealtime{delayInSeconds};
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::WaitFrames(int frames, Action finishedCallback) {
    // With a count of 0 or less the body never runs and the callback follows without waiting a
    // frame; with 3 it comes after three waits.
    for (int count = 0; count < frames; ++count) co_await engine::NextFrame{};
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::WaitForEndOfFrame(Action finishedCallback) {
    co_await engine::WaitForEndOfFrame{};
    if (finishedCallback) finishedCallback();
}

// --- Internal routines -------------------------------------------------------------------------

Routine TweenRoutines::MoveToInternal(bool isLocal, engine::Ref<engine::Transform> transform, Vector3 origin,
                                      Vector3 target, float duration, EaseFunction ease,
                                      VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                                      bool unscaledTime) {
    // A zero-length move would divide 0 by 0 every frame while time stands still.
    if (duration > 0.0f) {
        // Transform, callbacks and ease are parameters by value, so the coroutine holds its own
        // copies and they last across the waits, after the starting call has returned.
        float elapsed = 0.0f;
        // The test sees the time before this step, so the last step lands beyond the duration.
        // With 0.5 seconds and frames of 0.2, steps run at 0.2, 0.4 and 0.6, then the loop ends.
        while (elapsed <= duration) {
            // Time is added before the first write, so the first position shown is normally one
            // frame along and not origin itself.
            elapsed += FrameTime(unscaledTime);
            const Vector3 position =
                Vector3::LerpUnclamped(origin, target, Factor(ease, elapsed, duration, clamp));
            // Tested on every step because the object may go away during a wait. The write is then
            // skipped, but the value callback and the finish still happen.
            if (transform) Write(*transform, isLocal, position);
            if (onValueChanged) onValueChanged(position);
            co_await engine::NextFrame{};
        }
    }
    // Sets the target exactly, whatever factor the last step gave, for instance from a curve that
    // does not end at 1 or an unclamped overshoot. This write is not reported to onValueChanged.
    // With a duration of 0 or less it is the only write.
    if (transform) Write(*transform, isLocal, target);
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::ScaleToInternal(engine::Ref<engine::Transform> transform, Vector3 startScale,
                                       Vector3 endScale, float duration, EaseFunction ease,
                                       VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                                       bool unscaledTime) {
    // Follows the loop of MoveToInternal, with the local scale as the value. A duration of 0 or
    // less skips the division in Factor and goes straight to the end scale.
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed <= duration) {
            elapsed += FrameTime(unscaledTime);
            const Vector3 scale =
                Vector3::LerpUnclamped(startScale, endScale, Factor(ease, elapsed, duration, clamp));
            if (transform) transform->SetLocalScale(scale);
            if (onValueChanged) onValueChanged(scale);
            co_await engine::NextFrame{};
        }
    }
    // As for a move, the exact end scale is written after the last step without telling
    // onValueChanged.
    if (transform) transform->SetLocalScale(endScale);
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::RotateInternal(engine::Ref<engine::Transform> transform, Vector3 targetRot,
                                      float rotationSpeed, EaseFunction ease, VectorCallback onValueChanged,
                                      Action finishedCallback, bool unscaledTime) {
    // The start is read when the coroutine body runs, not passed in by the caller. Without a
    // transform, identity is used so that the callbacks still get angles.
    const engine::Quaternion start = transform ? transform->rotation() : engine::Quaternion::identity();
    // The target becomes an orientation, so whole turns are lost: a full turn ends where no turn
    // does.
    const engine::Quaternion end = engine::Quaternion::Euler(targetRot);
    float progress = 0.0f;
    bool first = true;
    for (;;) {
        // rotationSpeed is progress per second, not an angle: 2 finishes in half a second whatever
        // the size of the turn, and it must be above 0 for the loop to end. The first pass adds
        // nothing, so the ease is evaluated once at 0.
        if (!first) progress += FrameTime(unscaledTime) * rotationSpeed;
        first = false;
        // Leaves before writing, so the ease is not given a progress of 1 or more; the end
        // rotation is set after the loop instead.
        if (progress >= 1.0f) break;
        const engine::Quaternion rotation = engine::Quaternion::Slerp(start, end, ease(progress));
        if (transform) transform->SetRotation(rotation);
        // The angles are worked out from the quaternion, so they can be a different set from the
        // one in targetRot and still describe the same rotation.
        if (onValueChanged) onValueChanged(rotation.eulerAngles());
        co_await engine::NextFrame{};
    }
    if (transform) transform->SetRotation(end);
    if (finishedCallback) finishedCallback();
}

// A turn timed by its duration, where RotateInternal goes by speed, and with a choice of local or
// world space.
Routine TweenRoutines::RotateToInternal(bool isLocal, engine::Ref<engine::Transform> transform,
                                        Vector3 targetRot, float duration, EaseFunction ease,
                                        VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                                        bool unscaledTime) {
    engine::Quaternion start = engine::Quaternion::identity();
    // The start and the writes have to share one space: mixing them would make a child of a
    // rotated parent jump on the first step.
    if (transform) start = isLocal ? transform->localRotation() : transform->rotation();
    const engine::Quaternion end = engine::Quaternion::Euler(targetRot);
    // Without a single step (a duration of 0 or less) the turn ends on its end rotation.
    engine::Quaternion last = end;
    float elapsed = 0.0f;
    // The test is strict here, so a step landing exactly on the duration is the last: with 0.5
    // seconds and frames of 0.25 there are two steps, where MoveToInternal would make a third. A
    // duration of 0 or less skips the loop and with it the division.
    while (elapsed < duration) {
        elapsed += FrameTime(unscaledTime);
        float k = ease(elapsed / duration);
        // Unlike in Factor, only the result is limited; the ease itself may be given a time above
        // 1 on the last step.
        if (clamp) k = engine::Mathf::Clamp01(k);
        // Kept in a variable declared outside the loop, because the write after the loop uses the
        // last step's rotation.
        last = engine::Quaternion::LerpUnclamped(start, end, k);
        if (transform) Write(*transform, isLocal, last);
        if (onValueChanged) onValueChanged(last.eulerAngles());
        co_await engine::NextFrame{};
    }
    // Repeats the last step's rotation and does not switch to end, so an unclamped ease keeps the
    // overshoot it finished with.
    if (transform) Write(*transform, isLocal, last);
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::LerpFloatInternal(float startValue, float endValue, float duration,
                                         FloatCallback valueChangedCallback, Action finishedCallback,
                                         EaseFunction ease, bool clamp, bool unscaledTime) {
    // There is no object to write to here, so the callback is the only way a value gets out;
    // without one the routine just takes its time and then finishes.
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed <= duration) {
            elapsed += FrameTime(unscaledTime);
            // A clamped tween whose ease gives 1 at time 1 reports endValue in its last step.
            // Unclamped, a linear run from 0 to 10 over 0.5 seconds whose last step is at 0.6
            // reports 12, and no further value follows.
            const float value =
                engine::Mathf::LerpUnclamped(startValue, endValue, Factor(ease, elapsed, duration, clamp));
            if (valueChangedCallback) valueChangedCallback(value);
            // The wait also follows the last value, so finishedCallback comes a frame after it.
            co_await engine::NextFrame{};
        }
    } else if (valueChangedCallback) {
        // With no step to take, the end value is still reported once, so a listener that applies
        // the values reaches the end state.
        valueChangedCallback(endValue);
    }
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::LerpVectorInternal(Vector3 startValue, Vector3 endValue, float duration,
                                          VectorCallback valueChangedCallback, EaseFunction ease,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    // Same steps as LerpFloatInternal, with one factor for all three components, so x, y and z
    // arrive together.
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed <= duration) {
            elapsed += FrameTime(unscaledTime);
            const Vector3 value =
                Vector3::LerpUnclamped(startValue, endValue, Factor(ease, elapsed, duration, clamp));
            if (valueChangedCallback) valueChangedCallback(value);
            co_await engine::NextFrame{};
        }
    } else if (valueChangedCallback) {
        valueChangedCallback(endValue);
    }
    if (finishedCallback) finishedCallback();
}

Routine TweenRoutines::LerpColourInternal(Color startColour, Color endColour, float duration,
                                          ColourCallback valueChangedCallback, EaseFunction ease,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    // Serves the graphic, sprite and material fades as well as LerpColour and the LerpAlpha forms
    // that take a colour, so a change to the timing here affects all of these.
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed <= duration) {
            elapsed += FrameTime(unscaledTime);
            const Color value =
                Color::LerpUnclamped(startColour, endColour, Factor(ease, elapsed, duration, clamp));
            if (valueChangedCallback) valueChangedCallback(value);
            co_await engine::NextFrame{};
        }
    } else if (valueChangedCallback) {
        // For a fade bound to an object, this single call is what puts the end colour on it when
        // the duration is 0 or less.
        valueChangedCallback(endColour);
    }
    if (finishedCallback) finishedCallback();
}

// --- Target-bound value callbacks --------------------------------------------------------------

Routine TweenRoutines::GraphicColour(engine::Graphic* graphic, Color startColour, Color endColour,
                                     float duration, EaseFunction ease, ColourCallback onValueChanged,
                                     Action finishedCallback, bool clamp, bool unscaledTime) {
    // A Ref is captured instead of the raw pointer, since the lambda runs on later frames and has
    // to test whether the graphic is still there. The caller's callback is copied in beside it.
    ColourCallback write = [target = engine::Ref<engine::Graphic>(graphic), onValueChanged](Color colour) {
        // The graphic is changed first, so the caller's callback runs when the new colour has
        // already been set.
        if (target) target->SetColor(colour);
        if (onValueChanged) onValueChanged(colour);
    };
    // This function is not a coroutine itself: it builds the callback right away and returns the
    // routine of LerpColourInternal.
    return LerpColourInternal(startColour, endColour, duration, std::move(write), std::move(ease),
                              std::move(finishedCallback), clamp, unscaledTime);
}

Routine TweenRoutines::SpriteColour(engine::SpriteRenderer* sprite, Color startColour, Color endColour,
                                    float duration, EaseFunction ease, ColourCallback onValueChanged,
                                    Action finishedCallback, bool clamp, bool unscaledTime) {
    // The sprite counterpart of GraphicColour: if the sprite is null or gone, the fade keeps
    // running and onValueChanged still gets its colours.
    ColourCallback write = [target = engine::Ref<engine::SpriteRenderer>(sprite),
                            onValueChanged](Color colour) {
        if (target) target->SetColor(colour);
        if (onValueChanged) onValueChanged(colour);
    };
    return LerpColourInternal(startColour, endColour, duration, std::move(write), std::move(ease),
                              std::move(finishedCallback), clamp, unscaledTime);
}

Routine TweenRoutines::MaterialColour(engine::Material* material, Color startColour, Color endColour,
                                      float duration, EaseFunction ease, ColourCallback onValueChanged,
                                      Action finishedCallback, bool clamp, bool unscaledTime) {
    // Also used for renderers, whose public forms pass in their material. The fade then holds on
    // to that material and no longer looks at the renderer.
    ColourCallback write = [target = engine::Ref<engine::Material>(material), onValueChanged](Color colour) {
        if (target) target->SetColor(colour);
        if (onValueChanged) onValueChanged(colour);
    };
    return LerpColourInternal(startColour, endColour, duration, std::move(write), std::move(ease),
                              std::move(finishedCallback), clamp, unscaledTime);
}

Routine TweenRoutines::GraphicAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha,
                                    float duration, EaseFunction ease, FloatCallback onValueChanged,
                                    Action finishedCallback, bool clamp, bool unscaledTime) {
    // The colour is read once, when the fade is requested, and its red, green and blue are written
    // back on each step, so a colour change made by other code during the fade is overwritten.
    // White merely fills the variable for a null graphic, which is never written to.
    const Color read = graphic ? graphic->color() : Color::white();
    FloatCallback write = [target = engine::Ref<engine::Graphic>(graphic), read,
                           onValueChanged](float alpha) {
        // A graphic of (1, 0.5, 0) fading linearly from 0 to 1 is given (1, 0.5, 0, 0.25) a
        // quarter of the way through.
        if (target) target->SetColor(WithAlpha(read, alpha));
        if (onValueChanged) onValueChanged(alpha);
    };
    // Runs on the float routine, so onValueChanged gets the alpha alone and not a colour.
    return LerpFloatInternal(startAlpha, endAlpha, duration, std::move(write), std::move(finishedCallback),
                             std::move(ease), clamp, unscaledTime);
}

Routine TweenRoutines::MaterialAlpha(engine::Material* material, float startAlpha, float endAlpha,
                                     float duration, EaseFunction ease, FloatCallback onValueChanged,
                                     Action finishedCallback, bool clamp, bool unscaledTime) {
    // As in GraphicAlpha, the other channels are those at the time of the call, so set the colour
    // the material should keep before asking for the fade.
    const Color read = material ? material->color() : Color::white();
    FloatCallback write = [target = engine::Ref<engine::Material>(material), read,
                           onValueChanged](float alpha) {
        if (target) target->SetColor(WithAlpha(read, alpha));
        if (onValueChanged) onValueChanged(alpha);
    };
    return LerpFloatInternal(startAlpha, endAlpha, duration, std::move(write), std::move(finishedCallback),
                             std::move(ease), clamp, unscaledTime);
}

Routine TweenRoutines::GroupAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                  float duration, EaseFunction ease, FloatCallback onValueChanged,
                                  Action finishedCallback, bool clamp, bool unscaledTime) {
    FloatCallback write = [target = engine::Ref<engine::CanvasGroup>(canvasGroup),
                           onValueChanged](float alpha) {
        // SetAlpha takes the alpha alone, so unlike the graphic and material fades this one has no
        // colour to read and write back.
        if (target) target->SetAlpha(alpha);
        if (onValueChanged) onValueChanged(alpha);
    };
    return LerpFloatInternal(startAlpha, endAlpha, duration, std::move(write), std::move(finishedCallback),
                             std::move(ease), clamp, unscaledTime);
}

// --- Public forms ------------------------------------------------------------------------------

Routine TweenRoutines::MoveTo(engine::Transform* transform, Vector3 origin, Vector3 target, float duration,
                              Type type, VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                              bool unscaledTime) {
    // False means world space for both origin and target. The raw pointer becomes a Ref in the
    // coroutine's parameter, and the ease is looked up once for the whole move.
    return MoveToInternal(false, transform, origin, target, duration, TSEase::GetEase(type),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::MoveTo(engine::Transform* transform, Vector3 origin, Vector3 target, float duration,
                              Curve curve, VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                              bool unscaledTime) {
    // The ease function holds a copy of the curve, so the curve need not outlive this call; a null
    // curve moves linearly.
    return MoveToInternal(false, transform, origin, target, duration, TSEase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::MoveToLocal(engine::Transform* transform, Vector3 origin, Vector3 target,
                                   float duration, Type type, VectorCallback onValueChanged,
                                   Action finishedCallback, bool clamp, bool unscaledTime) {
    // Origin and target are relative to the parent, so the object is carried along if the parent
    // moves meanwhile.
    return MoveToInternal(true, transform, origin, target, duration, TSEase::GetEase(type),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::MoveToLocal(engine::Transform* transform, Vector3 origin, Vector3 target,
                                   float duration, Curve curve, VectorCallback onValueChanged,
                                   Action finishedCallback, bool clamp, bool unscaledTime) {
    return MoveToInternal(true, transform, origin, target, duration, TSEase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::ScaleTo(engine::Transform* transform, Vector3 startScale, Vector3 endScale,
                               float duration, Type type, VectorCallback onValueChanged,
                               Action finishedCallback, bool clamp, bool unscaledTime) {
    // Both scales are local and come from the caller; the transform's present scale is not read,
    // so the first step can jump if startScale differs from it.
    return ScaleToInternal(transform, startScale, endScale, duration, TSEase::GetEase(type),
                           std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::ScaleTo(engine::Transform* transform, Vector3 startScale, Vector3 endScale,
                               float duration, Curve curve, VectorCallback onValueChanged,
                               Action finishedCallback, bool clamp, bool unscaledTime) {
    // A curve that rises above 1 makes the scale overshoot only with clamp off, as Factor limits
    // the result otherwise.
    return ScaleToInternal(transform, startScale, endScale, duration, TSEase::GetEase(curve),
                           std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::Rotate(engine::Transform* transform, Vector3 targetRot, float rotationSpeed, Type type,
                              VectorCallback onValueChanged, Action finishedCallback, bool unscaledTime) {
    // Takes no clamp flag, as RotateInternal leaves its loop once progress reaches 1. A speed of
    // 0.5 makes the turn last about two seconds.
    return RotateInternal(transform, targetRot, rotationSpeed, TSEase::GetEase(type),
                          std::move(onValueChanged), std::move(finishedCallback), unscaledTime);
}
Routine TweenRoutines::Rotate(engine::Transform* transform, Vector3 targetRot, float rotationSpeed,
                              Curve curve, VectorCallback onValueChanged, Action finishedCallback,
                              bool unscaledTime) {
    // If the curve does not approach 1 at its end, the rotation jumps to the target when the loop
    // is over.
    return RotateInternal(transform, targetRot, rotationSpeed, TSEase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), unscaledTime);
}
Routine TweenRoutines::RotateTo(engine::Transform* transform, Vector3 targetRot, float duration, Type type,
                                VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                                bool unscaledTime) {
    // Only the end is passed: the start is the world rotation found when the coroutine begins.
    return RotateToInternal(false, transform, targetRot, duration, TSEase::GetEase(type),
                            std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::RotateTo(engine::Transform* transform, Vector3 targetRot, float duration, Curve curve,
                                VectorCallback onValueChanged, Action finishedCallback, bool clamp,
                                bool unscaledTime) {
    // The curve should end at 1 for the turn to arrive at targetRot, because RotateToInternal
    // finishes on its last step and not on the target.
    return RotateToInternal(false, transform, targetRot, duration, TSEase::GetEase(curve),
                            std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::RotateToLocal(engine::Transform* transform, Vector3 targetRot, float duration,
                                     Type type, VectorCallback onValueChanged, Action finishedCallback,
                                     bool clamp, bool unscaledTime) {
    // targetRot is relative to the parent here, and the start is read from the local rotation to
    // match.
    return RotateToInternal(true, transform, targetRot, duration, TSEase::GetEase(type),
                            std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::RotateToLocal(engine::Transform* transform, Vector3 targetRot, float duration,
                                     Curve curve, VectorCallback onValueChanged, Action finishedCallback,
                                     bool clamp, bool unscaledTime) {
    return RotateToInternal(true, transform, targetRot, duration, TSEase::GetEase(curve),
                            std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}

Routine TweenRoutines::LerpFloat(float startValue, float endValue, float duration,
                                 FloatCallback valueChangedCallback, Action finishedCallback, Type type,
                                 bool clamp, bool unscaledTime) {
    // The finished callback comes before the ease in this parameter list, whereas the vector and
    // colour forms take the ease first; mind the order when changing from one to another.
    return LerpFloatInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                             std::move(finishedCallback), TSEase::GetEase(type), clamp, unscaledTime);
}
Routine TweenRoutines::LerpFloat(float startValue, float endValue, float duration,
                                 FloatCallback valueChangedCallback, Action finishedCallback, Curve curve,
                                 bool clamp, bool unscaledTime) {
    return LerpFloatInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                             std::move(finishedCallback), TSEase::GetEase(curve), clamp, unscaledTime);
}
Routine TweenRoutines::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                  VectorCallback valueChangedCallback, Type type, Action finishedCallback,
                                  bool clamp, bool unscaledTime) {
    // Reports values only; MoveTo and ScaleTo are the forms that also write to a transform and
    // finish on the exact end.
    return LerpVectorInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                              TSEase::GetEase(type), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                  VectorCallback valueChangedCallback, Curve curve, Action finishedCallback,
                                  bool clamp, bool unscaledTime) {
    return LerpVectorInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                              TSEase::GetEase(curve), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpColour(Color startColour, Color endColour, float duration,
                                  ColourCallback valueChangedCallback, Type type, Action finishedCallback,
                                  bool clamp, bool unscaledTime) {
    // The two colours are independent in every channel; to change alpha alone, LerpAlpha builds
    // both ends from one colour.
    return LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback),
                              TSEase::GetEase(type), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpColour(Color startColour, Color endColour, float duration,
                                  ColourCallback valueChangedCallback, Curve curve, Action finishedCallback,
                                  bool clamp, bool unscaledTime) {
    return LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback),
                              TSEase::GetEase(curve), std::move(finishedCallback), clamp, unscaledTime);
}

Routine TweenRoutines::LerpGraphicColour(engine::Graphic* graphic, Color startColour, Color endColour,
                                         float duration, Type type, ColourCallback onValueChanged,
                                         Action finishedCallback, bool clamp, bool unscaledTime) {
    // Start and end colours are given in full, alpha included, so the graphic's present colour is
    // neither read nor kept.
    return GraphicColour(graphic, startColour, endColour, duration, TSEase::GetEase(type),
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpGraphicColour(engine::Graphic* graphic, Color startColour, Color endColour,
                                         float duration, Curve curve, ColourCallback onValueChanged,
                                         Action finishedCallback, bool clamp, bool unscaledTime) {
    return GraphicColour(graphic, startColour, endColour, duration, TSEase::GetEase(curve),
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpSpriteColour(engine::SpriteRenderer* sprite, Color startColour, Color endColour,
                                        float duration, Type type, ColourCallback onValueChanged,
                                        Action finishedCallback, bool clamp, bool unscaledTime) {
    // No LerpAlpha overload below takes a sprite, so fading one means passing two colours here
    // that differ only in alpha.
    return SpriteColour(sprite, startColour, endColour, duration, TSEase::GetEase(type),
                        std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpSpriteColour(engine::SpriteRenderer* sprite, Color startColour, Color endColour,
                                        float duration, Curve curve, ColourCallback onValueChanged,
                                        Action finishedCallback, bool clamp, bool unscaledTime) {
    return SpriteColour(sprite, startColour, endColour, duration, TSEase::GetEase(curve),
                        std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpMaterialColour(engine::Material* material, Color startColour, Color endColour,
                                          float duration, Type type, ColourCallback onValueChanged,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    return MaterialColour(material, startColour, endColour, duration, TSEase::GetEase(type),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpMaterialColour(engine::Material* material, Color startColour, Color endColour,
                                          float duration, Curve curve, ColourCallback onValueChanged,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    return MaterialColour(material, startColour, endColour, duration, TSEase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpRendererColour(engine::Renderer* renderer, Color startColour, Color endColour,
                                          float duration, Type type, ColourCallback onValueChanged,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    // The material is fetched once, at the call, so one assigned to the renderer later is not
    // touched by this fade. A null renderer becomes a null material, and then only the callbacks
    // run.
    return MaterialColour(renderer ? renderer->material() : nullptr, startColour, endColour, duration,
                          TSEase::GetEase(type), std::move(onValueChanged), std::move(finishedCallback),
                          clamp, unscaledTime);
}
Routine TweenRoutines::LerpRendererColour(engine::Renderer* renderer, Color startColour, Color endColour,
                                          float duration, Curve curve, ColourCallback onValueChanged,
                                          Action finishedCallback, bool clamp, bool unscaledTime) {
    return MaterialColour(renderer ? renderer->material() : nullptr, startColour, endColour, duration,
                          TSEase::GetEase(curve), std::move(onValueChanged), std::move(finishedCallback),
                          clamp, unscaledTime);
}

Routine TweenRoutines::LerpAlpha(Color color, float startAlpha, float endAlpha, float duration,
                                 ColourCallback valueChangedCallback, Type type, Action finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // Both ends get the same red, green and blue, so the colour routine changes nothing but alpha,
    // and the alpha in color itself is ignored. For (1, 0, 0, 0.3) faded from 0 to 1, the run goes
    // from (1, 0, 0, 0) to (1, 0, 0, 1).
    return LerpColourInternal(WithAlpha(color, startAlpha), WithAlpha(color, endAlpha), duration,
                              std::move(valueChangedCallback), TSEase::GetEase(type),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(Color color, float startAlpha, float endAlpha, float duration,
                                 ColourCallback valueChangedCallback, Curve curve, Action finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // The callback gets a complete colour, not a bare alpha as in the forms bound to an object.
    return LerpColourInternal(WithAlpha(color, startAlpha), WithAlpha(color, endAlpha), duration,
                              std::move(valueChangedCallback), TSEase::GetEase(curve),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                 Type type, FloatCallback onValueChanged, Action finishedCallback, bool clamp,
                                 bool unscaledTime) {
    // The graphic's present alpha is not used: a fade that should carry on from it has to be given
    // it as startAlpha.
    return GraphicAlpha(graphic, startAlpha, endAlpha, duration, TSEase::GetEase(type),
                        std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                 Curve curve, FloatCallback onValueChanged, Action finishedCallback,
                                 bool clamp, bool unscaledTime) {
    return GraphicAlpha(graphic, startAlpha, endAlpha, duration, TSEase::GetEase(curve),
                        std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Material* material, float startAlpha, float endAlpha, float duration,
                                 Type type, FloatCallback onValueChanged, Action finishedCallback, bool clamp,
                                 bool unscaledTime) {
    return MaterialAlpha(material, startAlpha, endAlpha, duration, TSEase::GetEase(type),
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Material* material, float startAlpha, float endAlpha, float duration,
                                 Curve curve, FloatCallback onValueChanged, Action finishedCallback,
                                 bool clamp, bool unscaledTime) {
    return MaterialAlpha(material, startAlpha, endAlpha, duration, TSEase::GetEase(curve),
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Renderer* renderer, float startAlpha, float endAlpha, float duration,
                                 Type type, FloatCallback onValueChanged, Action finishedCallback, bool clamp,
                                 bool unscaledTime) {
    // Material and colour are both taken at the call: the material from the renderer, then its
    // colour inside MaterialAlpha. With a null renderer, onValueChanged still receives the alphas.
    return MaterialAlpha(renderer ? renderer->material() : nullptr, startAlpha, endAlpha, duration,
                         TSEase::GetEase(type), std::move(onValueChanged), std::move(finishedCallback), clamp,
                         unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::Renderer* renderer, float startAlpha, float endAlpha, float duration,
                                 Curve curve, FloatCallback onValueChanged, Action finishedCallback,
                                 bool clamp, bool unscaledTime) {
    return MaterialAlpha(renderer ? renderer->material() : nullptr, startAlpha, endAlpha, duration,
                         TSEase::GetEase(curve), std::move(onValueChanged), std::move(finishedCallback),
                         clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                 float duration, Type type, FloatCallback onValueChanged,
                                 Action finishedCallback, bool clamp, bool unscaledTime) {
    // Clamping limits the factor and not the alpha, so startAlpha and endAlpha are used as given,
    // even outside 0 to 1.
    return GroupAlpha(canvasGroup, startAlpha, endAlpha, duration, TSEase::GetEase(type),
                      std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine TweenRoutines::LerpAlpha(engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                 float duration, Curve curve, FloatCallback onValueChanged,
                                 Action finishedCallback, bool clamp, bool unscaledTime) {
    // With clamp off, a curve above 1 passes alphas beyond endAlpha to the group: from 0 to 1, a
    // factor of 1.1 gives 1.1.
    return GroupAlpha(canvasGroup, startAlpha, endAlpha, duration, TSEase::GetEase(curve),
                      std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}

}  // namespace TSGameplay
