// Shadows of the directional light: which renderers cast and receive, what the quality settings
// allow, and real pixels darkened behind a caster.
#include <algorithm>
#include <cmath>
#include <functional>

#include "RenderFixture.h"
#include "engine/app/QualitySettings.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::LightShadows;
using engine::QualitySettings;
using engine::ShadowCastingMode;
using engine::ShadowFilter;
using engine::ShadowQuality;
using engine::Vector3;

// Both ways of testing share this scene: some tests ask the null backend what lighting and casters
// it was handed, others draw offscreen and read pixels.
class ShadowTest : public RenderTest {
protected:
    // Quality settings are static and outlive a test, so they are put back here; a disabled
    // quality or a low resolution would otherwise leak into the next test.
    void TearDown() override {
        QualitySettings::ResetToDefaults();
        RenderTest::TearDown();
    }
    // A white lit wall across the view at z 10, a cube between it and the camera, and a light
    // shining from the left, so the cube's shadow falls on the wall to its right.
    void MakeScene() {
        MakeCamera(Color::black());
        // Ambient light is what remains in full shadow, so a white wall there reads 0.2 * 255 =
        // 51, the value the pixel tests look for.
        engine::RenderWorld::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
        wall = MakeCube({0, 0, 10}, MakeMaterial(Color::white(), engine::ShaderKind::Lit));
        wall->transform()->SetLocalScale({40, 40, 0.2f});
        caster = MakeCube({0, 0, 7}, MakeMaterial(Color::red()));
        engine::GameObject* sun = engine::GameObject::Create("Sun");
        // The light moves 0.5 in x for each 1 in z, so between the cube at z 7 and the wall near z
        // 10 the shadow slides about 1.5 to the right, clear of the cube as the camera sees it.
        sun->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3(0.5f, 0, 1).normalized()));
        light = sun->AddComponent<engine::Light>();
        light->SetShadows(LightShadows::Soft);
    }
    // The cast is unchecked and holds just while the null backend is installed; the pixel tests go
    // through Read() instead.
    engine::NullBackend& Null() { return *static_cast<engine::NullBackend*>(engine::RenderWorld::backend()); }

    // Null until MakeScene has run.
    engine::MeshRenderer* wall = nullptr;
    engine::MeshRenderer* caster = nullptr;
    engine::Light* light = nullptr;
};

TEST_F(ShadowTest, CastersAndTheFilterFollowTheLightTheRenderersAndTheQuality) {
    MakeScene();
    Frame();
    EXPECT_EQ(Null().lastLighting().shadows, ShadowFilter::Soft);
    EXPECT_EQ(Null().lastShadowCasters().size(), 2u) << "the wall and the cube";
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 2) << "caster draws are counted apart";
    EXPECT_EQ(engine::RenderWorld::backend()->shadowDrawCallsLastFrame(), 1) << "one mesh, one call";
    EXPECT_EQ(Null().lastShadowResolution(), 1024);
    QualitySettings::SetShadowResolution(engine::ShadowResolution::VeryHigh);
    Frame();
    EXPECT_EQ(Null().lastShadowResolution(), 4096);
    QualitySettings::SetShadowResolution(engine::ShadowResolution::Low);

    // A transparent cube, a cube that casts nothing, a particle system: none of them cast.
    MakeCube({1, 0, 7},
             MakeMaterial(Color(1, 0, 0, 0.5f), engine::ShaderKind::Unlit, engine::RenderMode::Transparent));
    MakeCube({-1, 0, 7}, MakeMaterial(Color::red()))->SetShadowCastingMode(ShadowCastingMode::Off);
    auto* particles = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
    particles->transform()->SetPosition({0, 1, 7});
    particles->SetSharedMaterial(MakeMaterial(Color::white()));
    particles->Play();
    Frames(10);
    EXPECT_EQ(Null().lastShadowCasters().size(), 2u);

    // Out of the camera's sight but between the light and what it sees: still casts. Far beyond
    // the shadow distance: culled from the caster pass too. Beside and behind the camera, in the
    // light's box but with its shadow running away from the view: culled.
    MakeCube({-6, 0, 0}, MakeMaterial(Color::red()));
    MakeCube({0, 0, 500}, MakeMaterial(Color::red()));
    MakeCube({10, 0, -5}, MakeMaterial(Color::red()));
    Frame();
    EXPECT_EQ(Null().lastShadowCasters().size(), 3u);

    struct Case {
        ShadowQuality quality;
        LightShadows lightShadows;
        float strength;
        ShadowFilter expected;
    };
    for (const Case& c : {Case{ShadowQuality::All, LightShadows::Hard, 1, ShadowFilter::Hard},
                          Case{ShadowQuality::HardOnly, LightShadows::Soft, 1, ShadowFilter::Hard},
                          Case{ShadowQuality::Disable, LightShadows::Soft, 1, ShadowFilter::None},
                          Case{ShadowQuality::All, LightShadows::None, 1, ShadowFilter::None},
                          Case{ShadowQuality::All, LightShadows::Soft, 0, ShadowFilter::None}}) {
        QualitySettings::SetShadows(c.quality);
        light->SetShadows(c.lightShadows);
        light->SetShadowStrength(c.strength);
        Frame();
        EXPECT_EQ(Null().lastLighting().shadows, c.expected)
            << static_cast<int>(c.quality) << " " << static_cast<int>(c.lightShadows) << " " << c.strength;
        EXPECT_EQ(Null().lastShadowCasters().empty(), c.expected == ShadowFilter::None);
    }
}

