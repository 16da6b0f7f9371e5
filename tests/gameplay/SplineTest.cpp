#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/PatternMovement.h"
#include "gameplay/motion/Spline.h"
#include "gameplay/motion/SplineDrawer.h"
#include "gameplay/motion/SplinePlacer.h"

namespace {

using engine::Vector3;
using TSGameplay::PatternMovement;
using TSGameplay::Spline;
using TSGameplay::SplineDrawer;
using TSGameplay::SplinePlacer;
using Mode = Spline::BezierControlPointMode;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// Two straight segments along x, of lengths 1 and 3, with their handles at thirds so the
// parameter runs at an even speed within each.
const std::vector<Vector3> kTwoStraight = {{0, 0, 0}, {1.0f / 3, 0, 0}, {2.0f / 3, 0, 0}, {1, 0, 0},
                                           {2, 0, 0}, {3, 0, 0},        {4, 0, 0}};
// An L: one unit along x, then three along z.
const std::vector<Vector3> kEll = {{0, 0, 0}, {1.0f / 3, 0, 0}, {2.0f / 3, 0, 0}, {1, 0, 0},
                                   {1, 0, 1}, {1, 0, 2},        {1, 0, 3}};

class SplineTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
    }
    // A spline that woke freshly reset, on an object of its own.
    Spline* MakeSpline(const Vector3& position = Vector3::zero(), std::vector<Vector3> points = {}) {
        engine::GameObject* object = engine::GameObject::Create("Spline");
        object->transform()->SetPosition(position);
        Spline* spline = object->AddComponent<Spline>();
        if (!points.empty()) spline->SetPoints(std::move(points));
        return spline;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> m_log;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type != engine::LogType::Log) m_log.push_back(message);
        }};
};

TEST_F(SplineTest, BezierPrimitivesAgainstHandComputedValues) {
    const Vector3 p0(0, 0, 0), p1(0, 4, 0), p2(4, 4, 0), p3(4, 0, 0);
    ExpectNear(Spline::GetPoint(p0, p1, p2, p3, 0.25f), {0.625f, 2.25f, 0});
    ExpectNear(Spline::GetPoint(p0, p1, p2, p3, 0.5f), {2, 3, 0});
    ExpectNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 0.0f), {0, 12, 0});
    ExpectNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {6, 0, 0});
    // The cubic forms clamp t; past the end they hold the end's value.
    ExpectNear(Spline::GetPoint(p0, p1, p2, p3, 2.0f), p3);
    ExpectNear(Spline::GetPoint(p0, p1, p2, p3, -1.0f), p0);
    ExpectNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 2.0f), {0, -12, 0});

    const Vector3 q0(0, 0, 0), q1(2, 2, 0), q2(4, 0, 0);
    ExpectNear(Spline::GetPoint(q0, q1, q2, 0.5f), {2, 1, 0});
    ExpectNear(Spline::GetPoint(q0, q1, q2, 3.0f), q2);
    ExpectNear(Spline::GetFirstDerivative(q0, q1, q2, 0.5f), {4, 0, 0});
    // The quadratic derivative does not clamp.
    ExpectNear(Spline::GetFirstDerivative(q0, q1, q2, 2.0f), {4, -12, 0});
}

TEST_F(SplineTest, AResetSplineIsOneStraightSegment) {
    Spline* spline = MakeSpline();
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_EQ(spline->CurveCount(), 1);
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});
    ExpectNear(spline->GetPoint(0.0f), {1, 0, 0});
    ExpectNear(spline->GetPoint(1.0f), {4, 0, 0});
    ExpectNear(spline->GetPoint(2.0f), {4, 0, 0});
    ExpectNear(spline->GetPoint(-1.0f), {1, 0, 0});
    ExpectNear(spline->GetPoint(std::numeric_limits<float>::quiet_NaN()), {1, 0, 0});
    EXPECT_EQ(spline->GetControlPointMode(0), Mode::Free);
    EXPECT_EQ(spline->GetControlPointMode(3), Mode::Free);

    // The second of two segments takes the upper half of t.
    spline->SetPoints(kTwoStraight);
    EXPECT_EQ(spline->CurveCount(), 2);
    ExpectNear(spline->GetPoint(0.25f), {0.5f, 0, 0});
    ExpectNear(spline->GetPoint(0.75f), {2.5f, 0, 0});
    ExpectNear(spline->GetPoint(1.0f), {4, 0, 0});
    // Indices out of range are refused.
    ExpectNear(spline->GetControlPoint(7), Vector3::zero());
    spline->SetControlPoint(-1, {9, 9, 9});
    EXPECT_TRUE(Logged("no control point 7"));
    EXPECT_TRUE(Logged("no control point -1"));
}

