// Scene fog and the camera's background gradient: real pixels, and the settings read from scene files.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/render/LightingSettings.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::FogMode;
using engine::LightingSettings;
using engine::Vector3;

class FogAndSkyTest : public RenderTest {
protected:
    void TearDown() override {
        RenderTest::TearDown();
        if (!m_root.empty()) {
            engine::Resources::UnloadAll();
            engine::SceneManager::SetSceneLoader(nullptr);
            engine::Application::ResetForTests();
            fs::remove_all(m_root);
        }
    }
    static void SetFog(FogMode mode, const Color& color, float start, float end, float density) {
        LightingSettings s;
        s.m_Fog = true;
        s.m_FogMode = mode;
        s.m_FogColor = color;
        s.m_FogStartDistance = start;
        s.m_FogEndDistance = end;
        s.m_FogDensity = density;
        ASSERT_TRUE(engine::RenderWorld::SetLightingSettings(engine::SceneManager::GetActiveScene(), s));
    }
    // A scene folder of its own, for scene files written by the test.
    void UseSceneFolder() {
        m_root = fs::temp_directory_path() / ("tessel-fog-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Scenes");
        engine::Application::SetDataPath(m_root);
        engine::ContentLoader::InstallSceneLoader();
    }
    void WriteScene(const std::string& name, const std::string& lighting,
                    const std::string& cameraFields = "{}") {
        std::ofstream(m_root / "Scenes" / (name + ".scene.json"))
            << R"({"objects": [{"id": 1, "name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera", "fields": )"
            << cameraFields << "}]}]" << (lighting.empty() ? "" : ", \"lighting\": " + lighting) << "}";
    }
    fs::path m_root;
};

int Channel(float v) {
    return static_cast<int>(std::lround(v * 255.0f));
}

TEST_F(FogAndSkyTest, FogFadesLitAndUnlitSurfacesByDistance) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    engine::Material* unlit = MakeMaterial(Color::white());
    engine::Material* lit = MakeMaterial(Color::white(), engine::ShaderKind::Lit);
    engine::MeshRenderer* cube = MakeCube({0, 0, 0}, unlit);
    const Color fog(1, 0, 0, 1);
    const Color ambient = engine::RenderWorld::ambientLight();  // no light: a lit face shows this
    struct Case {
        const char* what;
        FogMode mode;
        float start, end, density;
        bool lit;
        float distance;    // to the cube's near face, straight ahead
        float visibility;  // of the surface's own colour
    };
    const Case cases[] = {
        {"linear, before it starts", FogMode::Linear, 2, 10, 0, false, 1.5f, 1.0f},
        {"linear, half way", FogMode::Linear, 2, 10, 0, false, 6, 0.5f},
        {"linear, past its end", FogMode::Linear, 2, 10, 0, false, 14, 0.0f},
        {"linear on a lit surface", FogMode::Linear, 2, 10, 0, true, 4, 0.75f},
        {"exponential", FogMode::Exponential, 0, 1, 0.1f, false, 6, std::exp(-0.6f)},
        {"exponential squared", FogMode::ExponentialSquared, 0, 1, 0.1f, true, 6, std::exp(-0.36f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFog(c.mode, fog, c.start, c.end, c.density);
        cube->SetSharedMaterial(c.lit ? lit : unlit);
        cube->transform()->SetPosition({0, 0, c.distance + 0.5f});
        Frame();
        const Pixels f = Read();
        const Color surface = c.lit ? ambient : Color::white();
        const auto px = f.At(W / 2, H / 2);
        const float v = c.visibility;
        EXPECT_NEAR(px[0], Channel(fog.r * (1 - v) + surface.r * v), 3);
        EXPECT_NEAR(px[1], Channel(fog.g * (1 - v) + surface.g * v), 3);
        EXPECT_NEAR(px[2], Channel(fog.b * (1 - v) + surface.b * v), 3);
        EXPECT_EQ(f.At(1, 1)[0], 0) << "the background is not fogged";
    }
    // Fog off again: the surface in its own colour at any distance.
    engine::RenderWorld::SetLightingSettings(engine::SceneManager::GetActiveScene(), LightingSettings{});
    cube->SetSharedMaterial(unlit);
    Frame();
    const auto px = Read().At(W / 2, H / 2);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
}

TEST_F(FogAndSkyTest, AGradientBackgroundFillsTheViewTopToBottomBehindTheScene) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(0, 0, 0, 1));
    camera->SetClearFlags(engine::CameraClearFlags::Gradient);
    const Color top(1, 0, 0, 1), middle(0, 1, 0, 1), bottom(0, 0, 1, 1);
    // Rows are read bottom first; the view's height in rows is H.
    auto row = [](float height) { return static_cast<int>(height * (H - 1)); };

    camera->SetBackgroundGradient({top, middle, bottom});
    Frame();
    Pixels f = Read();
    EXPECT_TRUE(f.At(W / 2, row(1))[0] > 245 && f.At(W / 2, row(1))[2] < 10) << "red at the top";
    EXPECT_TRUE(f.At(W / 2, row(0.5f))[1] > 245) << "green half way";
    EXPECT_TRUE(f.At(W / 2, row(0))[2] > 245 && f.At(W / 2, row(0))[0] < 10) << "blue at the bottom";
    const auto quarter = f.At(3, row(0.75f));
    EXPECT_NEAR(quarter[0], 128, 6) << "between green and red three quarters up";
    EXPECT_NEAR(quarter[1], 128, 6);
    EXPECT_EQ(f.At(0, row(0.25f)), f.At(W - 1, row(0.25f))) << "level across";

    // Two colours blend straight from top to bottom; the scene draws over it with its depth intact.
    camera->SetBackgroundGradient({top, bottom});
    MakeCube({0, 0, 5}, MakeMaterial(Color(1, 1, 1, 1)));
    Frame();
    f = Read();
    const auto half = f.At(1, row(0.5f));
    EXPECT_NEAR(half[0], 128, 6);
    EXPECT_NEAR(half[2], 128, 6);
    EXPECT_LT(half[1], 10);
    EXPECT_EQ(f.At(W / 2, H / 2)[1], 255) << "the cube is drawn in front of the sky";

    // No colours: the background colour, as a solid clear.
    ErrorLog log;
    camera->SetBackgroundGradient({top});
    EXPECT_EQ(log.errors.size(), 1u) << "one colour is no gradient";
    camera->SetBackgroundGradient({});
    camera->SetBackgroundColor(Color(0, 1, 1, 1));
    Frame();
    EXPECT_EQ(Read().At(1, 1), (std::array<int, 4>{0, 255, 255, 255}));
}

