// Render assets and components fed what a careless developer or a damaged file gives them: every
// case must end in a clear refusal or a sensible bound, never a crash, a hang or a silent lie.
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFile.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrackRibbon.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"

namespace enginetest {
namespace {

using engine::Vector3;
using ::testing::HasSubstr;

class ParticleLimits : public RenderTest {
protected:
    engine::ParticleSystem* Make(float rate, float lifetime, int maxParticles) {
        engine::GameObject* o = engine::GameObject::Create("Particles");
        o->SetActive(false);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->SetEmissionRate(rate);
        ps->SetStartLifetime(lifetime);
        ps->SetMaxParticles(maxParticles);
        o->transform()->SetPosition({0, 0, 5});
        o->SetActive(true);
        return ps;
    }
};

// A rate far above what the system can hold fills it and carries nothing over (the old loop paid
// off the debt one particle at a time, and a float debt of 1e30 never shrinks by 1).
TEST_F(ParticleLimits, AHugeEmissionRateFillsTheSystemAndReturns) {
    auto* ps = Make(1e30f, 1.0f, 50);
    Frame();
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Clear();
    ps->SetEmissionRate(std::numeric_limits<float>::max());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 50);
    // Back to a small rate: no debt from the flood is owed.
    ps->Clear();
    ps->SetEmissionRate(10);
    Frames(6);
    EXPECT_EQ(ps->particleCount(), 1);
}

// Simulating far ahead ends with what the last lifetime left: time beyond it cannot matter.
TEST_F(ParticleLimits, SimulatingFarAheadReturnsWithTheSteadyState) {
    auto* ps = Make(10, 1.0f, 100);
    for (float seconds : {1e7f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(seconds);
        ps->Simulate(seconds);
        EXPECT_NEAR(ps->particleCount(), 10, 1);
    }
    ps->Stop();
    ps->Simulate(1e30f);
    EXPECT_EQ(ps->particleCount(), 0);
}

// Calls in odd orders, a shrinking buffer while drawn, and the object going away while playing.
TEST_F(ParticleLimits, OddCallOrdersAndDestructionWhilePlayingAreSafe) {
    MakeCamera();
    auto* ps = Make(100, 1, 200);
    ps->Stop();
    ps->Stop();
    ps->Clear();
    ps->Play();
    ps->Play();
    Frames(30);
    EXPECT_GT(ps->particleCount(), 20);
    ps->SetMaxParticles(5);  // fewer slots than the mesh was made for
    EXPECT_EQ(ps->particleCount(), 5);
    Frame();
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1);
    ps->SetMaxParticles(300);
    Frames(3);
    engine::Time::SetTimeScale(0);
    const int frozen = ps->particleCount();
    Frames(5);
    EXPECT_EQ(ps->particleCount(), frozen);
    engine::Time::SetTimeScale(1);
    engine::Object::Destroy(ps->gameObject());
    Frames(3);
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
}

// Particles fast enough to leave the float range are dropped, so the rest still draw.
TEST_F(ParticleLimits, ParticlesThatOverflowToInfinityAreDroppedAndTheRestDraw) {
    MakeCamera();
    auto* fast = Make(10, 100, 100);
    fast->SetStartSpeed(3e38f);
    auto* huge = Make(10, 100, 100);
    huge->SetStartSize(3e38f);
    ErrorLog log;
    Frames(120);
    for (const auto& p : fast->particles())
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                    std::isfinite(p.position.z));
    EXPECT_GT(huge->particleCount(), 0);
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];
    EXPECT_GE(engine::RenderWorld::drawCallsLastFrame(), 1);
}

