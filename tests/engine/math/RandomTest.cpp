/*
 * Checks the random generator in three ways: exact outputs for known states, bit-for-bit replay of
 * sequences, and ranges or distributions over many draws. Local generators are built from fixed
 * seeds, so the statistical checks give the same outcome on every run rather than failing by
 * chance. The static Random functions draw from state shared between callers, so the test using
 * them seeds it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"

namespace {

using engine::Quaternion;
using engine::Random;
using engine::Vector2;
using engine::Vector3;

TEST(Random, MatchesTheReferenceXorshift128) {
    // Marsaglia's published state and first outputs.
    Random::Generator g;
    g.SetState({123456789u, 362436069u, 521288629u, 88675123u});
    EXPECT_EQ(g.NextUInt(), 3701687786u);
    EXPECT_EQ(g.NextUInt(), 458299110u);
    EXPECT_EQ(g.NextUInt(), 2500872618u);
    // Seeding is part of the sequence too: these pin it.
    g.InitState(42);
    EXPECT_EQ(g.NextUInt(), 4076870683u);
    EXPECT_EQ(g.NextUInt(), 2922739962u);
}

// Takes the generator by reference, so the caller's generator advances. A round adds 10 floats
// (three scalars, three vector components, four quaternion components), giving 500 in all. Mixing
// the calls also catches a method that consumes a different number of raw outputs.
std::vector<float> Draw(Random::Generator& g) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(g.Range(-100, 100)));
        out.push_back(g.Range(-1.0f, 1.0f));
        out.push_back(g.value());
        const Vector3 s = g.insideUnitSphere();
        const Quaternion q = g.rotation();
        out.insert(out.end(), {s.x, s.y, s.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    Random::Generator a(7), b(7), c(8);
    const std::vector<float> first = Draw(a);
    EXPECT_EQ(first, Draw(b));
    EXPECT_NE(first, Draw(c));

    // The static functions must give the same sequence as a separate generator with the same seed.
    // The loop repeats the calls of Draw in the same order, so a change to one has to be made in
    // the other.
    Random::InitState(7);
    std::vector<float> shared;
    for (int i = 0; i < 50; ++i) {
        shared.push_back(static_cast<float>(Random::Range(-100, 100)));
        shared.push_back(Random::Range(-1.0f, 1.0f));
        shared.push_back(Random::value());
        const Vector3 s = Random::insideUnitSphere();
        const Quaternion q = Random::rotation();
        shared.insert(shared.end(), {s.x, s.y, s.z, q.x, q.y, q.z, q.w});
    }
    EXPECT_EQ(shared, first);
}

TEST(Random, SavedStateReplaysTheSequence) {
    Random::Generator g(3);
    g.NextUInt();
    // Taken after one draw, so the snapshot is of a generator in mid-sequence, not a freshly
    // seeded one.
    const Random::State saved = g.state();
    const float x = g.value();
    g.SetState(saved);
    EXPECT_EQ(g.value(), x);
}

TEST(Random, ZeroStateIsRefusedWithAnError) {
    std::vector<std::string> errors;
    // Kept in a named delegate because the same object is needed to unsubscribe. It captures the
    // local errors vector by reference, so it must be removed before the test returns.
    engine::Delegate<engine::Debug::LogMessageHandler> handler = [&](const std::string& m, const std::string&,
                                                                     engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    };
    engine::Debug::SetStderrEnabled(false);
    engine::Debug::logMessageReceived().Subscribe(handler);
    Random::Generator g(5);
    const Random::State before = g.state();
    // From an all-zero state, xorshift can produce nothing but zeros, so the generator must log
    // one error and keep its former state.
    g.SetState(Random::State{});
    engine::Debug::logMessageReceived().Unsubscribe(handler);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(g.state(), before);
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    struct Case {
        int min, max;
    };
    Random::Generator g(11);
    // The cases cover a range across zero, a single possible value, an all-negative range and the
    // full int span, whose width does not fit in an int.
    for (const Case& c : std::vector<Case>{{0, 6}, {-3, 3}, {10, 11}, {INT_MIN, INT_MAX}, {-5, -2}}) {
        std::set<int> seen;
        for (int i = 0; i < 600; ++i) {
            const int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened before subtracting, since INT_MAX - INT_MIN is 4294967295. Coverage is checked
        // for widths up to 6, where 600 draws are ample to hit every value.
        if (static_cast<long long>(c.max) - c.min <= 6) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
        }
    }
    // Empty or reversed ranges give min.
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, 3), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::Generator g(12);
    // Start at the opposite ends, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        const float r = g.Range(-2.5f, 7.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.0f);
        // Reversed float bounds still give a value between them, unlike the int overload, which
        // returns min.
        const float reversed = g.Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(g.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, InsideUnitSphereFillsTheBallUniformly) {
    Random::Generator g(13);
    const int n = 20000;
    int innerHalf = 0;
    Vector3 sum;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = g.insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        if (p.magnitude() < 0.5f) ++innerHalf;
        sum += p;
    }
    // A uniform ball has 1/8 of its volume within half the radius.
    EXPECT_NEAR(innerHalf / static_cast<double>(n), 0.125, 0.01);
    // Points spread evenly around the origin cancel out, so a mean far from zero reveals a
    // lopsided distribution.
    EXPECT_LT((sum / static_cast<float>(n)).magnitude(), 0.02f);
}

TEST(Random, CircleSphereAndRotationSamples) {
    Random::Generator g(14);
    int innerHalf = 0;
    for (int i = 0; i < 5000; ++i) {
        const Vector2 c = g.insideUnitCircle();
        ASSERT_LE(c.sqrMagnitude(), 1.0f);
        if (c.magnitude() < 0.5f) ++innerHalf;
        EXPECT_NEAR(g.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = g.rotation();
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Half the radius holds 0.5 * 0.5 = 1/4 of a disc's area, about 1250 of 5000 points. Drawing
    // the radius uniformly would give about half instead.
    EXPECT_NEAR(innerHalf / 5000.0, 0.25, 0.02);
}

}  // namespace
