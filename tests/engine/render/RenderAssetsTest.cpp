// Render content read through Resources and scenes: materials with textures, JSON meshes, and a
// scene of renderers, camera and light.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Writes small material, mesh, texture and scene files into a temporary data folder, loads them
// through the engine and checks the resulting objects, the logged errors and the draw counts.
// SetUp points the engine at that folder and installs the scene loader before a test writes
// anything, and TearDown undoes both. A test writes a file before loading it, together with
// whatever it refers to by asset path. Tests that expect errors keep one ErrorLog and read its
// messages in order, so it matters when it is cleared.
class RenderAssetsTest : public RenderTest {
protected:
    void SetUp() override {
        // The base fixture starts first and also stops first in TearDown.
        RenderTest::SetUp();
        // The process id separates test processes running at the same time, and clearing the
        // folder removes anything left under a reused id.
        m_root = fs::temp_directory_path() / ("tessel-render-assets-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Resources" / "Materials");
        fs::create_directories(m_root / "Resources" / "Meshes");
        fs::create_directories(m_root / "Resources" / "Textures");
        fs::create_directories(m_root / "Scenes");
        engine::Application::SetDataPath(m_root);
        engine::ContentLoader::InstallSceneLoader();
    }
    void TearDown() override {
        RenderTest::TearDown();
        // Assets are unloaded while the data path is still set and their files still exist. The
        // folder is removed last.
        engine::Resources::UnloadAll();
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
        fs::remove_all(m_root);
    }
    static void WriteBytesTo(const fs::path& file, const std::string& bytes) {
        // Binary mode keeps newline bytes inside a PNG from being translated on platforms that do
        // so for text.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void Write(const fs::path& relative, const std::string& text) {
        // The folder must already exist, since a stream does not create one, and a failed write
        // goes unreported here: it would show up later as a failed load. The temporary closes at
        // once, so the text is on file before the next statement.
        std::ofstream(m_root / relative) << text;
    }
    fs::path m_root;
};

TEST_F(RenderAssetsTest, MaterialsMeshesAndTexturesLoadThroughResources) {
    const uint8_t pixel[] = {10, 20, 30, 255};
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_root / "Resources/Textures/Dot.png", 1, 1, pixel, error))
        << error;
    Write("Resources/Materials/Glass.asset.json",
          R"({"type": "Material", "fields": {"m_Shader": "Unlit", "m_RenderMode": "Transparent",
              "m_Color": [0.5, 0.5, 1, 0.25], "m_MainTex": {"asset": "Textures/Dot"}}})");
    Write("Resources/Meshes/Tri.mesh.json",
          R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2],
              "blendShapes": [{"name": "Up", "deltaVertices": [[0,1,0],[0,1,0],[0,1,0]]}]})");
    ErrorLog log;
    // Loading the material also brings in Textures/Dot, which it names by asset path, with no
    // separate load by the test.
    auto* glass = engine::Resources::Load<engine::Material>("Materials/Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->shader(), engine::ShaderKind::Unlit);
    EXPECT_TRUE(glass->IsTransparent());
    EXPECT_EQ(glass->color(), engine::Color(0.5f, 0.5f, 1, 0.25f));
    ASSERT_NE(glass->mainTexture(), nullptr);
    // PNG is lossless, so the four bytes written must come back exactly.
    EXPECT_EQ(glass->mainTexture()->pixels(), (std::vector<uint8_t>{10, 20, 30, 255}));
    auto* tri = engine::Resources::Load<engine::Mesh>("Meshes/Tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->GetBlendShapeIndex("Up"), 0);
    EXPECT_TRUE(log.errors.empty());

    // A broken mesh file names itself and loads nothing.
    Write("Resources/Meshes/Broken.mesh.json", R"({"vertices": [[0,0,0]], "triangles": [0,0,3]})");
    // The only vertex has index 0, so the triangle's index 3 points past the end.
    EXPECT_EQ(engine::Resources::Load<engine::Mesh>("Meshes/Broken"), nullptr);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("Broken.mesh.json"), std::string::npos) << log.errors[0];
}

