// The effects renderers without pixels: particle simulation, the track ribbon's mesh, and how
// content authors them.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrackRibbon.h"
#include "engine/scene/Instantiate.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"

namespace enginetest {
namespace {

using engine::Vector3;
using ::testing::HasSubstr;

// Drives particle systems, track ribbons, lines and sprites through their public calls and checks
// counts, positions, mesh data and logged errors. Simulated time comes from Frame and Frames at 60
// frames a second, so expected particle counts are rate times seconds. One group of tests sets
// components up in code; another reads them from JSON through ContentLoader or Resources, and
// expects bad values to be reported by file and field. Tests about refusals collect messages in an
// ErrorLog, which has to exist before the calls it is to witness.
class EffectsTest : public RenderTest {
protected:
    // Builds a system whose count is easy to predict: at 10 per second and a lifetime of 100 s
    // nothing dies during a test, so one second of frames gives 10 particles. The object is
    // inactive while the setters run, because seed and play-on-awake have to be in place when
    // SetActive(true) wakes it.
    engine::ParticleSystem* MakeParticles(uint32_t seed, bool playOnAwake = true) {
        engine::GameObject* o = engine::GameObject::Create("Particles");
        o->SetActive(false);  // settings before Awake, as content gives them
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->SetSeed(seed);
        ps->SetPlayOnAwake(playOnAwake);
        ps->SetEmissionRate(10);
        ps->SetStartLifetime(100);
        o->SetActive(true);
        return ps;
    }
};

TEST_F(EffectsTest, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
    auto* a = MakeParticles(7);
    auto* b = MakeParticles(7);
    auto* c = MakeParticles(8);
    // 60 frames are one second, so each system emits 10 particles at the helper's rate.
    Frames(60);
    ASSERT_EQ(a->particleCount(), 10);
    ASSERT_EQ(b->particleCount(), a->particleCount());
    // One differing position is enough: two seeds need not disagree on every particle, but they
    // must not give the same whole sequence.
    bool anyDiffers = false;
    for (int i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position) << i;
        anyDiffers = anyDiffers || !(a->particles()[i].position == c->particles()[i].position);
    }
    EXPECT_TRUE(anyDiffers);
}

TEST_F(EffectsTest, ParticlesLeaveInsideTheConeAtTheStartSpeed) {
    // Play on awake is off so that no particle is born before the transform, cone and speed are
    // set. Particles emitted earlier would carry the default values and fail the checks below.
    auto* ps = MakeParticles(3, false);
    ps->transform()->SetPosition({1, 2, 3});
    ps->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));  // forward is +x
    ps->SetConeAngle(30);
    ps->SetConeRadius(0.5f);
    ps->SetStartSpeed(4);
    // 1000 per second over the 0.1 s step is about 100 births, well above the 50 asserted, so the
    // loop has a real sample to check.
    ps->SetEmissionRate(1000);
    ps->Play();
    ps->Simulate(0.1f);
    ASSERT_GT(ps->particleCount(), 50);
    for (const auto& p : ps->particles()) {
        // The speed still equals the start speed after ageing, so nothing accelerates or slows a
        // particle in flight.
        EXPECT_NEAR(p.velocity.magnitude(), 4.0f, 1e-3f);
        const Vector3 dir = p.velocity.normalized();
        // Forward is +x, so the x part of a unit direction is the cosine of its angle to the
        // cone's axis. The limit is cos 30°, about 0.866, which makes the cone angle a half angle
        // measured from the axis.
        EXPECT_GE(dir.x, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f);
        // Born on the disc through the object, then moved along its velocity.
        const Vector3 born = p.position - p.velocity * p.age;
        // The disc stands across the forward axis, so birth points share the object's x. A
        // particle aged 0.05 s has travelled 0.2 units at speed 4, and subtracting that brings it
        // back to the disc.
        EXPECT_NEAR(born.x, 1.0f, 1e-3f);
        EXPECT_LE(std::hypot(born.y - 2.0f, born.z - 3.0f), 0.5f + 1e-3f);
    }
}

