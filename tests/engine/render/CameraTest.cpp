// Camera conversions and the render world's bookkeeping, in the null back end.
#include "RenderFixture.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"

namespace enginetest {
namespace {

using engine::Vector3;

// The tolerance suits viewport fractions and distances of a few units; comparisons in pixels pass
// a wider one.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RenderTest, WorldToViewportPointOfKnownPoints) {
    engine::Camera* camera = MakeCamera();
    camera->SetFieldOfView(90);  // tan(45°) = 1: the view's top edge at distance d is d up
    // The cast makes this a float division; in whole numbers 4 / 3 would be 1.
    const float aspect = static_cast<float>(W) / H;
    struct Case {
        Vector3 world, viewport;
    };
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},            // straight ahead
        {{0, 10, 10}, {0.5f, 1.0f, 10}},           // top edge
        {{0, -5, 10}, {0.5f, 0.25f, 10}},          // halfway down
        {{10 * aspect, 0, 10}, {1.0f, 0.5f, 10}},  // right edge
        {{0, 0, -4}, {0.5f, 0.5f, -4}},            // behind: negative z
    };
    // At distance 10 the view reaches 10 up and 10 down, so y = -5 gives 0.5 + (-5 / 10) / 2 =
    // 0.25. The z of the result is the distance ahead in world units, not a value from 0 to 1.
    for (const Case& c : cases) ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);

    // A moved and turned camera: looking along -x from (5, 0, 0), a point at the origin is ahead.
    camera->transform()->SetPosition({5, 0, 0});
    camera->transform()->SetRotation(engine::Quaternion::Euler(0, -90, 0));
    // The depth of 5 is the way from x = 5 back to the origin.
    ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 5});
    // Round trips through every conversion.
    for (const Vector3& v : {Vector3(0.1f, 0.9f, 3), Vector3(0.75f, 0.2f, 40)}) {
        ExpectNear(camera->WorldToViewportPoint(camera->ViewportToWorldPoint(v)), v);
        const Vector3 screen = camera->ViewportToScreenPoint(v);
        ExpectNear(camera->ScreenToViewportPoint(screen), v);
        // Screen coordinates are in pixels and so much larger than viewport fractions; float
        // rounding grows with them, hence the wider tolerance.
        ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 1e-3f);
        const engine::Ray ray = camera->ScreenPointToRay(screen);
        // GetPoint(10) is 10 units along a slanted ray, so its depth is not 10. The expected z is
        // taken from the same conversion, which leaves x and y as what is really tested: every
        // point of the ray falls on the pixel it came from.
        ExpectNear(camera->WorldToViewportPoint(ray.GetPoint(10)) * 1.0f,
                   {v.x, v.y, camera->WorldToViewportPoint(ray.GetPoint(10)).z});
    }
}

