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

// Renders small scenes offscreen and compares pixels with values worked out on the CPU, then
// checks that the same fog and gradient settings can come from scene files. The pixel tests set up
// a camera and its objects, apply fog or a gradient, draw with Frame and only then call Read,
// since the pixels belong to the last frame drawn. SkyAt and Channel supply the expected colours.
// UseSceneFolder must run before WriteScene, because it sets m_root, which also tells TearDown
// whether there are resources, a scene loader and a folder to undo.
class FogAndSkyTest : public RenderTest {
protected:
    void TearDown() override {
        RenderTest::TearDown();
        // m_root stays empty unless UseSceneFolder ran, so purely rendering tests leave the
        // engine's data path and scene loader alone. The base teardown comes first and the files
        // go last, after the resources read from them are unloaded.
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
        // ASSERT_TRUE returns from this helper only. A failure is recorded, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(engine::RenderWorld::SetLightingSettings(engine::SceneManager::GetActiveScene(), s));
    }
    // A scene folder of its own, for scene files written by the test.
    void UseSceneFolder() {
        // The process id keeps test processes running side by side out of each other's files. An
        // id can be reused, so a folder left under the same name is cleared before the new one is
        // made.
        m_root = fs::temp_directory_path() / ("tessel-fog-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Scenes");
        engine::Application::SetDataPath(m_root);
        engine::ContentLoader::InstallSceneLoader();
    }
    void WriteScene(const std::string& name, const std::string& lighting,
                    const std::string& cameraFields = "{}") {
        // Both arguments are pasted in as raw JSON, which lets a case pass something that is not
        // an object, such as "3". Empty lighting leaves the whole "lighting" key out, which is
        // different from passing "{}". The temporary stream closes at the end of the statement, so
        // the file is complete before a scene load reads it.
        std::ofstream(m_root / "Scenes" / (name + ".scene.json"))
            << R"({"objects": [{"id": 1, "name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera", "fields": )"
            << cameraFields << "}]}]" << (lighting.empty() ? "" : ", \"lighting\": " + lighting) << "}";
    }
    // The sky a pixel should show: its ray through the pixel's middle, from a camera at the origin
    // pitched down by `pitch` degrees (60 degrees of view), keyed by the sine of the ray's elevation.
    static Color SkyAt(int x, int y, float pitch, const Color& top, const Color& middle,
                       const Color& bottom) {
        const double tanHalf = std::tan(30.0 * M_PI / 180.0);
        // a and b are the ray's sideways and upward parts for one unit forward, with y counted
        // from the bottom row. Only a is scaled by W / H, as the 60 degrees are the vertical view.
        const double a = ((x + 0.5) / W * 2.0 - 1.0) * tanHalf * W / H;
        const double b = ((y + 0.5) / H * 2.0 - 1.0) * tanHalf;
        const double p = pitch * M_PI / 180.0;
        // Pitching down tilts the camera's up axis to a height of cos p and its forward axis to
        // -sin p. The ray's length does not change with pitch, so dividing by it gives the sine of
        // the elevation. Level, at the middle of the top edge: b = 0.577 and the length is 1.155,
        // so s = 0.5, half way from middle to top.
        const double up = b * std::cos(p) - std::sin(p);
        const double s = up / std::sqrt(a * a + b * b + 1.0);
        return s >= 0 ? Color::Lerp(middle, top, static_cast<float>(s))
                      : Color::Lerp(middle, bottom, static_cast<float>(-s));
    }
    fs::path m_root;
};

int Channel(float v) {
    // Rounds to the nearest step and does not clamp, so callers pass 0 to 1. For example 0.5 gives
    // 127.5, which lround takes to 128.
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
    // Linear visibility is (end - distance) / (end - start) held to 0..1: at 6 it is (10 - 6) / 8
    // = 0.5, at 4 it is 0.75. Exponential is exp(-density * distance), here exp(-0.6), about 0.55.
    // The squared form squares that product first: exp(-0.36), about 0.70.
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
        // The cube is one unit deep, so its centre sits half a unit beyond the near face that the
        // centre pixel sees.
        cube->transform()->SetPosition({0, 0, c.distance + 0.5f});
        Frame();
        const Pixels f = Read();
        const Color surface = c.lit ? ambient : Color::white();
        const auto px = f.At(W / 2, H / 2);
        const float v = c.visibility;
        EXPECT_NEAR(px[0], Channel(fog.r * (1 - v) + surface.r * v), 3);
        // On the white surface red fog leaves the red channel at 255 whatever the visibility, so
        // green and blue carry the proof there: half way, both should read 128.
        EXPECT_NEAR(px[1], Channel(fog.g * (1 - v) + surface.g * v), 3);
        EXPECT_NEAR(px[2], Channel(fog.b * (1 - v) + surface.b * v), 3);
        // The fog is pure red over a black background, so any fog reaching the background would
        // show in this channel. Even in the nearest case the cube does not cover the corner: it
        // reaches 0.5 from the centre where the view reaches 0.87.
        EXPECT_EQ(f.At(1, 1)[0], 0) << "the background is not fogged";
    }
    // Fog off again: the surface in its own colour at any distance.
    engine::RenderWorld::SetLightingSettings(engine::SceneManager::GetActiveScene(), LightingSettings{});
    // The last case left the lit material on and the cube 6 units away, where the earlier fog
    // would have shown. Green at 255 is the telling value, since red would be full either way.
    cube->SetSharedMaterial(unlit);
    Frame();
    const auto px = Read().At(W / 2, H / 2);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
}