TEST_F(EffectsTest, PlayStopClearAndTheLifetime) {
    auto* idle = MakeParticles(1, false);
    Frames(30);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(idle->particleCount(), 0);

    auto* ps = MakeParticles(1);
    // Set after Awake but before the first frame, so it already applies to the first particle
    // born.
    ps->SetStartLifetime(0.5f);
    EXPECT_TRUE(ps->isPlaying());
    Frames(24);  // 0.4 s at 10 per second
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(60);  // steady: born as fast as they die
    // A lifetime of 0.5 s at 10 per second holds 0.5 * 10 = 5 particles alive at once.
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Stop ends emission but leaves living particles to run out: 0.1 s later some remain, and
    // after 30 more frames, 0.6 s in total, even the youngest has passed its 0.5 s.
    Frames(6);
    EXPECT_GT(ps->particleCount(), 0);
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Frames(30);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "Clear removes particles, emission goes on";

    // Two seconds at 10 per second would give 20 births, and the long lifetime rules out deaths,
    // so the count of 3 comes from the cap alone.
    ps->SetMaxParticles(3);
    ps->SetStartLifetime(100);
    Frames(120);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(EffectsTest, ParticlesRunInScaledTime) {
    auto* ps = MakeParticles(1);
    // The time scale is global, not a setting of the system. At 0 the frames still run but game
    // time stands still, so nothing is emitted.
    engine::Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    engine::Time::SetTimeScale(2);
    Frames(30);  // half a second of frames, a whole second of game time
    EXPECT_EQ(ps->particleCount(), 10);
    // Put back to normal speed, because the value is static and would otherwise change the timing
    // of whatever runs next in the process.
    engine::Time::SetTimeScale(1);
}

TEST_F(EffectsTest, ParticlesAreDrawnInOneTransparentCallAndNotWhenNoneLive) {
    MakeCamera();
    auto* ps = MakeParticles(1, false);
    ps->transform()->SetPosition({0, 0, 5});
    ps->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));  // toward the camera: oldest nearest
    Frame();
    // The system exists but has not played, and an empty system must not cost a draw call.
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
    ps->Play();
    Frames(30);
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1);
    // Called directly to see its return value: true means that there was something to draw.
    EXPECT_TRUE(ps->DrawTransparent(*ps->sharedMaterial()));
    // Drawn far to near from the camera (at the origin, looking along +z).
    ASSERT_GT(ps->particleCount(), 2);
    // The order is read from particles() itself, so sorting for drawing rearranges that list.
    // Birth order would be the wrong way round here: the oldest particles have flown furthest
    // toward the camera and are nearest, while blending needs the far ones first.
    for (int i = 1; i < ps->particleCount(); ++i)
        EXPECT_GE(ps->particles()[i - 1].position.z, ps->particles()[i].position.z) << i;
    // Far away particles are culled by their own world box.
    ps->Clear();
    ps->transform()->SetPosition({0, 0, -50});
    Frames(3);
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
}

// A refused value leaves the previous one in place and logs one error. The expected values are
// therefore either what MakeParticles set (100 and 10) or the component's defaults.
TEST_F(EffectsTest, SettersRefuseBadValuesAndKeepTheOldOnes) {
    ErrorLog log;
    auto* ps = MakeParticles(1);
    ps->SetStartLifetime(0);
    ps->SetEmissionRate(-1);
    ps->SetConeAngle(100);
    ps->SetMaxParticles(0);
    // NaN compares false with everything, so a plain "below 0" test would let it through.
    ps->SetStartSize(NAN);
    EXPECT_EQ(ps->startLifetime(), 100.0f);
    EXPECT_EQ(ps->emissionRate(), 10.0f);
    EXPECT_EQ(ps->coneAngle(), 25.0f);
    EXPECT_EQ(ps->maxParticles(), 1000);
    EXPECT_EQ(ps->startSize(), 1.0f);
    auto* line = engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    // One bad coordinate refuses the whole list, not just its point, which is why the count is
    // still 0 below.
    line->SetPositions({{0, 0, 0}, {1, NAN, 0}});
    line->SetStartWidth(-1);
    // Index 5 lies outside the empty list. It is reported, and the list does not grow to reach it.
    line->SetPosition(5, {0, 0, 0});
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(line->startWidth(), 1.0f);
    auto* ribbon = engine::GameObject::Create("Track")->AddComponent<engine::TrackRibbon>();
    ribbon->SetWidth(0);
    ribbon->SetSamplesPerMetre(-2);
    EXPECT_EQ(ribbon->width(), 3.0f);
    EXPECT_EQ(ribbon->samplesPerMetre(), 2.0f);
    engine::Sprite sprite;
    sprite.SetPixelsPerUnit(0);
    sprite.SetRect({0, 0, -1, 4});
    EXPECT_EQ(sprite.pixelsPerUnit(), 100.0f);
    // One error per refused call: 5 from the particles, 3 from the line, 2 from the ribbon and 2
    // from the sprite.
    EXPECT_EQ(log.errors.size(), 12u);
}