TEST_F(RenderTest, ViewportRectScalesScreenPoints) {
    engine::Camera* camera = MakeCamera();
    // The right half of the lower half of the target: x from 0.5 to 1, y from 0 to 0.5.
    camera->SetRect(engine::Rect(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(camera->pixelWidth(), W / 2);
    EXPECT_EQ(camera->pixelHeight(), H / 2);
    // A point straight ahead falls in the middle of the rect, not of the target: 0.5 + 0.5 / 2 =
    // 0.75 across and 0.5 / 2 = 0.25 up. The depth is not scaled.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 7}), {W * 0.75f, H * 0.25f, 7});
    // Out-of-range rects are clamped to the target, never inverted.
    camera->SetRect(engine::Rect(-1, 0.5f, 5, 2));
    // The rect ran from -1 to 4 across and from 0.5 to 2.5 up. Cutting both spans to 0..1 leaves x
    // = 0 with width 1, and height 1 - 0.5 = 0.5.
    EXPECT_EQ(camera->rect().x, 0);
    EXPECT_EQ(camera->rect().width, 1);
    EXPECT_EQ(camera->rect().height, 0.5f);
}

TEST_F(RenderTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::GameObject* other = engine::GameObject::Create("Other");
    // An enabled camera without the tag is not a fallback. It stays in the scene, so the null
    // checks further down also show that it does not step in when the tagged one is disabled or
    // destroyed.
    other->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Camera* main = MakeCamera();
    EXPECT_EQ(engine::Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), main);
    engine::GameObject::DestroyImmediate(main->gameObject());
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(RenderTest, DrawsAreCulledAndOrderedForTransparency) {
    MakeCamera();
    auto* opaqueFar = MakeCube({0, 0, 20}, MakeMaterial(engine::Color::red()));
    auto* opaqueNear = MakeCube({0, 0, 5}, MakeMaterial(engine::Color::red()));
    auto* clearNear =
        MakeCube({0.5f, 0, 6}, MakeMaterial(engine::Color(1, 1, 1, 0.5f), engine::ShaderKind::Unlit,
                                            engine::RenderMode::Transparent));
    auto* clearFar =
        MakeCube({0.5f, 0, 15}, MakeMaterial(engine::Color(1, 1, 1, 0.5f), engine::ShaderKind::Unlit,
                                             engine::RenderMode::Transparent));
    MakeCube({0, 0, -10}, MakeMaterial(engine::Color::red()));  // behind: culled
    // Distinct meshes, so the draw list tells the renderers apart.
    std::vector<std::unique_ptr<engine::Mesh>> meshes;
    // The order of this list fixes the order of `meshes`: index 0 belongs to opaqueFar, which the
    // end of the test relies on.
    for (auto* r : {opaqueFar, opaqueNear, clearNear, clearFar}) {
        meshes.push_back(engine::Primitives::Create(engine::PrimitiveType::Cube));
        // The filters get raw pointers while `meshes` owns the objects. Growing the vector moves
        // the unique_ptrs but not the meshes, so the pointers stay good.
        r->GetComponent<engine::MeshFilter>()->SetSharedMesh(meshes.back().get());
    }
    Frame();
    auto* null = static_cast<engine::NullBackend*>(engine::RenderWorld::backend());
    // An ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(null->lastDraws().size(), 4u);
    const auto& d = null->lastDraws();
    // Opaque first, then transparent far to near.
    EXPECT_EQ(engine::RenderWorld::visibleRenderersLastFrame(), 4);
    // Five cubes exist, but the one behind the camera is culled and adds no mesh to the back end's
    // count.
    EXPECT_EQ(null->liveMeshes(), 4);
    // The ids are copied out, since `d` refers to the back end's own list and the next frame
    // changes it. Entries 0 and 1 are the opaque cubes; entry 2 is the clear cube at z = 15 and
    // entry 3 the one at z = 6.
    const uint32_t farT = d[2], nearT = d[3];
    EXPECT_NE(farT, nearT);
    // Moving the far transparent cube nearest swaps the two.
    clearFar->transform()->SetPosition({0.5f, 0, 3});
    Frame();
    // The cube at z = 6 is now the farther one, as the other moved from 15 to 3, so it is drawn
    // first.
    EXPECT_EQ(null->lastDraws()[2], nearT);
    EXPECT_EQ(null->lastDraws()[3], farT);
    // A destroyed mesh takes its GPU copy with it.
    opaqueFar->GetComponent<engine::MeshFilter>()->SetSharedMesh(nullptr);
    // The filter lets go of the mesh before it is freed, so the renderer is not left with a
    // dangling pointer. The count must drop at once, without another frame.
    meshes[0].reset();
    EXPECT_EQ(null->liveMeshes(), 3);
    (void)opaqueNear;
    (void)clearNear;
}

TEST_F(RenderTest, MaterialsAreInstancesAndSharedMaterialsTheAssets) {
    engine::Material* asset = MakeMaterial(engine::Color::red());
    auto* a = MakeCube({0, 0, 5}, asset);
    auto* b = MakeCube({1, 0, 5}, asset);
    // Asking for material() gives the renderer a copy of its own, so the colour change stays with
    // `a`. The asset and `b`, which shares it, remain red.
    a->material()->SetColor(engine::Color::green());
    EXPECT_EQ(asset->color(), engine::Color::red());
    EXPECT_EQ(a->sharedMaterial(), asset);
    EXPECT_NE(a->material(), asset);
    EXPECT_EQ(a->material(), a->materials()[0]);  // one instance, made once
    // `b` was never asked for its material(), so it has no instance and draws with the asset
    // itself.
    EXPECT_EQ(b->DrawMaterial(0), asset);
    EXPECT_EQ(a->DrawMaterial(0)->color(), engine::Color::green());
}

TEST(MeshFileTest, ReadsBlendShapesAndRefusesBadFiles) {
    std::string error;
    auto mesh = engine::MeshFile::Read(
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,2,1],
            "blendShapes": [{"name": "Up", "deltaVertices": [[0,1,0],[0,1,0],[0,1,0]]}]})",
        "tri.mesh.json", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->blendShapeCount(), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Up"), 0);
    EXPECT_EQ(mesh->normals.size(), 3u);      // computed
    // The highest vertex is at y = 1 and the shape lifts it by 1, so the bounds have to reach 2
    // although no weight is set.
    EXPECT_EQ(mesh->bounds().max().y, 2.0f);  // covers the shape at full weight
    struct Bad {
        const char* text;
        // A part of the message, not all of it: enough to show that the file was refused for the
        // intended reason and that the faulty entry is pointed out.
        const char* says;
    };
    // The index case has a single vertex, so 0 is the only valid index and the 1 in place 2 is the
    // fault. Entries of the wrong size or sign are named by their position.
    const Bad bad[] = {
        {"[1,2]", "JSON object"},
        {R"({"vertices": [[0,0,0]]})", "required"},
        {R"({"vertices": [[0,0,0]], "triangles": [0,0,1]})", "index 2 is 1"},
        {R"({"vertices": [[0,0,0]], "triangles": [0,0]})", "whole number of triangles"},
        {R"({"vertices": [[0,0]], "triangles": []})", "vertices[0]"},
        {R"({"vertices": [[0,0,0]], "triangles": [-1,0,0]})", "triangles[0]"},
        {R"({"vertices": [[0,0,0]], "triangles": [], "blendShapes": [{"name": "A", "deltaVertices": []}]})",
         "blend shape \"A\""},
        {R"({"vertices": [[0,0,0]], "triangles": [], "colors": []})", "unknown key \"colors\""},
        {R"({"vertices": [[0,0,0]], "triangles": [], "blendShapes": [{"name": "A", "deltaVertices": [[0,0,0]]},
            {"name": "A", "deltaVertices": [[0,0,0]]}]})",
         "used twice"},
    };
    for (const Bad& b : bad) {
        // Cleared each time, or the message of the previous case could satisfy the search.
        error.clear();
        EXPECT_FALSE(engine::MeshFile::Read(b.text, "bad.mesh.json", error)) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_NE(error.find("bad.mesh.json"), std::string::npos) << error;
    }
}