// Strength is clamped to 0..1, while a NaN leaves the 0 set just before. A bad distance leaves the
// last good one, here 25.
TEST_F(ShadowTest, BadValuesAreRefused) {
    ErrorLog log;
    MakeScene();
    light->SetShadowStrength(2.0f);
    EXPECT_EQ(light->shadowStrength(), 1.0f);
    light->SetShadowStrength(-1.0f);
    EXPECT_EQ(light->shadowStrength(), 0.0f);
    light->SetShadowStrength(std::nanf(""));
    EXPECT_EQ(light->shadowStrength(), 0.0f);
    QualitySettings::SetShadowDistance(25);
    for (float bad : {0.0f, -3.0f, std::nanf(""), INFINITY}) QualitySettings::SetShadowDistance(bad);
    EXPECT_EQ(QualitySettings::shadowDistance(), 25.0f);
    // One error for the NaN strength and four for the distances; the two strengths that were
    // clamped add none.
    EXPECT_EQ(log.errors.size(), 5u);
}

// Pixels: on the wall right of the cube, in its shadow; well left of it, lit.
TEST_F(ShadowTest, TheCubeDarkensTheWallBehindItAsTheSettingsSay) {
    REQUIRE_OFFSCREEN();
    MakeScene();
    const int shadowX = W / 2 + 13, litX = W / 2 - 20, y = H / 2;
    struct Case {
        const char* what;
        std::function<void()> set;
        int shadowed;  // expected grey of the shadowed spot
    };
    const Case cases[] = {
        {"soft shadows", [] {}, 51},
        {"hard shadows", [&] { light->SetShadows(LightShadows::Hard); }, 51},
        {"half strength", [&] { light->SetShadowStrength(0.5f); }, 165},
        {"a 512-texel map", [] { QualitySettings::SetShadowResolution(engine::ShadowResolution::Low); }, 51},
        {"a 4096-texel map", [] { QualitySettings::SetShadowResolution(engine::ShadowResolution::VeryHigh); },
         51},
        {"quality without shadows", [] { QualitySettings::SetShadows(ShadowQuality::Disable); }, 255},
        {"light without shadows", [&] { light->SetShadows(LightShadows::None); }, 255},
        {"cube casts nothing", [&] { caster->SetShadowCastingMode(ShadowCastingMode::Off); }, 255},
        {"wall receives nothing", [&] { wall->SetReceiveShadows(false); }, 255},
        {"a ball, small enough in the map to cast through its coarse stand-in",
         [&] { caster->gameObject()->GetComponent<engine::MeshFilter>()->SetPrimitive("Sphere"); }, 51},
    };
    for (const Case& c : cases) {
        light->SetShadows(LightShadows::Soft);
        light->SetShadowStrength(1);
        QualitySettings::SetShadows(ShadowQuality::All);
        QualitySettings::SetShadowResolution(engine::ShadowResolution::Medium);
        caster->SetShadowCastingMode(ShadowCastingMode::On);
        wall->SetReceiveShadows(true);
        caster->gameObject()->GetComponent<engine::MeshFilter>()->SetPrimitive("Cube");
        c.set();
        Frame();
        const auto f = Read();
        EXPECT_NEAR(f.At(shadowX, y)[1], c.shadowed, 3) << c.what;
        EXPECT_NEAR(f.At(litX, y)[1], 255, 3) << c.what << ": the lit part of the wall";
        EXPECT_NEAR(f.At(W / 2, y)[0], 255, 3) << c.what << ": the cube itself";
        EXPECT_NEAR(f.At(W / 2, y)[1], 0, 3) << c.what << ": the cube itself";
    }
}

