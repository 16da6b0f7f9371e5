// Real pixels for the effects renderers: particles, lines, the track ribbon and sprites.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrackRibbon.h"
#include "engine/spline/TrackSpline.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Vector3;

// Alpha, the fourth value, is not compared.
bool IsColor(const std::array<int, 4>& px, int r, int g, int b, int tolerance = 2) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
           std::abs(px[2] - b) <= tolerance;
}

class EffectsPixelTest : public RenderTest {
protected:
    // Pixels of one world unit at distance d straight ahead (60 degree vertical view).
    static float PixelsPerUnit(float d) {
        // Half the view's height at distance d is d * tan(30°), so H pixels cover 2 * d * tan(30°)
        // units: about 5.77 units at d = 5 and 11.55 at d = 10.
        return static_cast<float>(H) / (2.0f * d * std::tan(30.0f * 3.14159265f / 180.0f));
    }

    int CountRed(const Pixels& f) const {
        int n = 0;
        // Looks at the red channel alone and needs more than half, so the blue background never
        // counts.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += f.At(x, y)[0] > 128 ? 1 : 0;
        return n;
    }
    // Rows of column x that are red.
    int RedRowsInColumn(const Pixels& f, int x) const {
        int n = 0;
        for (int y = 0; y < H; ++y) n += IsColor(f.At(x, y), 255, 0, 0, 8) ? 1 : 0;
        return n;
    }
};

TEST_F(EffectsPixelTest, PlayingParticlesShowAndAfterStopAndTheirLifetimeNoneRemain) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    engine::GameObject* o = engine::GameObject::Create("Sparks");
    o->transform()->SetPosition({0, 0, 5});
    auto* ps = o->AddComponent<engine::ParticleSystem>();  // plays on awake
    ps->SetStartColor(Color::red());
    ps->SetStartSpeed(0.2f);
    ps->SetConeAngle(10);
    ps->SetConeRadius(0.2f);
    ps->SetStartSize(0.5f);
    ps->SetStartLifetime(0.5f);
    ps->SetEmissionRate(30);
    ASSERT_TRUE(ps->isPlaying());
    // Emission takes time, so several frames pass before any particle is expected.
    Frames(12);
    EXPECT_GT(ps->particleCount(), 0);
    auto f = Read();
    EXPECT_GT(CountRed(f), 20);
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 255, 0, 0, 8));
    EXPECT_TRUE(IsColor(f.At(0, 0), 0, 0, 255));

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Few enough frames that the youngest particles have not reached the end of their 0.5 s.
    Frames(3);
    EXPECT_GT(CountRed(Read()), 0) << "particles alive at Stop live out their lifetime";
    Frames(30);  // past the lifetime
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(CountRed(Read()), 0);
    // A system without particles must not submit an empty draw.
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
}

TEST_F(EffectsPixelTest, ParticlesBlendOverWhatIsBehindThem) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    engine::GameObject* o = engine::GameObject::Create("Smoke");
    o->transform()->SetPosition({0, 0, 5});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->SetStartColor(Color(1, 0, 0, 0.5f));
    // No speed and no radius keep the particle on the object's position, so its quad covers the
    // middle pixel.
    ps->SetStartSpeed(0);
    ps->SetConeRadius(0);
    ps->SetStartSize(2);
    // The high rate makes sure that a particle appears within the two frames; the maximum below
    // keeps it at one.
    ps->SetEmissionRate(1000);
    ps->SetMaxParticles(1);  // exactly one quad, so one layer of blending
    Frames(2);
    ASSERT_EQ(ps->particleCount(), 1);
    // Half red over blue is 0.5 * 255 = 127.5 in both the red and the blue channel.
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 128, 0, 128, 3));
}