TEST(PrimitivesTest, EveryPrimitiveIsValidAndFacesOutward) {
    for (auto type :
         {engine::PrimitiveType::Cube, engine::PrimitiveType::Sphere, engine::PrimitiveType::Capsule,
          engine::PrimitiveType::Cylinder, engine::PrimitiveType::Plane, engine::PrimitiveType::Quad}) {
        auto mesh = engine::Primitives::Create(type);
        std::string why;
        EXPECT_TRUE(mesh->IsValid(why)) << mesh->name << ": " << why;
        // Without this an empty mesh would pass, as the loop below would not run.
        ASSERT_FALSE(mesh->triangles.empty());
        // Every triangle's winding agrees with its vertex normals.
        for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
            const auto &a = mesh->vertices[mesh->triangles[t]], &b = mesh->vertices[mesh->triangles[t + 1]],
                       &c = mesh->vertices[mesh->triangles[t + 2]];
            // The sum is not normalised, since only the sign of the dot product matters.
            const Vector3 n = mesh->normals[mesh->triangles[t]] + mesh->normals[mesh->triangles[t + 1]] +
                              mesh->normals[mesh->triangles[t + 2]];
            // The cross product points to the side from which a, b, c is wound, so a positive dot
            // product means that side is the one the normals face. A triangle with no area gives 0
            // and fails as well.
            ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), n), 0)
                << mesh->name << " triangle " << t / 3;
        }
    }
    // Compared exactly: the cube measures 1 along each axis, and the capsule below is 2 high.
    EXPECT_EQ(engine::Primitives::Create(engine::PrimitiveType::Cube)->bounds().size(), Vector3::one());
    EXPECT_EQ(engine::Primitives::Create(engine::PrimitiveType::Capsule)->bounds().size().y, 2.0f);
}

}  // namespace
}  // namespace enginetest
