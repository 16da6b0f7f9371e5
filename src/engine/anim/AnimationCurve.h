#pragma once
#include <vector>

#include "engine/anim/Keyframe.h"
#include "engine/content/ContentIO.h"

namespace engine {

// A value over time through keyframes: cubic Hermite between neighbouring keys, using the left
// key's out-slope and the right key's in-slope; before the first key and after the last the curve
// holds that key's value. Keys are kept in strictly increasing time.
//
// In content a curve is a list of keys, each {"time", "value", "inTangent", "outTangent"} (slopes
// default to 0); keys out of time order are a load error.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys out of order are sorted; of keys at the same time the last one given stays.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends: an S from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }
    // Adds a key in time order and answers its index; -1 (nothing added) when a key already sits
    // at that time or the time is not finite.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    // Time of the first and last key; 0 without keys.
    float firstTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float lastTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    friend bool operator==(const AnimationCurve& a, const AnimationCurve& b);

private:
    std::vector<Keyframe> m_keys;
};

template <>
struct ContentIO<AnimationCurve> {
    static bool Read(AnimationCurve& out, const ContentValue& value, ReadContext& context);
    static void Copy(const AnimationCurve& from, AnimationCurve& to, CopyContext&) { to = from; }
};

}  // namespace engine