// A round built-in shape that covers few map texels casts through a coarser mesh of the same
// shape; a large one, a cube or a mesh of the game's own casts through itself.
TEST_F(ShadowTest, SmallRoundCastersCastThroughACoarseStandInAndLargeOnesThroughThemselves) {
    MakeScene();
    auto* ball = MakeCube({1, 0, 7}, MakeMaterial(Color::red()));
    ball->gameObject()->GetComponent<engine::MeshFilter>()->SetPrimitive("Sphere");
    auto handlesNotDrawn = [&] {
        std::vector<uint32_t> out;
        for (uint32_t h : Null().lastShadowCasters())
            if (std::find(Null().lastDraws().begin(), Null().lastDraws().end(), h) ==
                Null().lastDraws().end())
                out.push_back(h);
        return out;
    };
    struct Case {
        const char* shape;
        float scale;
        bool coarse;
    };
    for (const Case& c :
         {Case{"Sphere", 0.2f, true}, Case{"Capsule", 0.2f, true}, Case{"Cylinder", 0.2f, true},
          Case{"Sphere", 10, false}, Case{"Cube", 0.2f, false}}) {
        ball->gameObject()->GetComponent<engine::MeshFilter>()->SetPrimitive(c.shape);
        ball->transform()->SetLocalScale({c.scale, c.scale, c.scale});
        Frame();
        ASSERT_EQ(Null().lastShadowCasters().size(), 3u) << c.shape << " " << c.scale;
        EXPECT_EQ(handlesNotDrawn().size(), c.coarse ? 1u : 0u) << c.shape << " " << c.scale;
    }
    EXPECT_EQ(engine::Primitives::CoarseCaster(nullptr), nullptr);
    engine::Mesh own;
    EXPECT_EQ(engine::Primitives::CoarseCaster(&own), nullptr);
    // The stand-in is the same shape: as tall and as wide, with fewer sides.
    const engine::Mesh* capsule = engine::Primitives::Shared(engine::PrimitiveType::Capsule);
    const engine::Mesh* coarse = engine::Primitives::CoarseCaster(capsule);
    ASSERT_NE(coarse, nullptr);
    EXPECT_LT(coarse->triangles.size() * 3, capsule->triangles.size());
    auto size = [](const engine::Mesh& m) {
        Vector3 lo = m.vertices[0], hi = m.vertices[0];
        for (const Vector3& v : m.vertices) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
        return hi - lo;
    };
    EXPECT_NEAR(size(*coarse).x, size(*capsule).x, 1e-4f);
    EXPECT_NEAR(size(*coarse).y, size(*capsule).y, 1e-4f);
}

// The casters of one mesh go to the GPU in batches: the cube's shadow still falls when it comes
// after a full batch of cubes (behind the wall, shadowing nothing seen).
TEST_F(ShadowTest, CastersBeyondTheFirstBatchOfAMeshStillCast) {
    REQUIRE_OFFSCREEN();
    for (int i = 0; i < 40; ++i)
        MakeCube({static_cast<float>(i % 8) - 4, static_cast<float>(i / 8) - 2, 14},
                 MakeMaterial(Color::red()));
    MakeScene();
    Frame();
    EXPECT_EQ(engine::RenderWorld::backend()->shadowDrawCallsLastFrame(), 2) << "42 cubes in batches of 32";
    const auto f = Read();
    EXPECT_NEAR(f.At(W / 2 + 13, H / 2)[1], 51, 3);
    EXPECT_NEAR(f.At(W / 2 - 20, H / 2)[1], 255, 3);
}

TEST_F(ShadowTest, ShadowsDrawOnGlesToo) {
    // A machine that cannot provide a GLES context skips the test with the reason rather than
    // failing it.
    if (!Offscreen(engine::EglContext::Api::GlesOnly)) GTEST_SKIP() << m_skipReason;
    MakeScene();
    Frame();
    const auto f = Read();
    // The same spots and values as the soft-shadow case above, so both APIs must agree to within 3
    // grey levels.
    EXPECT_NEAR(f.At(W / 2 + 13, H / 2)[1], 51, 3);
    EXPECT_NEAR(f.At(W / 2 - 20, H / 2)[1], 255, 3);
}

}  // namespace
}  // namespace enginetest