TEST_F(RenderAssetsTest, ASceneOfRenderersCameraAndLightComesUpAndDraws) {
    Write("Resources/Materials/Red.asset.json", R"({"type": "Material", "fields": {"m_Color": "#FF0000"}})");
    Write("Resources/Meshes/Tri.mesh.json",
          R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2],
              "blendShapes": [{"name": "Up", "deltaVertices": [[0,1,0],[0,1,0],[0,1,0]]}]})");
    // Box and Tri share one material asset. Odd has a mesh filter with an unknown primitive and no
    // renderer: it should cost one logged error, not the whole scene.
    Write("Scenes/View.scene.json", R"({"objects": [
      {"id": 1, "name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -5]},
       "components": [{"type": "Camera", "fields": {"m_FieldOfView": 40, "m_Rect": [0, 0, 1, 1], "m_ClearFlags": "SolidColor"}}]},
      {"id": 2, "name": "Sun", "components": [{"type": "Light", "fields": {"m_Intensity": 0.5}}]},
      {"id": 3, "name": "Box", "components": [{"type": "MeshFilter", "fields": {"m_Primitive": "Cube"}},
         {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Red"}]}}]},
      {"id": 4, "name": "Tri", "transform": {"position": [0.2, 0.6, 0]}, "components": [
         {"type": "SkinnedMeshRenderer", "fields": {"m_Mesh": {"asset": "Meshes/Tri"}, "m_BlendShapeWeights": [250],
          "m_Materials": [{"asset": "Materials/Red"}]}}]},
      {"id": 5, "name": "Odd", "components": [{"type": "MeshFilter", "fields": {"m_Primitive": "Teapot"}}]}
    ]})");
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("View"));
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fieldOfView(), 40);
    EXPECT_EQ(engine::RenderWorld::lights().size(), 1u);
    EXPECT_EQ(engine::RenderWorld::lights()[0]->intensity(), 0.5f);
    engine::SkinnedMeshRenderer* tri = nullptr;
    for (engine::GameObject* o : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (o->name == "Tri") tri = o->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(tri, nullptr);
    // The clamp also decides whether the triangle can be seen. The shape lifts each vertex by 1 at
    // weight 100, putting the lower edge at 0.6 + 1 = 1.6, while the view reaches 5 * tan 20° =
    // 1.82 above the centre. At 250 the edge would be at 3.1, out of view.
    EXPECT_EQ(tri->GetBlendShapeWeight(0), 100);  // authored 250, clamped
    // The unknown primitive is named, and that filter draws nothing.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Teapot"), std::string::npos) << log.errors[0];
    Frame();
    // Box and Tri are the two, and although they share a material each takes a draw call of its
    // own.
    EXPECT_EQ(engine::RenderWorld::visibleRenderersLastFrame(), 2);
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 2);
}