TEST_F(EffectsTest, RibbonFollowsTheSplineWithUvsAlongItsLength) {
    engine::GameObject* track = engine::GameObject::Create("Track");
    auto* spline = track->AddComponent<engine::TrackSpline>();
    spline->SetKnots({{Vector3(0, 0, 0), {}}, {Vector3(0, 0, 10), {}}});
    auto* ribbon = track->AddComponent<engine::TrackRibbon>();
    ribbon->SetSamplesPerMetre(2);
    ribbon->SetUvMetresPerRepeat(4);
    ribbon->SetWidth(2);
    // Refresh builds the mesh at once, so the checks need no frame.
    ribbon->Refresh();
    engine::Mesh* mesh = ribbon->mesh();
    ASSERT_NE(mesh, nullptr);
    // The test adds no MeshFilter; it comes with the ribbon, which hands it the mesh to be drawn.
    EXPECT_EQ(track->GetComponent<engine::MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(mesh->vertices.size(), 2u * 21u);  // 10 m at 2 per metre, both ends
    // 21 cross sections leave 20 gaps, each a quad of two triangles and so 6 indices.
    EXPECT_EQ(mesh->triangles.size(), 6u * 20u);
    EXPECT_NEAR(mesh->uv.back().y, 2.5f, 1e-4f);  // 10 m over 4 m per repeat
    // Vertices come in pairs, left then right, with u going from 0 to 1 across the track while v
    // runs along it.
    EXPECT_EQ(mesh->uv[0].x, 0.0f);
    EXPECT_EQ(mesh->uv[1].x, 1.0f);
    // The track runs along +z, so left is -x, and half of the width of 2 is 1.
    EXPECT_NEAR(mesh->vertices[0].x, -1.0f, 1e-5f);  // left of the track, looking along it
    EXPECT_NEAR(mesh->vertices[1].x, 1.0f, 1e-5f);
    std::string why;
    EXPECT_TRUE(mesh->IsValid(why)) << why;
    // Repeats so short the UVs overflow: the mesh is refused for drawing, naming them.
    ribbon->SetUvMetresPerRepeat(1e-38f);
    ribbon->Refresh();
    EXPECT_FALSE(mesh->IsValid(why));
    EXPECT_NE(why.find("UV"), std::string::npos) << why;
    // A sane value and another Refresh make the same mesh object valid again, so the pointer held
    // here stays usable across rebuilds.
    ribbon->SetUvMetresPerRepeat(4);
    ribbon->Refresh();
    EXPECT_TRUE(mesh->IsValid(why)) << why;

    // A curve: every edge point is half the width from the centre line, level with it.
    spline->SetKnots({{Vector3(0, 0, 0), {}}, {Vector3(5, 0, 5), {}}, {Vector3(0, 0, 10), {}}});
    // Read after SetKnots and before the frame, so a change in version shows that the rebuild
    // happened during the frame.
    const uint32_t version = mesh->version();
    Frame();  // picked up in the frame's late update
    EXPECT_NE(mesh->version(), version);
    const size_t sections = mesh->vertices.size() / 2;
    // The section count is the length times samples per metre, rounded up, plus one for the
    // closing end. A length of 14.2 m, for instance, would give 28.4, so 29 gaps and 30 sections.
    EXPECT_EQ(sections, static_cast<size_t>(std::ceil(spline->Length() * 2)) + 1);
    for (size_t i = 0; i < sections; ++i) {
        const Vector3 centre = (mesh->vertices[i * 2] + mesh->vertices[i * 2 + 1]) * 0.5f;
        EXPECT_NEAR((mesh->vertices[i * 2 + 1] - centre).magnitude(), 1.0f, 1e-4f);
        EXPECT_NEAR(mesh->vertices[i * 2].y, 0.0f, 1e-5f);
        // Sections are spaced evenly in the spline's 0 to 1 parameter: the first lies at t = 0 and
        // the last at exactly t = 1, so both ends of the track are covered.
        const float t = static_cast<float>(i) / static_cast<float>(sections - 1);
        EXPECT_LT((centre - spline->EvaluatePosition(t)).magnitude(), 1e-4f);
    }
    // Nothing changed: not rebuilt.
    const uint32_t steady = mesh->version();
    Frames(3);
    EXPECT_EQ(mesh->version(), steady);

    // Fewer than two knots: no track to draw.
    spline->SetKnots({{Vector3(0, 0, 0), {}}});
    Frame();
    EXPECT_EQ(ribbon->mesh(), nullptr);
    EXPECT_EQ(track->GetComponent<engine::MeshFilter>()->sharedMesh(), nullptr);
}

TEST_F(EffectsTest, AnAuthoredTrackComesUpWithItsRibbonAndDraws) {
    MakeCamera()->transform()->SetPosition({0, 5, -10});
    const std::string text = R"({"objects": [{"id": 1, "name": "Track", "components": [
        {"type": "TrackSpline", "fields": {"m_knots": [{"position": [0, 0, 0]}, {"position": [2, 0, 10]},
                                                        {"position": [0, 0, 20]}]}},
        {"type": "TrackRibbon", "fields": {"m_Width": 4, "m_SamplesPerMetre": 1}},
        {"type": "MeshRenderer", "fields": {}}]}]})";
    ErrorLog log;
    auto track = engine::ContentLoader::ReadTemplate(text, "track.json");
    ASSERT_NE(track, nullptr) << (log.errors.empty() ? "" : log.errors[0]);
    // ReadTemplate returns an owned template. Instantiate makes the live copy that runs in the
    // scene, so the later calls go to the copy.
    engine::GameObject* live = engine::Instantiate(track.get());
    // The JSON names no material, so one is given here before the frame that is expected to draw.
    live->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(MakeMaterial(engine::Color::red()));
    Frame();
    auto* ribbon = live->GetComponent<engine::TrackRibbon>();
    ASSERT_NE(ribbon->mesh(), nullptr);
    EXPECT_EQ(live->GetComponent<engine::MeshFilter>()->sharedMesh(), ribbon->mesh());
    // The centre line spans x from 0 to 2, and half the width of 4 sticks out on either side,
    // giving about 6. The tolerance allows for edges that turn with the curve.
    EXPECT_NEAR(ribbon->mesh()->bounds().size().x, 2.0f + 4.0f, 0.5f);
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(EffectsTest, ContentAuthorsTheEffectsAndBadValuesAreLoadErrorsNamingFileObjectAndField) {
    const std::string good = R"({"objects": [{"id": 1, "name": "Fx", "components": [
        {"type": "ParticleSystem", "fields": {"m_EmissionRate": 40, "m_StartLifetime": 2, "m_StartSpeed": 3,
            "m_StartSize": 0.25, "m_StartColor": "#FF8000", "m_ConeAngle": 15, "m_ConeRadius": 0.1,
            "m_MaxParticles": 200, "m_Seed": 9, "m_PlayOnAwake": false}},
        {"type": "LineRenderer", "fields": {"m_Positions": [[0,0,0],[1,0,0]], "m_UseWorldSpace": false,
            "m_WidthCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 0}], "m_WidthMultiplier": 0.5}},
        {"type": "TrackSpline", "fields": {}},
        {"type": "TrackRibbon", "fields": {"m_Width": 4, "m_SamplesPerMetre": 1, "m_UvMetresPerRepeat": 8}},
        {"type": "SpriteRenderer", "fields": {"m_Color": [1, 0, 0, 0.5]}}]}]})";
    ErrorLog log;
    auto fx = engine::ContentLoader::ReadTemplate(good, "fx.json");
    // A failed load prints its first logged error; the empty check keeps the message from indexing
    // an empty list.
    ASSERT_NE(fx, nullptr) << (log.errors.empty() ? "" : log.errors[0]);
    // Values are read from the template itself, without instantiating it, so they are what the
    // loader stored.
    auto* ps = fx->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(ps->emissionRate(), 40.0f);
    EXPECT_EQ(ps->maxParticles(), 200);
    EXPECT_EQ(ps->seed(), 9u);
    EXPECT_FALSE(ps->playOnAwake());
    // Hex 80 is 128, hence 128/255 for green. A six-digit colour gets an alpha of 1.
    EXPECT_EQ(ps->startColor(), engine::Color(1, 128.0f / 255.0f, 0, 1));
    auto* line = fx->GetComponent<engine::LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FALSE(line->useWorldSpace());
    // Halfway along, the curve from 1 to 0 gives 0.5, and the multiplier of 0.5 makes it 0.25.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.25f);
    EXPECT_EQ(fx->GetComponent<engine::TrackRibbon>()->width(), 4.0f);
    EXPECT_EQ(fx->GetComponent<engine::SpriteRenderer>()->color(), engine::Color(1, 0, 0, 0.5f));

    // One bad field: the component type, its fields as JSON, and a piece of the message that must
    // name the field and, in most cases, the allowed range.
    struct Case {
        const char* component;
        const char* fields;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"ParticleSystem", R"({"m_StartLifetime": 0})", "field \"m_StartLifetime\": must be above 0, got 0"},
        {"ParticleSystem", R"({"m_EmissionRate": -5})", "field \"m_EmissionRate\": must be 0 or more"},
        {"ParticleSystem", R"({"m_ConeAngle": 120})", "field \"m_ConeAngle\": must be 0 to 90 degrees"},
        {"ParticleSystem", R"({"m_MaxParticles": 0})", "field \"m_MaxParticles\": must be 1 to 100000"},
        {"ParticleSystem", R"({"m_StartColor": "red"})", "field \"m_StartColor\""},
        {"LineRenderer", R"({"m_StartWidth": -1})", "field \"m_StartWidth\": must be 0 or more"},
        {"LineRenderer", R"({"m_WidthCurve": [{"time": 0, "value": -2}]})",
         "field \"m_WidthCurve\": widths must"},
        {"TrackRibbon", R"({"m_Width": 0})", "field \"m_Width\": must be above 0"},
        {"TrackRibbon", R"({"m_SamplesPerMetre": -1})", "field \"m_SamplesPerMetre\": must be above 0"},
        {"SpriteRenderer", R"({"m_Sprite": 3})", "field \"m_Sprite\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // Cleared for each case, so that the count of 1 and errors[0] belong to this load.
        log.errors.clear();
        // The case's fields are wrapped in a minimal one-object document, so the bad field is the
        // one thing that can fail.
        const std::string text = std::string(R"({"objects": [{"id": 1, "name": "Fx", "components": [)") +
                                 R"({"type": ")" + c.component + R"(", "fields": )" + c.fields + "}]}]}";
        EXPECT_EQ(engine::ContentLoader::ReadTemplate(text, "fx.json"), nullptr);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_THAT(log.errors[0], HasSubstr("fx.json: object \"Fx\" (id 1), component"));
        EXPECT_THAT(log.errors[0], HasSubstr(c.fragment));
    }
}