TEST_F(EffectsPixelTest, LineOfWidthWPaintsABandOfThatManyPixels) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    engine::GameObject* o = engine::GameObject::Create("Line");
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(MakeMaterial(Color::red()));
    line->SetPositions({{-10, 0, 5}, {0, 0, 5}, {10, 0, 5}});
    for (float w : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(w);
        line->SetStartWidth(w);
        line->SetEndWidth(w);
        Frame();
        const auto f = Read();
        const float expected = w * PixelsPerUnit(5);
        // Checked near both ends as well as in the middle, so a band that tapers or stops short is
        // noticed. The tolerance allows for edges that cut through a pixel.
        for (int x : {4, W / 2, W - 5}) EXPECT_NEAR(RedRowsInColumn(f, x), expected, 1.5f) << "column " << x;
        EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 255, 0, 0));
        // Even the widest band reaches only 1 unit up, while the view's top edge is about 2.89
        // units up at this distance.
        EXPECT_TRUE(IsColor(f.At(W / 2, H - 1), 0, 0, 255));
    }
    // A width curve from 0 to 2: thin at the left, full at the right.
    line->SetWidthCurve(engine::AnimationCurve::Linear(0, 0, 1, 2));
    Frame();
    auto f = Read();
    const int left = RedRowsInColumn(f, 2), right = RedRowsInColumn(f, W - 3);
    EXPECT_LT(left, right);
    // The line is 20 units long from x = -10, so x = 1.85 lies at (1.85 + 10) / 20 = 0.5 + 1.85 /
    // 20 = 0.5925 of its length. The factors 2 cancel, which leaves pixels per unit times the
    // width at that place.
    EXPECT_NEAR(right, 2.0f * PixelsPerUnit(5) * line->WidthAt(0.5f + 1.85f / 20.0f) / 2.0f, 2.0f);

    // Local space: the points move with the object (drawn right to left, which must not turn
    // the strip's back to the camera).
    line->SetWidthCurve(engine::AnimationCurve());
    // The 0 to 2 curve has been replaced by an empty one, and the band is to be 1 unit wide again.
    line->SetStartWidth(1);
    line->SetEndWidth(1);
    line->SetUseWorldSpace(false);
    line->SetPositions({{10, 0, 0}, {-10, 0, 0}});
    o->transform()->SetPosition({0, 1, 5});
    Frame();
    f = Read();
    // The object's position lifts the band to y = 0.5 to 1.5, so the middle of the view, y = 0,
    // shows the background. One unit up, at the band's centre, it is red; rows count upwards.
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 0, 0, 255));
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2 + static_cast<int>(PixelsPerUnit(5))), 255, 0, 0));
}

TEST_F(EffectsPixelTest, RibbonAlongAStraightSplineCoversItsWidthSeenFromAbove) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(0, 0, 1, 1));
    camera->transform()->SetPosition({0, 10, 0});
    camera->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));  // looking down, +z up the screen
    engine::GameObject* track = engine::GameObject::Create("Track");
    auto* spline = track->AddComponent<engine::TrackSpline>();
    // The spline runs 40 units along z, far beyond the roughly 11.5 units that the view covers
    // from 10 above, so the ribbon crosses every row.
    spline->SetKnots({{Vector3(0, 0, -20), {}}, {Vector3(0, 0, 20), {}}});
    auto* ribbon = track->AddComponent<engine::TrackRibbon>();
    ribbon->SetWidth(2);
    track->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MakeMaterial(Color::red()));
    Frame();
    auto f = Read();
    // The ribbon lies 10 units below the camera, so the scale is the one for distance 10.
    const float expected = 2.0f * PixelsPerUnit(10);
    for (int y : {2, H / 2, H - 3}) {
        int red = 0;
        for (int x = 0; x < W; ++x) red += IsColor(f.At(x, y), 255, 0, 0, 8) ? 1 : 0;
        EXPECT_NEAR(red, expected, 1.5f) << "row " << y;
        EXPECT_TRUE(IsColor(f.At(W / 2, y), 255, 0, 0)) << "row " << y;
        EXPECT_TRUE(IsColor(f.At(0, y), 0, 0, 255)) << "row " << y;
    }
    // Moving the knots sideways is followed on the next frame.
    spline->SetKnots({{Vector3(3, 0, -20), {}}, {Vector3(3, 0, 20), {}}});
    Frame();
    f = Read();
    // Two units wide around x = 3, the ribbon now covers x = 2 to 4 and has left the middle.
    // Nothing but the knots was touched.
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 0, 0, 255));
    EXPECT_TRUE(IsColor(f.At(W / 2 + static_cast<int>(3 * PixelsPerUnit(10)), H / 2), 255, 0, 0));
}

