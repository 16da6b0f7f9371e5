/*
 * Stores keyframes sorted by time and interpolates between them. The constructor, AddKey and the
 * content reader each keep times strictly increasing, which the binary searches and the division
 * by the key span in Evaluate depend on. They treat a clash differently: the constructor replaces
 * the earlier key, AddKey refuses the new one, and the reader fails the load.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/content/TypeBuilder.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys) {
        // A NaN time would compare false with everything and break the sorted order lower_bound
        // needs, so such keys are dropped.
        if (!std::isfinite(k.time)) continue;
        auto at = std::lower_bound(m_keys.begin(), m_keys.end(), k.time,
                                   [](const Keyframe& key, float t) { return key.time < t; });
        if (at != m_keys.end() && at->time == k.time)
            *at = k;
        else
            m_keys.insert(at, k);
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    // The two inner slopes equal the line's own, which makes the cubic collapse to a straight
    // line: (0, 1) to (2, 5) gives a slope of 2.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return EaseInOut(timeStart, value, timeEnd, value);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != m_keys.end() && at->time == key.time) return -1;
    return static_cast<int>(m_keys.insert(at, key) - m_keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0, 0});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (!(time > m_keys.front().time)) return m_keys.front().value;  // NaN holds the start too
    if (time >= m_keys.back().time) return m_keys.back().value;
    // The checks above leave a time strictly inside the keys, so this finds a key that is neither
    // the first nor the end, and the one before it exists.
    auto right = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    // An infinite or NaN slope on either side of the segment holds the left value until the right
    // key's time.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    const double span = static_cast<double>(b.time) - a.time;
    const double u = (time - a.time) / span;
    const double u2 = u * u, u3 = u2 * u;
    // Hermite weights at u, the fraction of the span passed. With flat keys (0, 0) and (1, 2) at
    // time 0.25, h01 is 0.15625 and the result 0.3125. The slope terms are scaled by the span
    // because tangents are per unit of time, not per unit of u.
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    // Steep tangents can overshoot past the largest float: held there (the cast would be undefined).
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(
        std::clamp(h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent,
                   -largest, largest));
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
    if (a.m_keys.size() != b.m_keys.size()) return false;
    for (size_t i = 0; i < a.m_keys.size(); ++i) {
        const Keyframe& x = a.m_keys[i];
        const Keyframe& y = b.m_keys[i];
        if (x.time != y.time || x.value != y.value || x.inTangent != y.inTangent ||
            x.outTangent != y.outTangent)
            return false;
    }
    return true;
}

bool ContentIO<AnimationCurve>::Read(AnimationCurve& out, const ContentValue& value, ReadContext& context) {
    std::vector<Keyframe> keys;
    if (!ContentIO<std::vector<Keyframe>>::Read(keys, value, context)) return false;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Equal times fail too, although the constructor would merge them.
        if (keys[i].time <= keys[i - 1].time) {
            auto scope = context.Index(i);
            auto field = context.Field("time");
            return context.Fail(
                fmt::format("keys must be in increasing time order: key {} (time {}) follows time {}", i,
                            keys[i].time, keys[i - 1].time));
        }
    }
    // Assigned only once the whole list has passed, so a failed read leaves the target as it was.
    out = AnimationCurve(std::move(keys));
    return true;
}

}  // namespace engine