TEST(MeshFileLimits, DamagedFilesAreRefusedNamingTheFileAndTheMember) {
    struct Bad {
        const char* name;
        std::string text;
        const char* says;
    };
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const Bad bad[] = {
        {"vertices not a list", R"({"vertices": {"x": 1}, "triangles": []})", "vertices"},
        {"triangles not a list", R"({"vertices": [], "triangles": 3})", "triangles"},
        {"fractional index", R"({"vertices": [[0,0,0]], "triangles": [0, 0, 0.5]})", "triangles[2]"},
        {"index beyond 32 bits", R"({"vertices": [[0,0,0]], "triangles": [0, 0, 4294967296]})",
         "triangles[2]"},
        {"number too big for a float", R"({"vertices": [[0,0,1e39]], "triangles": []})", "vertices[0]"},
        {"normals short", R"({"vertices": [[0,0,0],[1,0,0]], "normals": [[0,1,0]], "triangles": []})",
         "normals"},
        {"UVs long", R"({"vertices": [[0,0,0]], "uv": [[0,0],[1,1]], "triangles": []})", "UVs"},
        {"uv of three", R"({"vertices": [[0,0,0]], "uv": [[0,0,0]], "triangles": []})", "uv[0]"},
        {"delta normals short",
         R"({"vertices": [[0,0,0],[1,0,0]], "triangles": [],
             "blendShapes": [{"name": "A", "deltaVertices": [[0,0,0],[0,0,0]], "deltaNormals": [[0,0,0]]}]})",
         "blend shape \"A\""},
        {"shape name a number",
         R"({"vertices": [], "triangles": [], "blendShapes": [{"name": 3, "deltaVertices": []}]})", "name"},
        {"deeply nested vertices", R"({"vertices": )" + deep + R"(, "triangles": []})", "vertices[0]"},
        {"deeply nested document", deep, "JSON object"},
        {"a member given twice", R"({"vertices": [], "triangles": [], "vertices": [[0,0,0]]})",
         "given twice"},
        {"a shape without deltas", R"({"vertices": [], "triangles": [], "blendShapes": [{"name": "A"}]})",
         "blendShapes[0]: \"deltaVertices\" is required"},
        {"cut short", R"({"vertices": [[0,0,0]], "triangles": [0,)", "not valid JSON"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        std::string error;
        EXPECT_FALSE(engine::MeshFile::Read(b.text, "bad.mesh.json", error));
        EXPECT_THAT(error, HasSubstr(b.says));
        EXPECT_THAT(error, HasSubstr("bad.mesh.json"));
    }
}

// The reader takes members in any order.
TEST(MeshFileLimits, MembersMayComeInAnyOrder) {
    std::string error;
    auto mesh = engine::MeshFile::Read(
        R"({"blendShapes": [{"deltaNormals": [[0,0,1]], "deltaVertices": [[0,2,0]], "name": "Up"}],
            "triangles": [], "uv": [[0.5, 1]], "normals": [[0,1,0]], "vertices": [[1,2,3]]})",
        "any.mesh.json", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->vertices[0], Vector3(1, 2, 3));
    EXPECT_EQ(mesh->uv[0], engine::Vector2(0.5f, 1));
    ASSERT_EQ(mesh->blendShapeCount(), 1);
    EXPECT_EQ(mesh->blendShapes[0].name, "Up");
    EXPECT_EQ(mesh->blendShapes[0].deltaNormals[0], Vector3(0, 0, 1));
}

TEST(MeshFileLimits, AFileOfEndlessBlendShapesIsRefused) {
    // Shapes of a mesh without vertices are each valid; only the count can refuse them.
    std::string shapes;
    for (int i = 0; i < 2000; ++i) {
        if (i) shapes += ",";
        shapes += R"({"name": "s)" + std::to_string(i) + R"(", "deltaVertices": []})";
    }
    const std::string text = R"({"vertices": [], "triangles": [], "blendShapes": [)" + shapes + "]}";
    std::string error;
    EXPECT_FALSE(engine::MeshFile::Read(text, "many.mesh.json", error));
    EXPECT_THAT(error, HasSubstr("many.mesh.json: blendShapes"));
}

