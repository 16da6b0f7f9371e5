// Real pixels: the offscreen back end renders and the frame is read back.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Vector3;

// Allows each channel to be off by 2, which absorbs rounding in the back end: 253 still passes for
// 255, 252 does not. Alpha is not compared.
bool IsColor(const std::array<int, 4>& px, int r, int g, int b) {
    return std::abs(px[0] - r) <= 2 && std::abs(px[1] - g) <= 2 && std::abs(px[2] - b) <= 2;
}

TEST_F(RenderTest, ClearColourFillsTheCorners) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 1, 0, 1));
    Frame();
    const auto f = Read();
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H / 2}})
        EXPECT_TRUE(IsColor(f.At(x, y), 0, 255, 0)) << x << "," << y;
}

TEST_F(RenderTest, RedUnlitCubeInFrontPaintsTheCentreAndOneOutsideNothing) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    auto* cube = MakeCube({0, 0, 5}, MakeMaterial(Color::red()));
    Frame();
    auto f = Read();
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 255, 0, 0));
    EXPECT_TRUE(IsColor(f.At(0, 0), 0, 0, 255));
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1);

    // Behind the camera, then off to the side: culled, and not a single pixel changes.
    for (const Vector3& p : {Vector3(0, 0, -5), Vector3(50, 0, 5)}) {
        // The same cube is moved rather than rebuilt, so a draw call count of 0 shows that culling
        // follows the current position. The ASSERT in the pixel loop ends the test at the first
        // wrong pixel instead of reporting up to 6144 of them.
        cube->transform()->SetPosition(p);
        Frame();
        f = Read();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_TRUE(IsColor(f.At(x, y), 0, 0, 255)) << x << "," << y;
        EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
    }
}

TEST_F(RenderTest, TheSameShadersRunOnGles) {
    // REQUIRE_OFFSCREEN would ask for the default GlFirst, so the skip is written out here with
    // the GLES choice.
    if (!Offscreen(engine::EglContext::Api::GlesOnly)) GTEST_SKIP() << m_skipReason;
    // The downcast holds because Offscreen has just installed a GlBackend.
    EXPECT_TRUE(static_cast<engine::GlBackend*>(engine::RenderWorld::backend())->context().IsGles());
    MakeCamera(Color(0, 0, 1, 1));
    MakeCube({0, 0, 5}, MakeMaterial(Color::red()));
    // Puts the Lit kind into the scene next to Unlit. Only the centre and a corner are compared
    // below, so its shade is not tested here.
    MakeCube({0, 3, 5}, MakeMaterial(Color::white(), engine::ShaderKind::Lit));
    Frame();
    const auto f = Read();
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2), 255, 0, 0));
    EXPECT_TRUE(IsColor(f.At(0, 0), 0, 0, 255));
}

TEST_F(RenderTest, LitCubeIsShadedByTheLightAndTransparentOneBlends) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    // On a white material this ambient gives 0.2 * 255 = 51 in each channel, the value expected
    // before there is a light.
    engine::RenderWorld::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
    auto* lit = MakeCube({0, 0, 5}, MakeMaterial(Color::white(), engine::ShaderKind::Lit));
    Frame();
    // Without a light only ambient: 0.2 of white.
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 51, 51, 51));
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(
        engine::Quaternion::LookRotation(Vector3(0, 0, 1)));  // faces the cube's front
    sun->AddComponent<engine::Light>();
    Frame();
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 255, 255, 255));
    // The lit cube stands at z = 5, between the two cubes that follow at 4 and 8, and would hide
    // the blue one. It has to be gone before the next frame.
    engine::GameObject::DestroyImmediate(lit->gameObject());

    // Half-transparent red in front of opaque blue: drawn after it, blended over it.
    MakeCube({0, 0, 8}, MakeMaterial(Color::blue()));
    MakeCube({0, 0, 4},
             MakeMaterial(Color(1, 0, 0, 0.5f), engine::ShaderKind::Unlit, engine::RenderMode::Transparent));
    Frame();
    // Half of red over half of blue is 127.5 in both channels; the tolerance of IsColor takes
    // either rounding.
    EXPECT_TRUE(IsColor(Read().At(W / 2, H / 2), 128, 0, 127));
}

