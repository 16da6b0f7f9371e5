/*
 * Checks how animation curves evaluate, keep their keys in order and load from scene text. The
 * plain tests build curves in code and compare values and measured slopes with hand-worked Hermite
 * results. The content tests splice curve text into a small scene, then look at the loaded
 * component or at the reported error. The last test pushes values, tangents and times to the
 * limits of float.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestTypes.h"
#include "content/ContentFixture.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/content/ContentLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

// Measures the slope by central difference. Keep t at least h inside the keyed range, or one
// sample falls on the clamped part and flattens the result; at 0.002 the samples are 0.001 and
// 0.003.
float Slope(const AnimationCurve& c, float t, float h = 1e-3f) {
    return (c.Evaluate(t + h) - c.Evaluate(t - h)) / (2 * h);
}

TEST(AnimationCurveTest, HermiteUsesTheOutAndInTangents) {
    // From (0, 0) leaving at slope 2 to (1, 1) arriving flat: h10 * 2 + h01 at u = 0.5.
    const AnimationCurve c({Keyframe{0, 0, 0, 2}, Keyframe{1, 1, 0, 0}});
    EXPECT_NEAR(c.Evaluate(0.5f), 0.125f * 2 + 0.5f, 1e-6f);
    EXPECT_NEAR(Slope(c, 0.002f), 2.0f, 0.02f);
    EXPECT_NEAR(Slope(c, 0.998f), 0.0f, 0.02f);
    // Slopes are per second: a span of 4 s scales the tangent term.
    const AnimationCurve wide({Keyframe{0, 0, 0, 1}, Keyframe{4, 0, -1, 0}});
    // The in-tangent weight is -0.125 at the middle, so the in slope of -1 adds 0.5 just as the
    // out slope of 1 does: 1 in all.
    EXPECT_NEAR(wide.Evaluate(2), 0.125f * 4 + 0.125f * 4, 1e-5f);
    EXPECT_NEAR(Slope(wide, 0.01f), 1.0f, 0.02f);
    EXPECT_NEAR(Slope(wide, 3.99f), -1.0f, 0.02f);
}

TEST(AnimationCurveTest, BuildersAndClamping) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float value;
    };
    // Linear quarter: 1.5 is a quarter of the way from 1 to 3, so 10 + 0.25 * 10 = 12.5. Ease
    // quarter: 3u² - 2u³ at u = 0.25 gives 0.1875 - 0.03125 = 0.15625. With a zero span the first
    // value wins.
    const Case cases[] = {
        {"linear start", AnimationCurve::Linear(1, 10, 3, 20), 1, 10},
        {"linear quarter", AnimationCurve::Linear(1, 10, 3, 20), 1.5f, 12.5f},
        {"linear end", AnimationCurve::Linear(1, 10, 3, 20), 3, 20},
        {"before the first key", AnimationCurve::Linear(1, 10, 3, 20), -100, 10},
        {"after the last key", AnimationCurve::Linear(1, 10, 3, 20), 100, 20},
        {"not a number holds the start", AnimationCurve::Linear(1, 10, 3, 20), std::nanf(""), 10},
        {"ease middle", AnimationCurve::EaseInOut(0, 0, 2, 1), 1, 0.5f},
        {"ease quarter is slow", AnimationCurve::EaseInOut(0, 0, 2, 1), 0.5f, 0.15625f},
        {"constant", AnimationCurve::Constant(0, 5, 7), 2.5f, 7},
        {"no keys", AnimationCurve(), 3, 0},
        {"one key", AnimationCurve({Keyframe{2, 4, 1, 1}}), -1, 4},
        {"one key after", AnimationCurve({Keyframe{2, 4, 1, 1}}), 9, 4},
        {"zero-span linear", AnimationCurve::Linear(1, 5, 1, 9), 3, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.what;
    // Ease in and out: flat at both ends.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(Slope(ease, 0.001f), 0.0f, 0.01f);
    EXPECT_NEAR(Slope(ease, 1.999f), 0.0f, 0.01f);
    EXPECT_NEAR(Slope(AnimationCurve::Linear(1, 10, 3, 20), 2), 5.0f, 1e-2f);
}

TEST(AnimationCurveTest, AnInfiniteTangentHoldsTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // Both sides of the span are infinite. The first value holds right up to the second key and
    // changes exactly on it, so the comparisons can be exact.
    const AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 0, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 0.0f);
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve c({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0}});
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[2].time, 2);
    // AddKey returns the index of the new key: among 0, 1, 1.5 and 2 it lands at 2. A refused key
    // gives -1 and leaves the curve as it was.
    EXPECT_EQ(c.AddKey(1.5f, 15), 2);
    EXPECT_EQ(c.AddKey(1.5f, 99), -1) << "a second key at the same time is refused";
    EXPECT_EQ(c.AddKey(std::nanf(""), 1), -1);
    EXPECT_EQ(c.length(), 4);
    EXPECT_EQ(c.lastTime(), 2);
}

// Registers the test components because the scene text names the Tint type.
class CurveContentTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        animtest::RegisterAnimTestTypes();
    }
    // Inserts the curve text as it stands, so malformed curves reach the loader unchanged.
    std::string Scene(const std::string& curve) {
        return R"({"objects": [{"id": 1, "name": "Lamp", "components": [{"type": "Tint", "fields": {"m_curve": )" +
               curve + "}}]}]}";
    }
};

TEST_F(CurveContentTest, ACurveIsAListOfKeys) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(
        Scene(R"([{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}])"), "lamp.json", roots))
        << Errors();
    const AnimationCurve& c = roots.at(0)->GetComponent<animtest::Tint>()->m_curve;
    // The tangents left out count as 0, so this is 0.125 * 2 + 0.5.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);
    EXPECT_EQ(c.keys()[1].inTangent, 0.0f);
    // Instantiate copies it.
    engine::GameObject* copy = engine::Instantiate(roots[0].get());
    EXPECT_EQ(copy->GetComponent<animtest::Tint>()->m_curve, c);
}

TEST_F(CurveContentTest, BadCurvesAreLoadErrorsNamingTheField) {
    const struct {
        const char* curve;
        const char* fragment;
    } cases[] = {
        {R"([{"time": 1, "value": 0}, {"time": 0.5, "value": 1}])", "increasing time order"},
        {R"([{"time": 1, "value": 0}, {"time": 1, "value": 1}])", "increasing time order"},
        {R"([{"time": 0, "value": 0, "slope": 1}])", "slope"},
        {R"({"time": 0})", "list"},
        {R"([{"time": "soon", "value": 0}])", "time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        // Cleared for each case, so the last message belongs to the curve being tried.
        m_errors.clear();
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        EXPECT_FALSE(engine::ContentLoader::ReadObjects(Scene(c.curve), "lamp.json", roots));
        // A failed read hands over no half-built objects.
        EXPECT_TRUE(roots.empty());
        ASSERT_FALSE(m_errors.empty());
        // One message has to lead an author to the file, the object, the field and the cause.
        const std::string& line = m_errors.back();
        EXPECT_THAT(line, ::testing::HasSubstr("lamp.json"));
        EXPECT_THAT(line, ::testing::HasSubstr("\"Lamp\""));
        EXPECT_THAT(line, ::testing::HasSubstr("m_curve"));
        EXPECT_THAT(line, ::testing::HasSubstr(c.fragment));
    }
}

}  // namespace

namespace {
TEST(AnimationCurveTest, ResultsStayWithinTheFloatRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    // Overshoot past the largest float holds at it instead of leaving float range.
    AnimationCurve over({Keyframe{0, big, 0, big}, Keyframe{1, big, big, 0}});
    // At the middle the tangent terms are 0.125 and -0.125 of the largest float and cancel, so the
    // exact result is that float, although a partial sum can pass it.
    EXPECT_EQ(over.Evaluate(0.5f), big);
    AnimationCurve under({Keyframe{0, -big, 0, -big}, Keyframe{1, -big, -big, 0}});
    EXPECT_EQ(under.Evaluate(0.5f), -big);
    for (float t : {nan, inf, -inf}) EXPECT_TRUE(std::isfinite(over.Evaluate(t)));
}
}  // namespace