// A renderer's own material instances outlive the assets they were copied from.
TEST_F(RenderAssetsTest, MaterialInstancesOutliveUnloadedAssets) {
    engine::Texture2D::RegisterLoader();
    const uint8_t pixel[] = {10, 20, 30, 255};
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_root / "Resources/Textures/Dot.png", 1, 1, pixel, error))
        << error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_root / "Resources/Textures/Other.png", 1, 1, pixel, error))
        << error;
    Write(
        "Resources/Materials/Red.asset.json",
        R"({"type": "Material", "fields": {"m_Color": "#FF0000", "m_MainTex": {"asset": "Textures/Dot"}}})");
    MakeCamera();
    auto* mine = MakeCube({0, 0, 5}, engine::Resources::Load<engine::Material>("Materials/Red"));
    auto* shared = MakeCube({1, 0, 5}, engine::Resources::Load<engine::Material>("Materials/Red"));
    // Calling material() gives this cube its own copy, while sharedMaterial() still refers to the
    // asset. The other cube must not call material() in this test, or it would own a copy too and
    // survive the unload below.
    mine->material()->SetColor(engine::Color::red());
    engine::Resources::UnloadUnusedAssets();
    // Both cubes still refer to the asset, so it counts as used and stays.
    EXPECT_TRUE(engine::Resources::IsLoaded("Materials/Red"));
    EXPECT_NE(mine->material()->mainTexture(), nullptr);
    ErrorLog log;
    engine::Resources::UnloadAll();
    // References to unloaded assets read as null afterwards and do not dangle. That holds for both
    // cubes' shared slots and for the texture inside the surviving copy.
    EXPECT_EQ(mine->sharedMaterial(), nullptr);
    EXPECT_EQ(shared->sharedMaterial(), nullptr);
    // The copy made earlier is returned here. It keeps its own colour, but not the texture, which
    // was an asset and went with the rest.
    ASSERT_NE(mine->material(), nullptr);
    EXPECT_EQ(mine->material()->color(), engine::Color::red());
    EXPECT_EQ(mine->material()->mainTexture(), nullptr);
    // With its asset gone and no copy of its own, this cube has nothing to draw with, which is why
    // the frame below counts a single draw call.
    EXPECT_EQ(shared->DrawMaterial(0), nullptr);
    Frame();
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1);  // the instance still draws
    EXPECT_TRUE(log.errors.empty());
}

// Instance materials are no described field; the renderer hands them to the unloader itself.
TEST_F(RenderAssetsTest, UnloadUnusedAssetsKeepsATextureOnlyAnInstanceUses) {
    engine::Texture2D::RegisterLoader();
    const uint8_t pixel[] = {10, 20, 30, 255};
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_root / "Resources/Textures/Other.png", 1, 1, pixel, error))
        << error;
    Write("Resources/Materials/Red.asset.json", R"({"type": "Material", "fields": {"m_Color": "#FF0000"}})");
    auto* mine = MakeCube({0, 0, 5}, engine::Resources::Load<engine::Material>("Materials/Red"));
    // The material file names no texture, so the copy holds the only reference to Other. If the
    // unloader did not see it, the texture would be dropped and the pointer would read null below.
    mine->material()->SetMainTexture(engine::Resources::Load<engine::Texture2D>("Textures/Other"));
    engine::Resources::UnloadUnusedAssets();
    EXPECT_NE(mine->material()->mainTexture(), nullptr);
}