// Normals follow the inverse transpose of the placement: a quad facing the camera whose normals
// lean 45° sideways, stretched 3 times sideways, leans them towards the view (0.95 of the light;
// carried like positions they would lean away, 0.32), and flattened 3 times, away (0.32).
TEST_F(RenderTest, NormalsOfAStretchedMeshShadeByTheirTrueSlant) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    engine::RenderWorld::SetAmbientLight(Color(0, 0, 0, 1));
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3(0, 0, 1)));  // along the view
    sun->AddComponent<engine::Light>();
    engine::Mesh quad;
    quad.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad.normals.assign(4, Vector3(1, 0, -1).normalized());
    quad.uv.assign(4, {});
    quad.triangles = {0, 2, 1, 0, 3, 2};
    quad.MarkChanged();
    engine::GameObject* o = engine::GameObject::Create("Quad");
    o->transform()->SetPosition({0, 0, 4});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(&quad);
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        MakeMaterial(Color::white(), engine::ShaderKind::Lit));
    struct Case {
        float scaleX;
        int expected;  // 255 times the light's share
    };
    for (const Case& c : {Case{1, 180}, Case{3, 242}, Case{1.0f / 3, 81}}) {
        o->transform()->SetLocalScale({c.scaleX, 1, 1});
        Frame();
        EXPECT_NEAR(Read().At(W / 2, H / 2)[0], c.expected, 3) << "scale " << c.scaleX;
    }
    engine::GameObject::DestroyImmediate(o);
}

// A one-sided quad facing the camera: a mirror across x or y keeps its front towards the view, two
// mirrors are a turn, and a mirror across z turns its front away, so only that one is culled.
TEST_F(RenderTest, AMirroredMeshKeepsItsFrontFaces) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    engine::Mesh quad;
    quad.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad.normals.assign(4, Vector3(0, 0, -1));
    quad.uv.assign(4, {});
    quad.triangles = {0, 2, 1, 0, 3, 2};
    quad.MarkChanged();
    engine::GameObject* o = engine::GameObject::Create("Quad");
    o->transform()->SetPosition({0, 0, 4});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(&quad);
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MakeMaterial(Color::red()));
    struct Case {
        Vector3 scale;
        bool shown;
    };
    for (const Case& c : {Case{{1, 1, 1}, true}, Case{{-1, 1, 1}, true}, Case{{1, -1, 1}, true},
                          Case{{-1, -1, 1}, true}, Case{{1, 1, -1}, false}, Case{{1, 1, 1}, true}}) {
        o->transform()->SetLocalScale(c.scale);
        Frame();
        const auto px = Read().At(W / 2, H / 2);
        EXPECT_EQ(IsColor(px, 255, 0, 0), c.shown)
            << "scale " << c.scale.x << "," << c.scale.y << "," << c.scale.z;
        EXPECT_EQ(IsColor(px, 0, 0, 255), !c.shown);
    }
    engine::GameObject::DestroyImmediate(o);
}

TEST_F(RenderTest, BlendShapeAtFullWeightMovesTheEdgeByItsProjectedDistance) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color::black());
    // A quad whose right edge moves 0.5 to the right at full weight.
    engine::Mesh mesh;
    mesh.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh.normals.assign(4, Vector3::back());
    mesh.uv.assign(4, {});
    mesh.triangles = {0, 2, 1, 0, 3, 2};
    // One delta per vertex, in vertex order: only vertices 1 and 2, the right side, move, from x =
    // 0.5 to x = 1.0. The delta normals are left empty.
    mesh.blendShapes.push_back({"Wide", {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}, {}});
    mesh.MarkChanged();
    engine::GameObject* o = engine::GameObject::Create("Blob");
    o->transform()->SetPosition({0, 0, 4});
    auto* skinned = o->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(&mesh);
    skinned->SetSharedMaterial(MakeMaterial(Color::white()));

    // Scans the middle row and keeps the last white column, or -1 when the row has none.
    auto rightEdge = [&] {
        const auto f = Read();
        int edge = -1;
        for (int x = 0; x < W; ++x)
            if (IsColor(f.At(x, H / 2), 255, 255, 255)) edge = x;
        return edge;
    };
    Frame();
    const int before = rightEdge();
    skinned->SetBlendShapeWeight(0, 100);
    EXPECT_EQ(skinned->GetBlendShapeWeight(0), 100);
    Frame();
    const int after = rightEdge();
    // The expected shift comes from the camera's own projection of the edge's two positions at the
    // quad's depth, so it follows the field of view and the frame size. Measured edges are whole
    // columns while this is a fraction, hence the tolerance of one pixel.
    const float expected =
        camera->WorldToScreenPoint({1.0f, 0, 4}).x - camera->WorldToScreenPoint({0.5f, 0, 4}).x;
    // Rules out -1, where nothing was drawn and the difference would mean nothing.
    ASSERT_GT(before, 0);
    EXPECT_NEAR(after - before, expected, 1.0f);
    EXPECT_GT(expected, 4.0f);  // the test would be blind to a shift of a pixel or two
    // The mesh is a local that the renderer was given by address, and TearDown runs only after
    // this body has ended, so the object goes first.
    engine::GameObject::DestroyImmediate(o);
}