TEST_F(FogAndSkyTest, TheGradientSkyFollowsTheDirectionOfViewWithItsMiddleColourOnTheHorizon) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(0, 0, 0, 1));
    camera->SetClearFlags(engine::CameraClearFlags::Gradient);
    const Color top(1, 0, 0, 1), middle(0, 1, 0, 1), bottom(0, 0, 1, 1);
    camera->SetBackgroundGradient({top, middle, bottom});
    const struct {
        const char* what;
        float pitch;  // degrees down
    } cases[] = {
        {"level", 0}, {"looking down", 20}, {"looking up", -35}, {"straight down", 90}, {"straight up", -90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform()->SetEulerAngles({c.pitch, 0, 0});
        // Pins the sign that SkyAt relies on: a positive pitch looks down. Were it reversed, every
        // sky comparison below would fail for a reason unrelated to the gradient.
        ASSERT_NEAR(camera->transform()->forward().y, -std::sin(c.pitch * M_PI / 180.0), 1e-5);
        Frame();
        const Pixels f = Read();
        // A sparse grid is enough for a smooth gradient, and the assertions stop the test at the
        // first wrong pixel instead of reporting one failure per sample.
        for (int y = 0; y < H; y += 5) {
            for (int x = 0; x < W; x += 7) {
                const Color want = SkyAt(x, y, c.pitch, top, middle, bottom);
                const auto px = f.At(x, y);
                ASSERT_NEAR(px[0], Channel(want.r), 3) << x << ", " << y;
                ASSERT_NEAR(px[1], Channel(want.g), 3) << x << ", " << y;
                ASSERT_NEAR(px[2], Channel(want.b), 3) << x << ", " << y;
            }
        }
        // The plain readings: where the horizon is in view it is the middle colour, level across.
        const float horizon = 0.5f + 0.5f * std::tan(c.pitch * static_cast<float>(M_PI) / 180.0f) /
                                         std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);
        // The horizon is a fraction of the image height from the bottom: 0.5 when level and about
        // 0.82 at 20 degrees down. At 35 degrees up it is about -0.11, and straight up or down
        // lies far outside 0..1, so those views skip these readings.
        if (horizon > 0 && horizon < 1) {
            const int row = static_cast<int>(horizon * H);
            for (int x : {0, W / 2, W - 1})
                EXPECT_GT(f.At(x, row)[1], 240) << "green on the horizon at " << x;
            // At 20 degrees down the top row looks only about 10 degrees above the horizon, so its
            // red is near 44 against almost none on the horizon. The margin of 40 leaves little
            // room for a larger pitch.
            EXPECT_GT(f.At(W / 2, H - 1)[0], f.At(W / 2, row)[0] + 40) << "redder above";
            EXPECT_GT(f.At(W / 2, 0)[2], f.At(W / 2, row)[2] + 40) << "bluer below";
        }
    }
    camera->transform()->SetEulerAngles({-90, 0, 0});
    Frame();
    EXPECT_GT(Read().At(W / 2, H / 2)[0], 250) << "the top colour straight up";
    camera->transform()->SetEulerAngles({90, 0, 0});
    Frame();
    EXPECT_GT(Read().At(W / 2, H / 2)[2], 250) << "the bottom colour straight down";

    // Two colours meet half way on the horizon; the scene draws over the sky with its depth intact.
    camera->transform()->SetEulerAngles({0, 0, 0});
    // With two colours the implied middle is their average, (0.5, 0, 0.5), which reads as 128, 0,
    // 128. The green middle of the earlier gradient must be gone.
    camera->SetBackgroundGradient({top, bottom});
    MakeCube({0, 0, 5}, MakeMaterial(Color(1, 1, 1, 1)));
    Frame();
    Pixels f = Read();
    const auto horizon = f.At(1, H / 2);
    EXPECT_NEAR(horizon[0], 128, 6);
    EXPECT_NEAR(horizon[2], 128, 6);
    EXPECT_LT(horizon[1], 10);
    // Neither sky colour has any green, so a full green channel can only come from the white cube.
    EXPECT_EQ(f.At(W / 2, H / 2)[1], 255) << "the cube is drawn in front of the sky";

    // No colours: the background colour, as a solid clear.
    ErrorLog log;
    camera->SetBackgroundGradient({top});
    EXPECT_EQ(log.errors.size(), 1u) << "one colour is no gradient";
    // The gradient is emptied explicitly, so the solid colour below does not depend on what the
    // refused single colour left behind. The clear flags still say Gradient.
    camera->SetBackgroundGradient({});
    camera->SetBackgroundColor(Color(0, 1, 1, 1));
    Frame();
    EXPECT_EQ(Read().At(1, 1), (std::array<int, 4>{0, 255, 255, 255}));
}