// Damaged material and texture files: each is refused naming its file, and nothing else is lost.
TEST_F(RenderAssetsTest, DamagedMaterialsAndTexturesAreRefusedNamingTheFile) {
    // Four RGBA pixels, two by two.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_root / "Resources/Textures/Good.png", 2, 2, pixels, error))
        << error;
    // Keeps the bytes of a valid PNG in memory, so the damaged files below can be cut or patched
    // from it.
    const std::string png = [&] {
        std::ifstream in(m_root / "Resources/Textures/Good.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The same header with other sides (IHDR's width and height at 16 and 20; the CRC no longer fits,
    // which stb does not check).
    auto withSides = [&](uint32_t w, uint32_t h) {
        std::string copy = png;
        for (int i = 0; i < 4; ++i) {
            // PNG stores these numbers with the high byte first, so the shift goes 24, 16, 8, 0. A
            // width of 100000 becomes the bytes 00 01 86 A0.
            copy[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            copy[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return copy;
    };
    struct Case {
        const char* file;
        // A std::string because PNG data contains zero bytes, at which a plain C string would end.
        std::string bytes;
        const char* says;
    };
    engine::Texture2D::RegisterLoader();
    engine::MeshFile::RegisterLoader();
    // Each row should stop at a different check. 8192 by 8192 passes the limit on each side but
    // makes 67108864 pixels, so only the limit on the total can refuse it. That file is cut to 40
    // bytes, so the refusal has to come from the header and not from missing pixel data.
    const Case textures[] = {
        {"Empty", "", "not an image"},
        {"Text", "hello, I am no picture", "not an image"},
        {"Truncated", png.substr(0, png.size() / 2), "not an image"},
        {"Wide", withSides(100000, 1), "outside 1..8192"},
        {"Flat", withSides(0, 2), "outside 1..8192"},
        {"HugeButEmpty", withSides(8192, 8192).substr(0, 40), "more than the 16777216 pixels"},
    };
    ErrorLog log;
    for (const Case& c : textures) {
        SCOPED_TRACE(c.file);
        std::ofstream(m_root / "Resources/Textures" / (std::string(c.file) + ".png"), std::ios::binary)
            << c.bytes;
        // The log lives through the whole test, so it is emptied for each case to make errors[0]
        // the message of this file.
        log.errors.clear();
        EXPECT_EQ(engine::Resources::Load<engine::Texture2D>(std::string("Textures/") + c.file), nullptr);
        ASSERT_FALSE(log.errors.empty());
        EXPECT_THAT(log.errors[0], HasSubstr(std::string(c.file) + ".png"));
        EXPECT_THAT(log.errors[0], HasSubstr(c.says));
    }
    // A real header before a vast (sparse) file: refused by its size before stb gathers its chunks.
    {
        const fs::path big = m_root / "Resources/Textures/Vast.png";
        // 33 bytes are the 8-byte signature and the complete 25-byte IHDR chunk. Growing the file
        // then fills the rest with zeros, to one byte over the limit.
        WriteBytesTo(big, png.substr(0, 33));
        fs::resize_file(big, engine::Resources::MAX_FILE_BYTES + 1);
        log.errors.clear();
        EXPECT_EQ(engine::Resources::Load<engine::Texture2D>("Textures/Vast"), nullptr);
        ASSERT_FALSE(log.errors.empty());
        EXPECT_THAT(log.errors[0], HasSubstr("Vast.png: larger than"));
    }
    // The last three rows fail through the texture they name: an asset of the wrong type, a file
    // that does not exist, and Text.png, which the texture loop above wrote. That loop therefore
    // has to run first.
    const Case materials[] = {
        {"UnknownShader", R"({"type": "Material", "fields": {"m_Shader": "Glossy"}})", "m_Shader"},
        {"BadColour", R"({"type": "Material", "fields": {"m_Color": "#GG0000"}})", "m_Color"},
        {"ShortColour", R"({"type": "Material", "fields": {"m_Color": [1, 0]}})", "m_Color"},
        {"MeshAsTexture", R"({"type": "Material", "fields": {"m_MainTex": {"asset": "Meshes/Tri"}}})",
         "m_MainTex"},
        {"MissingTexture", R"({"type": "Material", "fields": {"m_MainTex": {"asset": "Textures/Nope"}}})",
         "m_MainTex"},
        {"BrokenTexture", R"({"type": "Material", "fields": {"m_MainTex": {"asset": "Textures/Text"}}})",
         "m_MainTex"},
    };
    Write("Resources/Meshes/Tri.mesh.json",
          R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
    for (const Case& c : materials) {
        SCOPED_TRACE(c.file);
        Write(fs::path("Resources/Materials") / (std::string(c.file) + ".asset.json"), c.bytes);
        log.errors.clear();
        engine::Material* m = engine::Resources::Load<engine::Material>(std::string("Materials/") + c.file);
        // What counts is that the fault is reported. Whether a material still comes back is not
        // checked, only mentioned in the failure message.
        ASSERT_FALSE(log.errors.empty()) << (m ? "loaded" : "refused, silently");
        // The messages are searched as one text, because the material's file and the field need
        // not be named in the first of them: a broken texture can log an error of its own.
        const std::string all = ::testing::PrintToString(log.errors);
        EXPECT_THAT(all, HasSubstr(std::string(c.file) + ".asset.json"));
        EXPECT_THAT(all, HasSubstr(c.says));
    }
}

}  // namespace
}  // namespace enginetest