TEST_F(EffectsPixelTest, SpriteTintedRedPaintsRedAndAFadeBlendsIt) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    // Four by four white pixels of four bytes each. White shows the tint unchanged, so any other
    // colour in the picture would come from elsewhere.
    engine::Texture2D texture(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    engine::Sprite sprite;
    sprite.SetTexture(&texture);
    sprite.SetPixelsPerUnit(4);  // one unit square
    engine::GameObject* o = engine::GameObject::Create("Coin");
    o->transform()->SetPosition({0, 0, 5});
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(&sprite);
    sr->SetColor(Color::red());
    Frame();
    auto f = Read();
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 255, 0, 0));
    EXPECT_TRUE(IsColor(f.At(0, 0), 0, 0, 255));
    // Four pixels at 4 per unit make 1 unit, which is one PixelsPerUnit of rows.
    EXPECT_NEAR(RedRowsInColumn(f, W / 2), PixelsPerUnit(5), 1.5f);

    sr->SetColor(Color(1, 0, 0, 0.5f));
    Frame();
    // The same half-and-half blend as for the smoke particle: 127.5 red and 127.5 blue.
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 128, 0, 128, 3));
    sr->SetColor(Color(1, 0, 0, 0));
    Frame();
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 0, 0, 255));
}

TEST_F(EffectsPixelTest, SpriteDrawsOnlyItsRectOfTheTexture) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    // Left half green, right half white: a rect on the right half shows white only.
    std::vector<uint8_t> rgba(8 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are 8 pixels wide and pixels 4 bytes, so pixel (x, y) starts at (y * 8 + x) *
            // 4. Clearing red and blue of the white pixel leaves opaque green.
            uint8_t* p = &rgba[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = 0, p[2] = 0;
        }
    engine::Texture2D texture(8, 4, rgba);
    engine::Sprite sprite;
    sprite.SetTexture(&texture);
    sprite.SetRect({4, 0, 4, 4});
    // The size comes from the rect, not the texture: 4 / 2 = 2 units rather than 8 / 2 = 4.
    sprite.SetPixelsPerUnit(2);  // 2 x 2 units
    engine::GameObject* o = engine::GameObject::Create("Half");
    o->transform()->SetPosition({0, 0, 5});
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(&sprite);
    Frame();
    const auto f = Read();
    // The sprite reaches 1 unit to each side; 0.8 of that stays clear of its edges.
    const int half = static_cast<int>(PixelsPerUnit(5) * 0.8f);
    // The left sample is the telling one: with the whole texture on the quad it would be green.
    for (int dx : {-half, 0, half}) EXPECT_TRUE(IsColor(f.At(W / 2 + dx, H / 2), 255, 255, 255)) << dx;
}

// Drawn far smaller than its texels, a fine checker reads as its mean grey from the mip levels: a
// texture without its full chain samples black, one sampled at its base level shows black or
// white texels. Both sides even and odd, and a chain that narrows to one texel wide before the end.
TEST_F(EffectsPixelTest, AMinifiedTextureShowsTheMeanOfItsTexels) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    struct Size {
        int width, height;
    };
    for (Size size : {Size{64, 16}, Size{48, 45}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::vector<uint8_t> rgba(static_cast<size_t>(size.width * size.height) * 4, 255);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if ((x + y) % 2)
                    for (int k = 0; k < 3; ++k) rgba[static_cast<size_t>((y * size.width + x) * 4 + k)] = 0;
        engine::Texture2D texture(size.width, size.height, rgba);
        engine::Sprite sprite;
        sprite.SetTexture(&texture);
        sprite.SetPixelsPerUnit(static_cast<float>(size.width));  // one unit wide
        engine::GameObject* o = engine::GameObject::Create("Checker");
        o->transform()->SetPosition({0, 0, 5});
        o->AddComponent<engine::SpriteRenderer>()->SetSprite(&sprite);
        Frame();
        EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 128, 128, 128, 12));
        engine::Object::DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace enginetest