// Ground that runs out to the horizon fully fogged meets a sky of its own colour there: the rows
// either side of the horizon are one colour, from a camera looking down as the runner's does.
TEST_F(FogAndSkyTest, FogOfTheHorizonColourMeetsTheSkyWithNoEdge) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(0, 0, 0, 1));
    camera->SetClearFlags(engine::CameraClearFlags::Gradient);
    const Color top(0.2f, 0.3f, 0.8f, 1), horizon(0.75f, 0.85f, 0.95f, 1), below(0.3f, 0.3f, 0.3f, 1);
    camera->SetBackgroundGradient({top, horizon, below});
    // The ground runs from z = 0 to 4000, so the far plane has to lie beyond that or the ground
    // would be cut off short of the horizon.
    camera->SetFarClipPlane(5000);
    camera->transform()->SetPosition({0, 1, 0});
    camera->transform()->SetEulerAngles({12, 0, 0});
    SetFog(FogMode::Linear, horizon, 5, 30, 0);
    engine::MeshRenderer* ground = MakeCube({0, -0.5f, 2000}, MakeMaterial(Color(0.2f, 0.6f, 0.2f, 1)));
    ground->transform()->SetLocalScale({4000, 1, 4000});
    Frame();
    const Pixels f = Read();
    // tan 12° / tan 30° is about 0.37, which puts the horizon about 0.68 of the way up the image.
    // The two assertions below keep the rows sampled around it inside the frame.
    const int row = static_cast<int>((0.5f + 0.5f * std::tan(12.0f * static_cast<float>(M_PI) / 180.0f) /
                                                 std::tan(30.0f * static_cast<float>(M_PI) / 180.0f)) *
                                     H);
    ASSERT_GT(row, 2);
    ASSERT_LT(row, H - 3);
    // The bottom row looks 42 degrees down from a height of 1 and meets the ground about 1.5 units
    // away, well before the fog starts at 5.
    EXPECT_NEAR(f.At(W / 2, 0)[1], Channel(0.6f), 3) << "the near ground in its own colour";
    // Two rows either side of the horizon: the ground fully fogged below, the sky just above.
    for (int x : {0, W / 2, W - 1}) {
        // Fog is complete from 30 units on, which is ground seen less than about 2 degrees under
        // the horizon. The two lower rows have to fall within that band to match the sky.
        for (int y = row - 2; y <= row + 2; ++y) {
            const auto px = f.At(x, y);
            EXPECT_NEAR(px[0], Channel(horizon.r), 4) << x << ", " << y;
            EXPECT_NEAR(px[1], Channel(horizon.g), 4) << x << ", " << y;
            EXPECT_NEAR(px[2], Channel(horizon.b), 4) << x << ", " << y;
        }
    }
    EXPECT_LT(f.At(W / 2, H - 1)[0], Channel(horizon.r) - 10) << "the sky deepens above";
}

TEST_F(FogAndSkyTest, ParticlesAreSoftRoundDots) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    engine::GameObject* o = engine::GameObject::Create("Dot");
    o->transform()->SetPosition({0, 0, 4});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    // Stopping first gives a known start. No speed and no cone radius keep the particle at the
    // emitter, the lifetime outlasts the test, and one per second over 1.5 seconds yields exactly
    // one.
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
    // An offset of 0.8 of the half size on both axes is 1.13 half sizes from the centre: outside
    // the circle, yet still inside the sprite's square.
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
    // Each row has one fault, and the error must name the narrowest thing to blame: the field or
    // unknown key where there is one, but the whole "lighting" section when start and end disagree
    // or the value is not an object. The last row leaves lighting out, so only the camera can
    // fail.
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
        // A fresh name per case, Bad0 and onwards, ties the file name in the error to this case
        // and not to an earlier one.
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