TEST_F(RenderTest, AChangedMeshIsDrawnAsItIsNow) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color::black());
    // Two triangles' worth of vertices, left and right of the centre; one of them is indexed.
    engine::Mesh mesh;
    mesh.vertices = {{-1.0f, -0.5f, 0}, {-1.0f, 0.5f, 0}, {-0.1f, 0, 0},
                     {0.1f, 0, 0},      {1.0f, 0.5f, 0},  {1.0f, -0.5f, 0}};
    mesh.normals.assign(6, Vector3::back());
    mesh.triangles = {0, 1, 2};
    mesh.MarkChanged();
    engine::GameObject* o = engine::GameObject::Create("Mesh");
    o->transform()->SetPosition({0, 0, 3});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(&mesh);
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MakeMaterial(Color::white()));
    Frame();
    auto f = Read();
    // Columns 24 and 40 lie on either side of the centre, one within each triangle, so exactly one
    // of them is white at a time.
    EXPECT_TRUE(IsColor(f.At(W / 2 - 8, H / 2), 255, 255, 255));
    EXPECT_TRUE(IsColor(f.At(W / 2 + 8, H / 2), 0, 0, 0));
    mesh.triangles = {3, 4, 5};  // same count, other vertices
    // The fields are written directly, so this call is what announces the edit. With the index
    // count unchanged, sizes alone could not reveal it.
    mesh.MarkChanged();
    Frame();
    f = Read();
    EXPECT_TRUE(IsColor(f.At(W / 2 - 8, H / 2), 0, 0, 0));
    EXPECT_TRUE(IsColor(f.At(W / 2 + 8, H / 2), 255, 255, 255));
    mesh.vertices[4].y = -0.5f;  // a mesh that turned invalid is no longer drawn
    // Six vertices allow indices 0 to 5. The 9 stands at position 2 of the list, which is what the
    // message checked below names.
    mesh.triangles = {3, 4, 9};
    mesh.MarkChanged();
    {
        ErrorLog log;
        Frames(2);
        ASSERT_EQ(log.errors.size(), 1u);  // said once, not every frame
        EXPECT_NE(log.errors[0].find("index 2 is 9"), std::string::npos) << log.errors[0];
    }
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0);
    engine::GameObject::DestroyImmediate(o);
}

TEST_F(RenderTest, HalfWidthViewportLeavesTheRightHalfAtTheClearColour) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(0, 1, 0, 1));
    camera->SetRect(engine::Rect(0, 0, 0.5f, 1));
    auto* cube = MakeCube({0, 0, 1.5f}, MakeMaterial(Color::red()));  // fills the whole view
    // Scaled in x and y only, so the cube widens across the view without growing towards the
    // camera.
    cube->transform()->SetLocalScale({4, 4, 1});
    Frame();
    const auto f = Read();
    // Samples a grid instead of every pixel. The viewport covers columns 0 to 31, so the second
    // loop starts at 32, the first column outside it, where the cube must not show but the clear
    // colour must.
    for (int y = 0; y < H; y += 7) {
        for (int x = 0; x < W / 2; x += 3) EXPECT_TRUE(IsColor(f.At(x, y), 255, 0, 0)) << x << "," << y;
        for (int x = W / 2; x < W; x += 3) EXPECT_TRUE(IsColor(f.At(x, y), 0, 255, 0)) << x << "," << y;
    }
}

}  // namespace
}  // namespace enginetest