TEST_F(EffectsTest, SpriteAssetsLoadThroughResourcesAndABadOneNamesItsFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's directories.
    const fs::path root = fs::temp_directory_path() / ("tessel-fx-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources" / "Sprites");
    fs::create_directories(root / "Resources" / "Textures");
    engine::Application::SetDataPath(root);
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before Load reads it.
        std::ofstream(root / "Resources/Sprites/Coin.asset.json")
            << R"({"type": "Sprite", "fields": {"m_Rect": [1, 2, 3, 4], "m_PixelsPerUnit": 16}})";
        std::ofstream(root / "Resources/Sprites/Bad.asset.json")
            << R"({"type": "Sprite", "fields": {"m_PixelsPerUnit": 0}})";
    }
    ErrorLog log;
    auto* coin = engine::Resources::Load<engine::Sprite>("Sprites/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->rect(), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(coin->pixelsPerUnit(), 16.0f);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Sprites/Bad"), nullptr);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_THAT(log.errors[0], HasSubstr("Bad.asset.json"));
    EXPECT_THAT(log.errors[0], HasSubstr("field \"m_PixelsPerUnit\": must be above 0"));
    // Assets are unloaded before the data path is reset and the directory is deleted; coin must
    // not be used after this.
    engine::Resources::UnloadAll();
    engine::Application::ResetForTests();
    fs::remove_all(root);
}