TEST_F(SplineTest, MovingAJointDragsItsHandles) {
    struct Case {
        bool loop;
        int index;
        std::vector<int> moved;  // points that move by the same delta
    };
    const std::vector<Case> cases = {
        {false, 3, {2, 3, 4}},   {false, 0, {0, 1}},      {false, 6, {5, 6}},
        {true, 0, {0, 1, 5, 6}}, {true, 6, {0, 1, 5, 6}},
    };
    const Vector3 delta(0.5f, 2, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.loop ? " loop" : ""));
        std::vector<Vector3> points = kEll;
        if (c.loop) points.back() = points.front();
        Spline* spline = MakeSpline({}, points);
        spline->m_loop = c.loop;
        spline->SetControlPoint(c.index, points[static_cast<size_t>(c.index)] + delta);
        for (int i = 0; i < 7; ++i) {
            const bool moves = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            ExpectNear(spline->GetControlPoint(i),
                       points[static_cast<size_t>(i)] + (moves ? delta : Vector3::zero()));
        }
    }
}

TEST_F(SplineTest, AlignedAndMirroredJointsTurnTheOppositeHandle) {
    // Joint 3 at (3, 0, 0): handle 2 one unit before it, handle 4 two units after.
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                         {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    struct Case {
        Mode mode;
        int moved;
        Vector3 to;
        int opposite;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        // Aligned keeps the opposite handle's length (2), turned to the opposite direction.
        {Mode::Aligned, 2, {3, -1, 0}, 4, {3, 2, 0}},
        {Mode::Aligned, 4, {3, 0, 3}, 2, {3, 0, -1}},
        // Mirrored also gives it the moved handle's length.
        {Mode::Mirrored, 2, {3, -1, 0}, 4, {3, 1, 0}},
        {Mode::Mirrored, 4, {3, 0, 3}, 2, {3, 0, -3}},
        // Free leaves it alone.
        {Mode::Free, 2, {3, -1, 0}, 4, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " moving " + std::to_string(c.moved));
        Spline* spline = MakeSpline({}, points);
        spline->SetControlPointMode(3, c.mode);
        spline->SetControlPoint(c.moved, c.to);
        ExpectNear(spline->GetControlPoint(c.moved), c.to);
        ExpectNear(spline->GetControlPoint(c.opposite), c.expected);
        ExpectNear(spline->GetControlPoint(3), {3, 0, 0});
    }

    // An open spline's end joints have only one handle: their modes change nothing.
    Spline* open = MakeSpline({}, points);
    open->SetControlPointMode(0, Mode::Mirrored);
    open->SetControlPoint(1, {1, 1, 0});
    ExpectNear(open->GetControlPoint(5), {6, 0, 0});

    // On a loop the first and last joint are one: a mode set on either is on both, and the handle
    // across the seam follows.
    std::vector<Vector3> closed = points;
    closed.back() = closed.front();
    Spline* loop = MakeSpline({}, closed);
    loop->m_loop = true;
    loop->SetControlPointMode(6, Mode::Mirrored);
    EXPECT_EQ(loop->GetControlPointMode(0), Mode::Mirrored);
    loop->SetControlPoint(1, {0, 0, 2});
    ExpectNear(loop->GetControlPoint(5), {0, 0, -2});
}

TEST_F(SplineTest, TurningLoopOnClosesTheCurveOnceInWorldSpace) {
    Spline* spline = MakeSpline({10, 0, 0});
    spline->SetInWorldSpace(true);
    spline->SetControlPointMode(0, Mode::Mirrored);
    spline->SetLoop(true);
    EXPECT_TRUE(spline->Loop());
    // Point 0 is already local: it stays where it was, and the last joint closes onto it.
    ExpectNear(spline->GetControlPoint(0), {1, 0, 0});
    ExpectNear(spline->GetControlPoint(3), {1, 0, 0});
    EXPECT_EQ(spline->GetControlPointMode(3), Mode::Mirrored);
    ExpectNear(spline->GetPoint(1.0f), {11, 0, 0});
    // The mirrored seam: handle 1 opposite handle 2 across point 0.
    ExpectNear(spline->GetControlPoint(1), {-1, 0, 0});
    ExpectNear(spline->GetControlPoint(2), {3, 0, 0});
}

TEST_F(SplineTest, WorldSpaceModeAnswersAndTakesWorldPoints) {
    Spline* spline = MakeSpline({10, 0, 0});
    spline->transform()->SetLocalScale({2, 2, 2});
    spline->SetInWorldSpace(true);
    ExpectNear(spline->GetPoint(0.5f), {15, 0, 0});
    // The derivative of the world curve: the local one through the object's scale.
    ExpectNear(spline->GetVelocity(0.5f), {6, 0, 0});
    spline->SetControlPoint(1, {12, 2, 0});
    ExpectNear(spline->GetControlPoint(1), {1, 1, 0});

    // Outside world-space mode the velocity is the local derivative, whatever the object's place.
    Spline* local = MakeSpline({5, 0, 7});
    ExpectNear(local->GetVelocity(0.5f), {3, 0, 0});
    ExpectNear(local->GetPoint(0.5f), {2.5f, 0, 0});
}

TEST_F(SplineTest, DistributedEvaluationSpreadsTByLength) {
    Spline* spline = MakeSpline({}, kTwoStraight);
    spline->SetDistributedEvaluation(true);
    // The shares are found again for the new points, not read past the end of the old ones.
    ExpectNear(spline->GetPoint(0.25f), {1, 0, 0});
    ASSERT_EQ(spline->SegmentDistribution().size(), 2u);
    EXPECT_NEAR(spline->SegmentDistribution()[0], 0.25f, 1e-4f);
    EXPECT_NEAR(spline->SegmentDistribution()[1], 0.75f, 1e-4f);
    ExpectNear(spline->GetPoint(0.5f), {2, 0, 0});
    ExpectNear(spline->GetPoint(0.125f), {0.5f, 0, 0});
    ExpectNear(spline->GetPoint(0.99f), {3.96f, 0, 0});
    ExpectNear(spline->GetPoint(1.0f), {4, 0, 0});
    spline->SetDistributedEvaluation(false);
    ExpectNear(spline->GetPoint(0.5f), {1, 0, 0});

    // The velocity is taken where the point is: at t = 0.4 the distributed L is on its z leg.
    Spline* ell = MakeSpline({}, kEll);
    ell->SetDistributedEvaluation(true);
    ExpectNear(ell->GetVelocity(0.4f).normalized(), {0, 0, 1});
    ExpectNear(ell->GetVelocity(0.2f).normalized(), {1, 0, 0});

    // A spline of no length has no shares to go by: equal ones, and no NaN.
    Spline* dot = MakeSpline({}, std::vector<Vector3>(7, Vector3(2, 2, 2)));
    dot->SetDistributedEvaluation(true);
    ExpectNear(dot->GetPoint(0.3f), {2, 2, 2});
    EXPECT_NEAR(dot->SegmentDistribution()[0], 0.5f, 1e-6f);
}

TEST_F(SplineTest, LengthsAndStepSizes) {
    struct Step {
        float accuracy;
        float step;
    };
    const std::vector<Step> steps = {
        {0, 0.2f},  {-5, 0.2f},   {std::nanf(""), 0.2f}, {2, 0.2f},
        {10, 0.1f}, {100, 0.01f}, {5000, 0.001f},        {std::numeric_limits<float>::infinity(), 0.001f}};
    for (const Step& s : steps) EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(s.accuracy), s.step) << s.accuracy;

    Spline* spline = MakeSpline({}, kTwoStraight);
    EXPECT_NEAR(spline->GetLengthApproximately(0, 1), 4.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLengthApproximately(1, 0), 4.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLengthApproximately(-3, 7), 4.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLengthApproximately(0.5f, 1), 3.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLengthApproximately(0.1f, 0.3f, 3), 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(spline->GetLengthApproximately(0.5f, 0.5f), 0.0f);

    // A cubic close to a half-circle of radius 1 (handles at 4/3): its length is 3.17165 (summed
    // over 100,000 chords outside this program); few chords fall short of it.
    Spline* arc = MakeSpline({}, {{-1, 0, 0}, {-1, 4.0f / 3, 0}, {1, 4.0f / 3, 0}, {1, 0, 0}});
    const float coarse = arc->GetLengthApproximately(0, 1, 2);
    const float fine = arc->GetLengthApproximately(0, 1, 1000);
    EXPECT_LT(coarse, fine);
    EXPECT_NEAR(fine, 3.17165f, 1e-3f);
}

TEST_F(SplineTest, ClosestPointComparesInTheSplinesFrameAndNeverReportsTheEnd) {
    struct Case {
        bool world;
        Vector3 query;
        float t;
        Vector3 point;
    };
    // The spline object stands at (10, 0, 0); its reset points run from local x = 1 to 4.
    const std::vector<Case> cases = {
        {false, {12.5f, 1, 0}, 0.5f, {2.5f, 0, 0}},
        {true, {12.5f, 1, 0}, 0.5f, {12.5f, 0, 0}},
        // Past the end: sampling stops below 1.
        {false, {30, 0, 0}, 0.99f, {3.97f, 0, 0}},
        {true, {0, 0, 0}, 0.0f, {11, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.ToString() + (c.world ? " world" : " local"));
        Spline* spline = MakeSpline({10, 0, 0});
        spline->SetInWorldSpace(c.world);
        float t = 5.0f;
        const Vector3 point = spline->FindClosestPoint(c.query, t);
        EXPECT_NEAR(t, c.t, 1e-5f);
        ExpectNear(point, c.point);
        EXPECT_LT(t, 1.0f);
    }
    Spline* spline = MakeSpline();
    float t = 0;
    spline->FindClosestPoint({4, 0, 0}, t, 3);
    EXPECT_NEAR(t, 0.8f, 1e-5f);
}

TEST_F(SplineTest, SplittingASegment) {
    Spline* spline = MakeSpline();
    spline->AddPointAtIndex(1);
    const std::vector<Vector3> expected = {{1, 0, 0},    {2, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0},
                                           {3.5f, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    ASSERT_EQ(spline->ControlPointCount(), 7);
    EXPECT_EQ(spline->CurveCount(), 2);
    for (int i = 0; i < 7; ++i) ExpectNear(spline->GetControlPoint(i), expected[static_cast<size_t>(i)]);
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});

    // Joint 0 and joints past the end are not split.
    spline->AddPointAtIndex(0);
    spline->AddPointAtIndex(3);
    spline->AddPointAtIndex(-1);
    spline->AddPointAtIndex(std::numeric_limits<int>::max());
    EXPECT_EQ(spline->ControlPointCount(), 7);

    // Splitting in the middle leaves the modes with their joints; the new joint takes the mode of
    // the joint that ends the split segment.
    std::vector<Vector3> three = kTwoStraight;
    for (const Vector3& p : {Vector3(5, 0, 0), Vector3(6, 0, 0), Vector3(7, 0, 0)}) three.push_back(p);
    Spline* modes = MakeSpline({}, three);
    modes->SetControlPointMode(3, Mode::Mirrored);
    modes->SetControlPointMode(6, Mode::Aligned);
    modes->AddPointAtIndex(1);
    ASSERT_EQ(modes->ControlPointCount(), 13);
    ExpectNear(modes->GetControlPoint(3), {0.5f, 0, 0});
    EXPECT_EQ(modes->GetControlPointMode(3), Mode::Mirrored);
    EXPECT_EQ(modes->GetControlPointMode(6), Mode::Mirrored);
    EXPECT_EQ(modes->GetControlPointMode(9), Mode::Aligned);
    EXPECT_EQ(modes->GetControlPointMode(12), Mode::Free);

    // On a loop the seam stays closed.
    std::vector<Vector3> closed = kEll;
    closed.back() = closed.front();
    Spline* loop = MakeSpline({}, closed);
    loop->SetLoop(true);
    loop->AddPointAtIndex(2);
    EXPECT_EQ(loop->ControlPointCount(), 10);
    ExpectNear(loop->GetControlPoint(9), loop->GetControlPoint(0));
}

TEST_F(SplineTest, ContentFitsTheModesToTheJoints) {
    engine::TypeRegistry::Register<Spline>();
    const char* text = R"({"objects": [{"id": 1, "name": "Path", "components": [
        {"type": "Spline", "id": 2, "fields": {
            "m_points": [[0, 0, 0], [0, 1, 0], [1, 1, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0], [4, 0, 0]],
            "m_modes": ["Free", "Aligned"], "m_isInWorldSpace": true}}]}]})";
    std::unique_ptr<engine::GameObject> path = engine::ContentLoader::ReadTemplate(text, "Path.json");
    ASSERT_NE(path, nullptr);
    engine::GameObject* placed = engine::Instantiate(path.get());
    Spline* spline = placed->GetComponent<Spline>();
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->IsInWorldSpace());
    EXPECT_EQ(spline->CurveCount(), 2);
    EXPECT_EQ(spline->GetControlPointMode(3), Mode::Aligned);
    EXPECT_EQ(spline->GetControlPointMode(6), Mode::Free);
    EXPECT_TRUE(Logged("2 modes for 3 joints"));
}

