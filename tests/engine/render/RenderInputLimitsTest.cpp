// Render assets and components fed what a careless developer or a damaged file gives them: every
// case must end in a clear refusal or a sensible bound, never a crash, a hang or a silent lie.
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/render/MeshFile.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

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
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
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
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        std::string error;
        EXPECT_FALSE(engine::MeshFile::Read(b.text, "bad.mesh.json", error));
        EXPECT_THAT(error, HasSubstr(b.says));
        EXPECT_THAT(error, HasSubstr("bad.mesh.json"));
    }
}

TEST(MeshFileLimits, AFileOfEndlessBlendShapesIsRefused) {
    // Shapes of a mesh without vertices are each valid; only the count can refuse them.
    std::string shapes;
    for (int i = 0; i < 200000; ++i) {
        if (i) shapes += ",";
        shapes += R"({"name": "s)" + std::to_string(i) + R"(", "deltaVertices": []})";
    }
    const std::string text = R"({"vertices": [], "triangles": [], "blendShapes": [)" + shapes + "]}";
    std::string error;
    EXPECT_FALSE(engine::MeshFile::Read(text, "many.mesh.json", error));
    EXPECT_THAT(error, HasSubstr("many.mesh.json: blendShapes"));
}

}  // namespace
}  // namespace enginetest