TEST_F(EffectsTest, SpriteRectIsKeptInsideItsTexture) {
    engine::Texture2D texture(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
    engine::Sprite sprite;
    // Without a texture there is nothing to cut from, so the rect is empty.
    EXPECT_EQ(sprite.TextureRect(), engine::Rect(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    EXPECT_EQ(sprite.TextureRect(), engine::Rect(0, 0, 8, 4));  // no rect: the whole texture
    sprite.SetRect({6, 1, 10, 10});
    // The width is cut to 8 - 6 = 2 and the height to 4 - 1 = 3, while the corner stays where it
    // was asked for.
    EXPECT_EQ(sprite.TextureRect(), engine::Rect(6, 1, 2, 3));
    auto* sr = engine::GameObject::Create("S")->AddComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sr->sharedMaterial(), engine::SpriteRenderer::DefaultMaterial());
    EXPECT_EQ(sr->RenderMesh(), nullptr);  // no sprite yet
    sr->SetSprite(&sprite);
    // Changed after the sprite was assigned, yet the mesh follows it: the 2 by 3 pixel rect at 2
    // pixels per unit is 1 by 1.5 units.
    sprite.SetPixelsPerUnit(2);
    ASSERT_NE(sr->RenderMesh(), nullptr);
    EXPECT_EQ(sr->RenderMesh()->bounds().size(), Vector3(1, 1.5f, 0));
}

}  // namespace
}  // namespace enginetest