// Two meshes of the same sizes, told apart by their triangles and UVs.
std::unique_ptr<engine::Mesh> TwoTriangles(bool flipped) {
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh->triangles =
        flipped ? std::vector<uint32_t>{3, 2, 1, 2, 0, 1} : std::vector<uint32_t>{0, 1, 2, 1, 3, 2};
    mesh->uv = {{0, 0}, {0, 1}, {1, 0}, {flipped ? 0.5f : 1.0f, 1}};
    mesh->RecalculateNormals();
    mesh->blendShapes.push_back({"Up", std::vector<Vector3>(4, Vector3(0, 1, 0)), {}});
    mesh->MarkChanged();
    return mesh;
}

TEST_F(RenderTest, BlendShapeWeightsRefuseBadInputAndAMeshSwapMorphsTheNewMesh) {
    auto a = TwoTriangles(false), b = TwoTriangles(true);
    ASSERT_EQ(a->version(), b->version()) << "the swap must not rely on versions differing";
    auto* skinned = engine::GameObject::Create("Blob")->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(a.get());
    {
        ErrorLog log;
        struct Bad {
            int index;
            float weight;
        };
        for (const Bad& bad : {Bad{-1, 50}, Bad{1, 50}, Bad{0, NAN}, Bad{0, INFINITY}}) {
            skinned->SetBlendShapeWeight(bad.index, bad.weight);
            EXPECT_EQ(skinned->GetBlendShapeWeight(0), 0.0f);
        }
        EXPECT_EQ(log.errors.size(), 4u);
        skinned->SetBlendShapeWeight(0, 250);
        EXPECT_EQ(skinned->GetBlendShapeWeight(0), 100.0f);
        skinned->SetBlendShapeWeight(0, -5);
        EXPECT_EQ(skinned->GetBlendShapeWeight(0), 0.0f);
        EXPECT_EQ(log.errors.size(), 4u);
    }
    skinned->SetBlendShapeWeight(0, 50);
    engine::Mesh* drawn = skinned->RenderMesh();
    ASSERT_NE(drawn, a.get());
    EXPECT_EQ(drawn->triangles, a->triangles);
    EXPECT_EQ(drawn->vertices[0], Vector3(0, 0.5f, 0));

    skinned->SetSharedMesh(b.get());
    drawn = skinned->RenderMesh();
    EXPECT_EQ(drawn->triangles, b->triangles);
    EXPECT_EQ(drawn->uv, b->uv);
    EXPECT_EQ(drawn->vertices[0], Vector3(0, 0.5f, 0));

    // The asset goes away: nothing is drawn, nothing dangles.
    b.reset();
    skinned->SetSharedMesh(nullptr);
    EXPECT_EQ(skinned->RenderMesh(), nullptr);
}

// A material instance handed out stays valid when the renderer's assets change (it was freed).
TEST_F(RenderTest, AMaterialInstanceOutlivesAChangeOfSharedMaterials) {
    engine::Material* red = MakeMaterial(engine::Color::red());
    engine::Material* green = MakeMaterial(engine::Color::green());
    auto* cube = MakeCube({0, 0, 5}, red);
    engine::Material* mine = cube->material();
    mine->SetColor(engine::Color::blue());
    cube->SetSharedMaterial(green);
    EXPECT_EQ(mine->color(), engine::Color::blue());  // still there, no longer drawn
    EXPECT_EQ(cube->DrawMaterial(0), green);
    EXPECT_EQ(cube->material(), mine);  // the same instance, now a copy of the new asset
    EXPECT_EQ(mine->color(), engine::Color::green());
    EXPECT_EQ(cube->DrawMaterial(0), mine);
    EXPECT_EQ(green->color(), engine::Color::green());
    // Fewer materials, then more again: the instances are reused, never freed under their users.
    cube->SetSharedMaterials({});
    EXPECT_TRUE(cube->materials().empty());
    EXPECT_EQ(cube->material(), nullptr);
    cube->SetSharedMaterials({red, nullptr});
    ASSERT_EQ(cube->materials().size(), 2u);
    EXPECT_EQ(cube->materials()[0], mine);
    EXPECT_EQ(cube->materials()[1], nullptr);
    EXPECT_EQ(cube->DrawMaterial(1), nullptr);
    EXPECT_EQ(mine->color(), engine::Color::red());
}

