/*
 * Checks an arc-length spline against exact answers, invariants and a slow reference search. The
 * helpers build knot lists, and the fixture turns a list into a live component to be queried for
 * position, tangent or nearest parameter. Straight lines give results that can be worked out by
 * hand, while seeded random tracks and loops are held to properties such as equal steps and unit
 * tangents, or to a brute-force scan. Further tests cover degenerate knots, refused input that
 * must leave the old track in place, and tracks read from content and then copied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "EngineFixture.h"
#include "content/ContentFixture.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/spline/TrackSpline.h"

namespace {

using engine::TrackKnot;
using engine::TrackSpline;
using engine::Vector3;

class TrackSplineTest : public enginetest::EngineTest {
protected:
    // Closing is set before the knots, so the spline already knows whether to join the ends when
    // the knots arrive. The pointer returned is a component of the new "Track" object; the caller
    // does not delete it.
    TrackSpline* Make(std::vector<TrackKnot> knots, bool closed) {
        auto* spline = engine::GameObject::Create("Track")->AddComponent<TrackSpline>();
        spline->SetClosed(closed);
        spline->SetKnots(std::move(knots));
        return spline;
    }
};

// Every knot gets an empty tangent, which leaves its direction for the spline to work out from the
// positions.
std::vector<TrackKnot> Knots(std::initializer_list<Vector3> points) {
    std::vector<TrackKnot> knots;
    for (const Vector3& p : points) knots.push_back({p, std::nullopt});
    return knots;
}

// A gently curving track as a level has it: steps of about 10 along a heading that wanders.
std::vector<TrackKnot> WanderingTrack(int count, unsigned seed) {
    // A fixed seed repeats the same track on every run, so a failure can be reproduced. The
    // distributions may still give other values under another standard library, so tests must not
    // rely on exact knots.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> turn(-0.35f, 0.35f), rise(-0.5f, 0.5f), step(6.0f, 14.0f);
    std::vector<TrackKnot> knots;
    Vector3 p;
    float heading = 0;
    for (int i = 0; i < count; ++i) {
        // The knot is stored before the walk moves on, so the first one sits at the starting point
        // and the last step drawn is not used.
        knots.push_back({p, std::nullopt});
        heading += turn(random);
        const float s = step(random);
        p = p + Vector3(std::sin(heading) * s, rise(random), std::cos(heading) * s);
    }
    return knots;
}

// A closed loop: a wobbly circle of radius about 60.
std::vector<TrackKnot> Loop(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> wobble(-4.0f, 4.0f);
    std::vector<TrackKnot> knots;
    for (int i = 0; i < count; ++i) {
        // Dividing by count, not count - 1, stops the last knot one step short of the first. With
        // 24 knots it lies at 345 degrees, and the closed spline itself supplies the final
        // stretch.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = 60.0f + wobble(random);
        knots.push_back({Vector3(std::cos(a) * r, wobble(random) * 0.2f, std::sin(a) * r), std::nullopt});
    }
    return knots;
}

// The reference: the best of a dense scan of the parameter, polished by golden-section search.
float BruteForceNearest(const TrackSpline& spline, const Vector3& q) {
    // The scan has to be fine enough to land in the right valley, because the polishing below only
    // finds the minimum inside its bracket.
    const int n = 3000;
    int best = 0;
    float bestD = INFINITY;
    for (int i = 0; i <= n; ++i) {
        const float d = (spline.EvaluatePosition(static_cast<float>(i) / n) - q).sqrMagnitude();
        if (d < bestD) bestD = d, best = i;
    }
    // The bracket reaches two samples to either side of the best one, clamped to the track: best =
    // 0 gives 0 to 2/3000.
    double lo = std::max(0.0, (best - 2.0) / n), hi = std::min(1.0, (best + 2.0) / n);
    auto f = [&](double t) { return (spline.EvaluatePosition(static_cast<float>(t)) - q).sqrMagnitude(); };
    for (int i = 0; i < 60; ++i) {
        // Here a < b always lies inside the bracket. If f(a) is smaller, the minimum is not beyond
        // b, so hi moves down to b; otherwise lo moves up to a. Each round keeps about 0.618 of
        // the width, and 60 rounds leave far less than a float can tell apart.
        const double a = hi - (hi - lo) * 0.618034, b = lo + (hi - lo) * 0.618034;
        (f(a) < f(b) ? hi : lo) = f(a) < f(b) ? b : a;
    }
    return static_cast<float>((lo + hi) / 2);
}

// On a closed track 0 and 1 are the same place, so the gap is taken the short way round: 0.99 and
// 0.01 differ by 0.98 directly but by 0.02 across the seam.
float ParameterGap(float a, float b, bool closed) {
    float d = std::fabs(a - b);
    return closed ? std::min(d, 1.0f - d) : d;
}

TEST_F(TrackSplineTest, AStraightLineHasExactAnswers) {
    TrackSpline* s = Make(Knots({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}), false);
    EXPECT_NEAR(s->Length(), 30.0f, 1e-4f);
    struct Case {
        Vector3 query;
        float t;
    };
    // On this line the answer is x / 30 clamped to 0..1, whatever y and z are: x = 12 gives 0.4, x
    // = -5 gives 0 and x = 40 gives 1.
    const Case cases[] = {
        {{12, 5, -3}, 0.4f},          {{0, 1, 0}, 0.0f},  {{-5, 2, 0}, 0.0f}, {{40, 0, 1}, 1.0f},
        {{29.999f, -1, 0}, 0.99997f}, {{15, 0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.ToString());
        EXPECT_NEAR(s->GetNearestParameter(c.query), c.t, 1e-5f);
    }
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f}) {
        const Vector3 p = s->EvaluatePosition(t);
        EXPECT_NEAR(p.x, 30.0f * t, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        const Vector3 d = s->EvaluateTangent(t);
        EXPECT_NEAR(d.x, 1.0f, 1e-6f);
        EXPECT_NEAR(d.z, 0.0f, 1e-6f);
    }
    // Outside 0..1 an open track clamps.
    EXPECT_NEAR(s->EvaluatePosition(-0.5f).x, 0.0f, 1e-5f);
    EXPECT_NEAR(s->EvaluatePosition(1.5f).x, 30.0f, 1e-5f);
}

TEST_F(TrackSplineTest, AuthoredTangentsShapeTheCurve) {
    // Symmetric Hermite: halfway along is u = 0.5, (p0 + p1) / 2 + (m0 - m1) / 8.
    TrackSpline* s = Make({{{0, 0, 0}, Vector3(0, 0, 8)}, {{10, 0, 0}, Vector3(0, 0, -8)}}, false);
    // With the numbers here, x = (0 + 10) / 2 = 5 and z = (8 - -8) / 8 = 2. The curve is
    // symmetric, so half the arc length falls at u = 0.5 as well.
    const Vector3 mid = s->EvaluatePosition(0.5f);
    EXPECT_NEAR(mid.x, 5.0f, 1e-4f);
    EXPECT_NEAR(mid.z, 2.0f, 1e-4f);
    // It leaves the first knot along its tangent and arrives along the second's.
    EXPECT_NEAR(s->EvaluateTangent(0.0f).z, 1.0f, 1e-5f);
    EXPECT_NEAR(s->EvaluateTangent(1.0f).z, -1.0f, 1e-5f);
    // The chord is 10 long, and the curve bows away from it.
    EXPECT_GT(s->Length(), 10.0f);
}

TEST_F(TrackSplineTest, ParameterIsArcLength) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        TrackSpline* s = closed ? Make(Loop(24, 7), true) : Make(WanderingTrack(40, 3), false);
        // Many short chords are needed: their sum approaches the curve's length from below, and
        // the 1e-4 tolerance has to cover what they cut off at the bends.
        const int n = 4000;
        double walked = 0;
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) / n, b = static_cast<float>(i + 1) / n;
            const double step = (s->EvaluatePosition(b) - s->EvaluatePosition(a)).magnitude();
            walked += step;
            // The total alone would hide uneven speed, so the largest departure of any single step
            // from its fair share, Length / n, is kept too.
            worst = std::max(worst, std::fabs(step - s->Length() / n));
        }
        EXPECT_NEAR(walked, s->Length(), s->Length() * 1e-4);
        // Equal steps of t are equal distances.
        EXPECT_LT(worst, s->Length() / n * 0.005);
        if (closed) {
            // Closed: the end is the start, and t wraps.
            EXPECT_LT((s->EvaluatePosition(1.0f) - s->EvaluatePosition(0.0f)).magnitude(), 1e-3f);
            EXPECT_LT((s->EvaluatePosition(1.25f) - s->EvaluatePosition(0.25f)).magnitude(), 1e-3f);
        }
    }
}

TEST_F(TrackSplineTest, TangentIsTheUnitDirectionOfTravel) {
    TrackSpline* s = Make(WanderingTrack(30, 11), false);
    // The ends are left out so that t - h and t + h stay within 0.004..0.996. An open track clamps
    // outside 0..1, which would distort the central difference.
    for (int i = 1; i < 200; ++i) {
        const float t = static_cast<float>(i) / 200;
        const float h = 1e-3f;
        const Vector3 numeric = (s->EvaluatePosition(t + h) - s->EvaluatePosition(t - h)).normalized();
        const Vector3 d = s->EvaluateTangent(t);
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-5f);
        // A dot product above 0.9999 means the two directions differ by less than about 0.8
        // degrees.
        EXPECT_GT(Vector3::Dot(d, numeric), 0.9999f) << "t = " << t;
    }
}

TEST_F(TrackSplineTest, NearestMatchesABruteForceScan) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        TrackSpline* s = closed ? Make(Loop(30, 5), true) : Make(WanderingTrack(30, 9), false);
        std::mt19937 random(42);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), side(-3.0f, 3.0f);
        for (int i = 0; i < 40; ++i) {
            // A point beside the track, as a runner is: its nearest point is unique.
            const float t0 = unit(random);
            const Vector3 d = s->EvaluateTangent(t0);
            // Crossing with up gives a horizontal sideways direction. The queries then sit at most
            // 3 to the side and 0.9 above or below, close enough for the parameters themselves to
            // be compared.
            const Vector3 across = Vector3::Cross(d, Vector3::up()).normalized();
            const Vector3 q =
                s->EvaluatePosition(t0) + across * side(random) + Vector3(0, side(random) * 0.3f, 0);
            const float fast = s->GetNearestParameter(q);
            const float reference = BruteForceNearest(*s, q);
            EXPECT_LT(ParameterGap(fast, reference, closed), 1e-3f) << "query " << q.ToString();
        }
        std::uniform_real_distribution<float> anywhere(-150.0f, 450.0f);
        for (int i = 0; i < 20; ++i) {
            // Anywhere at all: the nearest may be a tie, so compare distances.
            const Vector3 q(anywhere(random), anywhere(random) * 0.1f, anywhere(random));
            const float fast = s->GetNearestParameter(q);
            const float reference = BruteForceNearest(*s, q);
            const float df = (s->EvaluatePosition(fast) - q).magnitude();
            const float dr = (s->EvaluatePosition(reference) - q).magnitude();
            // The check is one-sided: the fast search may beat the reference, but may only lose to
            // it by a thousandth of the track's length.
            EXPECT_LE(df, dr + 1e-3f * s->Length()) << "query " << q.ToString();
        }
    }
}

TEST_F(TrackSplineTest, DegenerateTracksAnswerSafely) {
    // With no knots there is still an answer to every query: length 0, parameter 0 and +z as the
    // direction.
    TrackSpline* empty = Make({}, false);
    EXPECT_EQ(empty->Length(), 0.0f);
    EXPECT_EQ(empty->GetNearestParameter({1, 2, 3}), 0.0f);
    EXPECT_EQ(empty->EvaluateTangent(0.5f).z, 1.0f);

    TrackSpline* one = Make(Knots({{4, 5, 6}}), true);
    EXPECT_EQ(one->EvaluatePosition(0.3f).y, 5.0f);
    EXPECT_EQ(one->GetNearestParameter({0, 0, 0}), 0.0f);

    // Both knots coincide, so the total length is 0 and there is no distance to divide by when
    // turning a position into a parameter.
    TrackSpline* point = Make(Knots({{1, 1, 1}, {1, 1, 1}}), false);
    EXPECT_EQ(point->Length(), 0.0f);
    EXPECT_EQ(point->GetNearestParameter({5, 5, 5}), 0.0f);
    EXPECT_EQ(point->EvaluateTangent(0.5f).z, 1.0f);

    // A repeated knot with flat tangents makes a stretch that does not move; the tangent stays a
    // unit vector.
    const Vector3 flat(0, 0, 0), on(0, 0, 10);
    // The track runs from z = 0 to 10, stands still between the repeated knots, then runs on to
    // 20. The middle stretch adds no length, so z = 5 is at 5 / 20 = 0.25, while t = 0.5 falls
    // right on the standing knots, where the curve has no speed to take a direction from.
    TrackSpline* stop =
        Make({{{0, 0, 0}, on}, {{0, 0, 10}, flat}, {{0, 0, 10}, flat}, {{0, 0, 20}, on}}, false);
    EXPECT_NEAR(stop->Length(), 20.0f, 1e-3f);
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_NEAR(stop->EvaluateTangent(t).z, 1.0f, 1e-4f);
    EXPECT_NEAR(stop->GetNearestParameter({1, 0, 5}), 0.25f, 1e-3f);

    // Two knots, closed: there and back.
    TrackSpline* twice = Make(Knots({{0, 0, 0}, {10, 0, 0}}), true);
    // Only a lower bound is checked, since the way out and the way back cover at least 10 each.
    // Half of the round trip ends at the far knot.
    EXPECT_GT(twice->Length(), 20.0f - 1e-3f);
    EXPECT_NEAR(twice->EvaluatePosition(0.5f).x, 10.0f, 1e-3f);
}

TEST_F(TrackSplineTest, KnotsThatAreNotFiniteAreRefused) {
    TrackSpline* s = Make(Knots({{0, 0, 0}, {10, 0, 0}}), false);
    engine::Debug::SetStderrEnabled(false);
    int errors = 0;
    // The handler is kept in a named delegate so that the same one can be unsubscribed. It holds a
    // reference to the local errors, so it must be removed before the test returns.
    engine::Delegate<engine::Debug::LogMessageHandler> count{
        [&errors](const std::string&, const std::string&, engine::LogType type) {
            errors += type == engine::LogType::Error;
        }};
    engine::Debug::logMessageReceived().Subscribe(count);
    // One call has a bad position and the other a bad tangent. Each must log exactly one error,
    // which makes the count 2.
    s->SetKnots(Knots({{0, 0, 0}, {NAN, 0, 0}}));
    s->SetKnots({{{0, 0, 0}, Vector3(INFINITY, 0, 0)}, {{1, 0, 0}, std::nullopt}});
    engine::Debug::logMessageReceived().Unsubscribe(count);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(errors, 2);
    EXPECT_NEAR(s->Length(), 10.0f, 1e-4f) << "the track stays as it was";
}

class TrackSplineContentTest : public contenttest::ContentTest {};

TEST_F(TrackSplineContentTest, KnotsAreAuthoredAndCopied) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    // The knots cover a missing tangent, a null one and an authored one. The authored tangent
    // points along the line, so the track stays straight and 20 long.
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(
        R"({"objects": [{"id": 1, "name": "Track", "components": [{"type": "TrackSpline", "fields": {
             "m_closed": false,
             "m_knots": [{"position": [0, 0, 0]}, {"position": [10, 0, 0], "tangent": null},
                         {"position": [20, 0, 0], "tangent": [10, 0, 0]}]}}]}]})",
        "track.json", roots))
        << Errors();
    TrackSpline* s = roots.at(0)->GetComponent<TrackSpline>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->knots().size(), 3u);
    EXPECT_NEAR(s->Length(), 20.0f, 1e-4f);
    EXPECT_NEAR(s->GetNearestParameter({5, 3, 0}), 0.25f, 1e-5f);

    // The copy must carry the knots with it: x = 15 on a track of 20 gives 0.75.
    engine::GameObject* copy = engine::Instantiate(roots[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->GetComponent<TrackSpline>()->GetNearestParameter({15, 3, 0}), 0.75f, 1e-5f);

    // The roots own the loaded objects, so s dangles from here on.
    roots.clear();
    // An unknown key inside a knot fails the whole read, and the error has to name both the file
    // and the field.
    EXPECT_FALSE(engine::ContentLoader::ReadObjects(
        R"({"objects": [{"id": 1, "name": "Track", "components": [{"type": "TrackSpline", "fields": {
             "m_knots": [{"position": [0, 0, 0], "slope": 1}]}}]}]})",
        "bad.json", roots));
    ASSERT_FALSE(m_errors.empty());
    EXPECT_NE(m_errors.back().find("bad.json"), std::string::npos) << m_errors.back();
    EXPECT_NE(m_errors.back().find("m_knots"), std::string::npos) << m_errors.back();
}

}  // namespace

TEST_F(TrackSplineTest, KnotsTooFarForItsNumbersAreRefused) {
    TrackSpline* s = Make(Knots({{0, 0, 0}, {10, 0, 0}}), false);
    engine::Debug::SetStderrEnabled(false);
    int errors = 0;
    engine::Delegate<engine::Debug::LogMessageHandler> count{
        [&errors](const std::string&, const std::string&, engine::LogType type) {
            errors += type == engine::LogType::Error;
        }};
    engine::Debug::logMessageReceived().Subscribe(count);
    // Its length and overshoot would not fit a float.
    s->SetKnots(Knots({{-3e38f, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 0}}));
    // Each number here is finite, so a plain finiteness check would let it through.
    s->SetKnots({{{0, 0, 0}, Vector3(0, 1e38f, 0)}, {{1, 0, 0}, std::nullopt}});
    engine::Debug::logMessageReceived().Unsubscribe(count);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(errors, 2);
    EXPECT_NEAR(s->Length(), 10.0f, 1e-4f);

    // Far but representable tracks still answer in range.
    s->SetKnots(Knots({{-1e29f, 0, 0}, {1e29f, 0, 0}, {1e29f, 1e29f, 0}}));
    EXPECT_TRUE(std::isfinite(s->Length()));
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const Vector3 p = s->EvaluatePosition(t);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    // A query that is not finite has no nearest point, so the start of the track is the answer.
    EXPECT_FLOAT_EQ(s->GetNearestParameter({NAN, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(s->GetNearestParameter({INFINITY, 0, 0}), 0.0f);
}
