// Screenshots and textures: PNGs written from the frame and read back.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::Color;

class ScreenshotTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_dir = fs::temp_directory_path() / ("tessel-shots-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        engine::Screenshot::CancelAll();
        fs::remove_all(m_dir);
        RenderTest::TearDown();
    }
    // The PNG's pixel, read back through the texture loader (rows bottom first, like the frame).
    static std::array<int, 4> PixelOf(const fs::path& png, int x, int y) {
        std::string error;
        auto t = engine::Texture2D::ReadFile(png, png.string(), error);
        EXPECT_TRUE(t) << error;
        if (!t) return {};
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(t->width()) + static_cast<size_t>(x)) * 4;
        return {t->pixels()[i], t->pixels()[i + 1], t->pixels()[i + 2], t->pixels()[i + 3]};
    }
    fs::path m_dir;
};

TEST_F(ScreenshotTest, CaptureWritesTheFrameAndCaptureAtWaitsForItsMoment) {
    REQUIRE_OFFSCREEN();
    engine::Camera* camera = MakeCamera(Color(1, 0, 0, 1));
    MakeCube({0, 0, 5}, MakeMaterial(Color::green()));
    engine::Screenshot::Capture(m_dir / "now.png");
    engine::Screenshot::CaptureAt(m_dir / "later.png", 0.5);
    Frame(0.25);
    ASSERT_TRUE(fs::exists(m_dir / "now.png"));
    EXPECT_FALSE(fs::exists(m_dir / "later.png"));
    EXPECT_EQ(engine::Screenshot::pendingCount(), 1u);
    EXPECT_EQ(PixelOf(m_dir / "now.png", 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(m_dir / "now.png", W / 2, H / 2), (std::array<int, 4>{0, 255, 0, 255}));
    camera->SetBackgroundColor(Color(0, 0, 1, 1));
    Frame(0.25);  // the clock reaches 0.5 s in this frame: it is captured with the new colour
    ASSERT_TRUE(fs::exists(m_dir / "later.png"));
    EXPECT_EQ(PixelOf(m_dir / "later.png", 0, H - 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(engine::Screenshot::pendingCount(), 0u);
}

TEST_F(ScreenshotTest, FailuresAreReportedAndLeaveNoFile) {
    {
        // The null back end has no pixels.
        MakeCamera();
        Frame();
        ErrorLog log;
        EXPECT_FALSE(engine::Screenshot::CaptureNow(m_dir / "null.png"));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("nothing is rendered"), std::string::npos) << log.errors[0];
        EXPECT_FALSE(fs::exists(m_dir / "null.png"));
    }
    REQUIRE_OFFSCREEN();
    Frame();
    ErrorLog log;
    EXPECT_FALSE(engine::Screenshot::CaptureNow(m_dir / "no-such-folder" / "shot.png"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot be written"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(fs::is_empty(m_dir));
}

// Requests that can never be met are refused when made, so the caller hears of them.
TEST_F(ScreenshotTest, RequestsWithoutANameOrAMomentAreRefusedAtOnce) {
    ErrorLog log;
    engine::Screenshot::Capture("");
    engine::Screenshot::CaptureAt(m_dir / "never.png", NAN);
    engine::Screenshot::CaptureAt(m_dir / "never.png", INFINITY);
    EXPECT_EQ(engine::Screenshot::pendingCount(), 0u);
    EXPECT_EQ(log.errors.size(), 3u);
    // Nobody rendering: the queue has a bound.
    for (size_t i = 0; i < engine::Screenshot::MAX_PENDING + 5; ++i)
        engine::Screenshot::Capture(m_dir / "x.png");
    EXPECT_EQ(engine::Screenshot::pendingCount(), engine::Screenshot::MAX_PENDING);
    EXPECT_EQ(log.errors.size(), 8u);
    std::string error;
    const uint8_t pixel[] = {1, 2, 3, 255};
    EXPECT_FALSE(engine::Screenshot::WritePng("", 1, 1, pixel, error));
    EXPECT_FALSE(engine::Screenshot::WritePng(m_dir / "none.png", 0, 1, pixel, error));
    EXPECT_TRUE(fs::is_empty(m_dir));
}

// The temporary file is always a new one: a link left in its place is not followed.
TEST_F(ScreenshotTest, AWriteNeverFollowsALinkLeftNextToTheTarget) {
    const fs::path victim = m_dir / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, m_dir / "shot.png.tmp");
    const uint8_t pixel[] = {10, 20, 30, 255};
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_dir / "shot.png", 1, 1, pixel, error)) << error;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    EXPECT_FALSE(fs::is_symlink(m_dir / "shot.png"));
    EXPECT_EQ(PixelOf(m_dir / "shot.png", 0, 0), (std::array<int, 4>{10, 20, 30, 255}));
    // A folder in the way: refused, and no temporary file is left.
    fs::create_directories(m_dir / "taken");
    EXPECT_FALSE(engine::Screenshot::WritePng(m_dir / "taken", 1, 1, pixel, error));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(m_dir)) entries += e.path().filename() != "taken" ? 1 : 0;
    EXPECT_EQ(entries, 3u);  // the victim, the link and the shot
}

TEST_F(ScreenshotTest, TexturedMaterialShowsTheImage) {
    // An 8x1 image: red on the left half, blue on the right (wide enough that filtering keeps both pure).
    std::vector<uint8_t> rgba;
    for (int x = 0; x < 8; ++x)
        rgba.insert(rgba.end(), {uint8_t(x < 4 ? 255 : 0), 0, uint8_t(x < 4 ? 0 : 255), 255});
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(m_dir / "two.png", 8, 1, rgba.data(), error)) << error;
    auto texture = engine::Texture2D::ReadFile(m_dir / "two.png", "two.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 1);
    {
        std::ofstream(m_dir / "bad.png") << "not an image";
        EXPECT_FALSE(engine::Texture2D::ReadFile(m_dir / "bad.png", "bad.png", error));
        EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
    }
    REQUIRE_OFFSCREEN();
    MakeCamera(Color::black());
    engine::Material* material = MakeMaterial(Color::white());
    material->SetMainTexture(texture.get());
    engine::GameObject* quad = engine::GameObject::Create("Quad");
    quad->transform()->SetPosition({0, 0, 1});
    quad->transform()->SetLocalScale({2, 2, 1});
    quad->AddComponent<engine::MeshFilter>()->SetPrimitive("Quad");
    quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    Frame();
    const auto f = Read();
    const auto left = f.At(W / 4, H / 2), right = f.At(3 * W / 4, H / 2);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 60);
    engine::GameObject::DestroyImmediate(quad);
    texture.reset();  // its GPU copy goes with it
}

}  // namespace
}  // namespace enginetest