TEST_F(FogAndSkyTest, ParticlesAreSoftRoundDots) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    engine::GameObject* o = engine::GameObject::Create("Dot");
    o->transform()->SetPosition({0, 0, 4});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->SetPlayOnAwake(false);
    ps->Stop();
    ps->SetStartSpeed(0);
    ps->SetConeRadius(0);
    ps->SetStartSize(2.5f);
    ps->SetStartLifetime(100);
    ps->SetEmissionRate(1);
    ps->Play();
    ps->Simulate(1.5f);  // one particle, in the middle of the view
    ASSERT_EQ(ps->particleCount(), 1);
    Frame(0);
    const Pixels f = Read();
    const int cx = W / 2, cy = H / 2;
    const int centre = f.At(cx, cy)[0];
    EXPECT_GT(centre, 230) << "opaque in the middle";
    // The sprite is about 2.5 / (2 * 4 * tan 30°) of the view's height across; its corners, inside
    // the square but outside the circle, are clear, and brightness falls off smoothly from the middle.
    const int half = static_cast<int>(2.5f / (2 * 4 * std::tan(30.0f * 3.14159265f / 180.0f)) * H / 2);
    const int corner = static_cast<int>(half * 0.8f);
    EXPECT_LT(f.At(cx + corner, cy + corner)[0], 5) << "no square corners";
    const int mid = f.At(cx + half / 2, cy)[0];
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, centre - 40) << "soft, not a flat disc";
    EXPECT_EQ(ps->DrawTexture(*ps->sharedMaterials()[0]), engine::ParticleSystem::SoftCircle());
}

TEST_F(FogAndSkyTest, SceneFilesGiveTheirLightingAndGradient) {
    UseSceneFolder();
    WriteScene("Foggy",
               R"({"m_Fog": true, "m_FogMode": "ExponentialSquared", "m_FogColor": "#C0D0E0",
                   "m_FogDensity": 0.02})",
               R"({"m_ClearFlags": "Gradient", "m_BackgroundGradient": ["#101080", "#8080C0", "#E0E0F0"]})");
    WriteScene("Clear", "");
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Foggy"));
    EXPECT_TRUE(log.errors.empty());
    const LightingSettings& s = engine::RenderWorld::lightingSettings();
    EXPECT_TRUE(s.m_Fog);
    EXPECT_EQ(s.m_FogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(s.m_FogDensity, 0.02f);
    EXPECT_EQ(s.m_FogColor, *Color::FromHex("#C0D0E0"));
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->clearFlags(), engine::CameraClearFlags::Gradient);
    EXPECT_EQ(engine::Camera::main()->backgroundGradient().size(), 3u);
    // The next scene without settings has no fog.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Clear"));
    EXPECT_FALSE(engine::RenderWorld::lightingSettings().m_Fog);

    struct Case {
        const char* lighting;
        const char* camera;
        const char* names;  // in the error
    };
    const Case cases[] = {
        {R"({"m_FogMode": "Thick"})", "{}", "m_FogMode"},
        {R"({"m_FogDensity": -1})", "{}", "m_FogDensity"},
        {R"({"m_FogStartDistance": 20, "m_FogEndDistance": 10})", "{}", "lighting"},
        {R"({"m_Fgo": true})", "{}", "m_Fgo"},
        {"3", "{}", "lighting"},
        {"", R"({"m_BackgroundGradient": ["#FFFFFF"]})", "m_BackgroundGradient"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Bad" + std::to_string(n++);
        WriteScene(name, c.lighting, c.camera);
        ErrorLog bad;
        EXPECT_FALSE(engine::SceneManager::LoadScene(name)) << c.lighting << c.camera;
        ASSERT_FALSE(bad.errors.empty()) << c.lighting << c.camera;
        for (const std::string& part : {name + ".scene.json", std::string(c.names)})
            EXPECT_NE(bad.errors[0].find(part), std::string::npos) << part << " not in: " << bad.errors[0];
    }
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Clear") << "a bad scene changes nothing";
}

}  // namespace
}  // namespace enginetest
