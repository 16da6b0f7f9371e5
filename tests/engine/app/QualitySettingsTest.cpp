// Quality levels from the project's settings file, and the frame pacing rule of window runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/FramePacer.h"
#include "engine/app/QualitySettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"

namespace {

namespace fs = std::filesystem;
using engine::QualitySettings;
using engine::ShadowQuality;

// Collects logged errors in m_errors and gives each test a settings file of its own. The quality
// levels are global, so TearDown returns them to the defaults for the tests that follow.
class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = fs::temp_directory_path() / ("tessel-quality-" + std::to_string(::getpid()) + ".json");
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        // The listener points back into this fixture, so it must be gone before the fixture is
        // destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        QualitySettings::ResetToDefaults();
        fs::remove(m_file);
    }
    bool Load(const std::string& text) {
        // Opening the stream replaces the text of an earlier call, and the temporary closes at the
        // semicolon, so the file is complete when it is read.
        std::ofstream(m_file) << text;
        return QualitySettings::Load(m_file);
    }
    fs::path m_file;
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& m, const std::string&, engine::LogType t) {
            // Only errors are kept, so warnings and plain messages cannot upset the counts in the
            // tests.
            if (t == engine::LogType::Error) m_errors.push_back(m);
        }};
};

TEST_F(QualitySettingsTest, TheProjectsLevelsLoadAndChoosingOneSetsItsValues) {
    ASSERT_TRUE(QualitySettings::Load(fs::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "the default level";
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);

    int changes = 0;
    engine::Delegate<void()> counter = [&] { ++changes; };
    QualitySettings::changed().Subscribe(counter);
    QualitySettings::SetQualityLevel(QualitySettings::IndexOf("Low"));
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    // One setting at a time, as a debug menu cycles them; the level stays.
    for (int samples : {2, 4, 8, 0}) {
        // The first value differs from Low's 0 and each later one from the one before, so every
        // step is a real change. The list ends on 0, which the checks after the refused values
        // rely on.
        QualitySettings::SetAntiAliasing(samples);
        EXPECT_EQ(QualitySettings::antiAliasing(), samples);
    }
    QualitySettings::SetShadows(ShadowQuality::All);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // One for the level, four for the sample counts and one for the shadows.
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(m_errors.empty());

    // Bad values are refused and change nothing.
    for (int samples : {3, -2, 16}) QualitySettings::SetAntiAliasing(samples);
    // With three levels the valid indexes are 0 to 2, so 3 and -1 lie just outside at either end.
    QualitySettings::SetQualityLevel(3);
    QualitySettings::SetQualityLevel(-1);
    // Three sample counts and two levels were refused, each with one error.
    EXPECT_EQ(m_errors.size(), 5u);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(changes, 6);
    QualitySettings::changed().Unsubscribe(counter);
}

TEST_F(QualitySettingsTest, BadSectionsAreRefusedNamingTheEntryAndKeepTheLevels) {
    // A good file goes first, with a level name found nowhere else, so the loop below can tell
    // that a refused file left these levels in place.
    ASSERT_TRUE(Load(
        R"({"quality": {"levels": [{"name": "Only", "antiAliasing": 8, "shadows": "HardOnly", "shadowDistance": 25, "shadowResolution": "High"}]}})"));
    EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Only"});
    EXPECT_EQ(QualitySettings::antiAliasing(), 8);
    EXPECT_EQ(QualitySettings::shadowDistance(), 25.0f);
    EXPECT_EQ(QualitySettings::shadowResolution(), engine::ShadowResolution::High);
    struct Case {
        const char* text;
        const char* named;
    };
    // Each text has a single fault, paired with a piece of the message that must point to it.
    // Entries are named by their index from zero, as in "levels"[0].
    const Case cases[] = {
        {R"({"quality": {"levels": [{"name": "A", "antiAliasing": 3}]}})", R"("levels"[0]."antiAliasing")"},
        {R"({"quality": {"levels": [{"name": "A"}, {"name": "A"}]}})", R"(repeats the name "A")"},
        {R"({"quality": {"levels": [{"name": "A", "shadows": true}]}})", R"("levels"[0]."shadows")"},
        {R"({"quality": {"levels": [{"antiAliasing": 0}]}})", R"("levels"[0] has no "name")"},
        {R"({"quality": {"levels": [{"name": "A", "shadowDistance": 0}]}})",
         R"("levels"[0]."shadowDistance")"},
        {R"({"quality": {"levels": [{"name": "A", "shadowDistance": "far"}]}})", R"("shadowDistance")"},
        {R"({"quality": {"levels": [{"name": "A", "shadowResolution": "Huge"}]}})", R"("shadowResolution")"},
        {R"({"quality": {"levels": [{"name": "A", "msaa": 2}]}})", R"(unknown member "msaa")"},
        {R"({"quality": {"levels": []}})", "at least one level"},
        {R"({"quality": {"levels": [{"name": "A"}], "default": "B"}})", R"("default" must name)"},
        {R"({"quality": 3})", R"("quality" is not an object)"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        m_errors.clear();
        EXPECT_FALSE(Load(c.text)) << c.text;
        // Exactly one error for each bad file. ASSERT stops the test here, because the next lines
        // read m_errors[0].
        ASSERT_EQ(m_errors.size(), 1u) << c.text;
        EXPECT_NE(m_errors[0].find(c.named), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find(m_file.string()), std::string::npos) << m_errors[0];
        EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Only"}) << c.text;
    }
    // No section: the one built-in level.
    ASSERT_TRUE(Load("{}"));
    // A file without the section loads successfully and replaces "Only", unlike a refused one,
    // which keeps it.
    EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Default"});
    EXPECT_EQ(QualitySettings::shadowDistance(), 40.0f);
    EXPECT_EQ(QualitySettings::shadowResolution(), engine::ShadowResolution::Medium);
}

TEST(FramePacerTest, ALowerTargetSkipsRefreshesWithVsync) {
    struct Case {
        int target, hz, refreshes;
    };
    // The results fit the refresh rate divided by the target, rounded to the nearest whole number
    // and never below 1: 144 / 30 = 4.8 gives 5, 60 / 45 = 1.33 gives 1, and 60 / 120 = 0.5 still
    // gives 1. Targets of 0 and -1 mean no limit, so every refresh is used.
    const Case cases[] = {
        {-1, 60, 1}, {0, 60, 1},  {60, 60, 1},  {120, 60, 1}, {45, 60, 1},
        {30, 60, 2}, {20, 60, 3}, {30, 144, 5}, {30, 0, 2},  // unknown rate: 60 Hz
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FramePacer::RefreshesPerFrame(c.target, c.hz), c.refreshes)
            << c.target << "@" << c.hz;

    using engine::FramePacer;
    // Vsync: wait until half a refresh before the second one, then the swap lands on it.
    EXPECT_NEAR(FramePacer::WaitBeforeSwap(30, 60, true, 0.005), 1.5 / 60 - 0.005, 1e-12);
    // Two refreshes at 60 Hz put the waiting point at 1.5 / 60 = 0.025 s. A frame that already
    // took 0.04 s is past it, and the result is 0 rather than negative.
    EXPECT_EQ(FramePacer::WaitBeforeSwap(30, 60, true, 0.04), 0) << "late frames never wait";
    // One refresh per frame needs no extra wait, as the swap itself waits for the refresh.
    EXPECT_EQ(FramePacer::WaitBeforeSwap(60, 60, true, 0), 0);
    EXPECT_EQ(FramePacer::WaitBeforeSwap(-1, 60, false, 0), 0) << "no target: as fast as it goes";
    // No vsync: a plain frame period.
    EXPECT_NEAR(FramePacer::WaitBeforeSwap(50, 60, false, 0.01), 0.01, 1e-12);

    engine::Application::SetTargetFrameRate(30);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // Zero is stored as -1, so readers have just one value for "no target" to deal with.
    engine::Application::SetTargetFrameRate(0);
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    // This test has no fixture, so it puts the global frame rate back itself.
    engine::Application::ResetForTests();
}

}  // namespace