TEST_F(RenderTest, ATextureIsAlwaysAsLargeAsItsPixelsSay) {
    ErrorLog log;
    struct Case {
        int width, height;
        size_t bytes;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {4, 4, 0, 4, 4},                                // too few pixels: filled in
        {2, 2, 100, 2, 2},                              // too many: cut
        {-3, 2, 0, 1, 1},                               // a side below 0
        {engine::Texture2D::MAX_SIDE + 1, 1, 0, 1, 1},  // a side too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        engine::Texture2D texture(c.width, c.height, std::vector<uint8_t>(c.bytes, 7));
        EXPECT_EQ(texture.width(), c.expectWidth);
        EXPECT_EQ(texture.height(), c.expectHeight);
        EXPECT_EQ(texture.pixels().size(), static_cast<size_t>(c.expectWidth * c.expectHeight * 4));
    }
    EXPECT_EQ(log.errors.size(), 4u);
    EXPECT_THAT(log.errors[0], HasSubstr("64 bytes"));
    // A good one says nothing.
    engine::Texture2D good(1, 2, std::vector<uint8_t>(8, 1));
    EXPECT_EQ(log.errors.size(), 4u);
}

TEST(PrimitivesLimits, ATypeOutsideTheListIsRefused) {
    engine::Debug::SetStderrEnabled(false);
    const auto bogus = static_cast<engine::PrimitiveType>(42);
    EXPECT_EQ(engine::Primitives::Shared(bogus), nullptr);
    auto mesh = engine::Primitives::Create(bogus);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->vertices.empty());
    engine::Debug::SetStderrEnabled(true);
}

TEST_F(RenderTest, LinesAndTracksBeyondTheFloatRangeAreNotDrawnAndSaySoOnce) {
    MakeCamera();
    engine::Material* white = MakeMaterial(engine::Color::white());
    ErrorLog log;
    auto* line = engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(white);
    line->SetPositions({{-3e38f, 0, 5}, {3e38f, 0, 5}});
    Frames(3);
    EXPECT_EQ(line->RenderMesh(), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);

    // A sane line draws again; an overflowing width is the same fault.
    line->SetPositions({{-1, 0, 5}, {1, 0, 5}});
    Frame();
    EXPECT_NE(line->RenderMesh(), nullptr);
    line->SetWidthMultiplier(3e38f);
    line->SetWidthCurve(engine::AnimationCurve::Constant(0, 1, 10));
    Frames(3);
    EXPECT_EQ(line->RenderMesh(), nullptr);
    EXPECT_EQ(log.errors.size(), 2u);

    // A width curve is checked like the other widths.
    const engine::AnimationCurve before = line->widthCurve();
    line->SetWidthCurve(engine::AnimationCurve::Constant(0, 1, -1));
    line->SetWidthCurve(engine::AnimationCurve::Constant(0, 1, NAN));
    EXPECT_EQ(line->widthCurve().keys().size(), before.keys().size());
    EXPECT_EQ(line->widthCurve().keys()[0].value, 10.0f);
    EXPECT_EQ(log.errors.size(), 4u);

    engine::GameObject* track = engine::GameObject::Create("Track");
    track->AddComponent<engine::TrackSpline>()->SetKnots(
        {{Vector3(0, 0, -3e38f), {}}, {Vector3(0, 0, 3e38f), {}}});
    auto* ribbon = track->AddComponent<engine::TrackRibbon>();
    Frames(3);
    EXPECT_EQ(ribbon->mesh(), nullptr);
    EXPECT_EQ(log.errors.size(), 5u) << log.errors.back();
}

}  // namespace
}  // namespace enginetest