TEST_F(SplineTest, DrawerLinesThroughTheSpline) {
    Spline* spline = MakeSpline();
    engine::GameObject* drawerObject = engine::GameObject::Create("Drawer");
    auto* drawer = drawerObject->AddComponent<SplineDrawer>();
    drawer->m_spline = spline;
    drawer->m_updateInRealtime = true;
    Frame(0.25);
    ASSERT_NE(drawer->LineRender(), nullptr);
    EXPECT_EQ(drawer->LineRender()->gameObject()->name, "LineRender");
    EXPECT_EQ(drawer->LineRender()->transform()->parent(), drawerObject->transform());
    ASSERT_EQ(drawer->LineRender()->positionCount(), 101);
    ExpectNear(drawer->LineRender()->GetPosition(0), {1, 0, 0});
    ExpectNear(drawer->LineRender()->GetPosition(50), {2.5f, 0, 0});
    ExpectNear(drawer->LineRender()->GetPosition(100), {4, 0, 0});
    // Kept up to date at each physics step.
    spline->SetControlPoint(3, {4, 4, 0});
    Frame(0.25);
    ExpectNear(drawer->LineRender()->GetPosition(100), {4, 4, 0});

    struct Case {
        float accuracy;
        int points;
        Vector3 last;
    };
    const std::vector<Case> cases = {
        {4, 5, {4, 0, 0}}, {2.5f, 3, {3.4f, 0, 0}}, {0, 1, {1, 0, 0}}, {-1, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        auto* other = engine::GameObject::Create("Drawer")->AddComponent<SplineDrawer>();
        other->m_spline = MakeSpline();
        other->m_accuracy = c.accuracy;
        Frame(0.25);
        ASSERT_EQ(other->LineRender()->positionCount(), c.points);
        if (c.points > 0) ExpectNear(other->LineRender()->GetPosition(c.points - 1), c.last);
    }

    // A line template is copied under the drawer.
    engine::GameObject* lineTemplate = engine::GameObject::Create("Dashed");
    auto* templateLine = lineTemplate->AddComponent<engine::LineRenderer>();
    auto* withTemplate = engine::GameObject::Create("Drawer")->AddComponent<SplineDrawer>();
    withTemplate->m_spline = spline;
    withTemplate->m_lineTemplate = templateLine;
    Frame(0.25);
    ASSERT_NE(withTemplate->LineRender(), nullptr);
    EXPECT_NE(withTemplate->LineRender(), templateLine);
    EXPECT_EQ(withTemplate->LineRender()->transform()->parent(), withTemplate->transform());
    EXPECT_EQ(withTemplate->LineRender()->positionCount(), 101);
    EXPECT_EQ(templateLine->positionCount(), 0);

    auto* empty = engine::GameObject::Create("Drawer")->AddComponent<SplineDrawer>();
    Frame(0.25);
    EXPECT_EQ(empty->LineRender(), nullptr);
    EXPECT_TRUE(Logged("Spline is null"));
}

TEST_F(SplineTest, PlacerCopiesAlongTheSplineFacingItsDirection) {
    Spline* spline = MakeSpline();
    engine::GameObject* post = engine::GameObject::Create("Post");
    struct Case {
        SplinePlacer::DirectionVector direction;
        Vector3 up;
    };
    const std::vector<Case> cases = {{SplinePlacer::DirectionVector::UP, {0, 1, 0}},
                                     {SplinePlacer::DirectionVector::DOWN, {0, -1, 0}},
                                     {SplinePlacer::DirectionVector::FORWARD, {0, 0, 1}},
                                     {SplinePlacer::DirectionVector::BACKWARD, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // The placer stands away from the spline: each copy still faces along the curve from its
        // own point.
        engine::GameObject* placerObject = engine::GameObject::Create("Placer");
        placerObject->transform()->SetPosition({0, 0, 5});
        auto* placer = placerObject->AddComponent<SplinePlacer>();
        placer->m_spline = spline;
        placer->m_objectToSpawn = post;
        placer->m_faceDirection = true;
        placer->m_rotationDirection = c.direction;
        Frame();
        ASSERT_EQ(placerObject->transform()->childCount(), 3);
        const std::vector<Vector3> at = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            const engine::Transform* copy = placerObject->transform()->GetChild(i);
            ExpectNear(copy->position(), at[static_cast<size_t>(i)]);
            ExpectNear(copy->forward(), {1, 0, 0});
            ExpectNear(copy->up(), c.up);
        }
    }

    // Without facing, identity rotations; a density of 2.5 gives copies at 0, 0.4 and 0.8.
    auto* plain = engine::GameObject::Create("Placer")->AddComponent<SplinePlacer>();
    plain->m_spline = spline;
    plain->m_objectToSpawn = post;
    plain->m_density = 2.5f;
    Frame();
    ASSERT_EQ(plain->transform()->childCount(), 3);
    ExpectNear(plain->transform()->GetChild(2)->position(), {3.4f, 0, 0});
    ExpectNear(plain->transform()->GetChild(2)->forward(), {0, 0, 1});

    auto* noSpline = engine::GameObject::Create("Placer")->AddComponent<SplinePlacer>();
    noSpline->m_objectToSpawn = post;
    auto* noObject = engine::GameObject::Create("Placer")->AddComponent<SplinePlacer>();
    noObject->m_spline = spline;
    Frame();
    EXPECT_EQ(noSpline->transform()->childCount(), 0);
    EXPECT_EQ(noObject->transform()->childCount(), 0);
    EXPECT_TRUE(Logged("Spline is null"));
    EXPECT_TRUE(Logged("Object to spawn on spline is null"));
}

TEST_F(SplineTest, PatternMovementFollowsTheSplineAndFacesAlongIt) {
    Spline* spline = MakeSpline();
    // The moved object sits under a parent that is moved and turned, so a look at a local point
    // taken for a world one would face elsewhere.
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition({0, 0, 5});
    parent->transform()->SetEulerAngles({0, 90, 0});
    engine::GameObject* mover = engine::GameObject::Create("Mover");
    mover->transform()->SetParent(parent->transform(), false);
    auto* movement = mover->AddComponent<PatternMovement>();
    movement->m_type = PatternMovement::TYPE::SPLINE;
    movement->m_duration = 1.0f;
    movement->m_spline = spline;
    movement->m_orientateToSplineDirection = true;
    EXPECT_EQ(movement->GetSplineCount(), 1);
    ExpectNear(movement->GetSplineDirection(0.5f), {1, 0, 0});

    movement->Play();
    Frames(2, 0.25);
    ExpectNear(mover->transform()->localPosition(), {2.5f, 0, 0});
    ExpectNear(mover->transform()->forward(), parent->transform()->TransformDirection({1, 0, 0}));
    ExpectNear(mover->transform()->up(), {0, 1, 0});

    // Reversed passes run the curve from its end.
    movement->Stop();
    ExpectNear(mover->transform()->localPosition(), {1, 0, 0});
    ExpectNear(mover->transform()->localEulerAngles(), {0, 0, 0});
    movement->m_reversed = true;
    movement->Play();
    Frame(0.25);
    ExpectNear(mover->transform()->localPosition(), {3.25f, 0, 0});

    // Without a spline it keeps time and moves nothing.
    engine::GameObject* lost = engine::GameObject::Create("Lost");
    auto* noSpline = lost->AddComponent<PatternMovement>();
    noSpline->m_type = PatternMovement::TYPE::SPLINE;
    noSpline->m_duration = 0.5f;
    bool done = false;
    noSpline->Play([&done](float) { done = true; });
    Frames(2, 0.25);
    EXPECT_TRUE(done);
    ExpectNear(lost->transform()->localPosition(), {0, 0, 0});
}

}  // namespace
