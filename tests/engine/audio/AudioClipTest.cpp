/*
 * Checks that sound clips are decoded, created, edited and loaded as resources with the right
 * samples and the right errors. Wav and Bytes build sound files in memory: the decoding tests pass
 * them straight to AudioClip, and the resource tests write them into a temporary data folder.
 * Expected errors are counted in m_log, which is cleared where one test provokes several groups of
 * them. The last test loads the game's own sounds and mixer and holds them to common limits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AudioFixture.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/scene/Instantiate.h"

namespace audiotest {
namespace {

using engine::AudioClip;
using ::testing::HasSubstr;

// The bytes of a PCM (format 1) or float (format 3) WAV file.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    // The arguments are written as given, without checks, which lets tests build files with three
    // channels or with no samples.
    std::string out;
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine: 22050 is
    // 0x5622 and becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    u32(static_cast<uint32_t>(36 + data.size()));
    // The space belongs to the chunk name, which must be four characters long.
    out += "WAVEfmt ";
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    out += "data";
    u32(static_cast<uint32_t>(data.size()));
    return out + data;
}

// Copies the values as they lie in memory, so T must be a plain number type. The bytes match the
// WAV order only on a little-endian machine.
template <class T>
std::string Bytes(std::initializer_list<T> values) {
    std::string out;
    for (T v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

// Loaded resources, the scene loader and Application's settings are global, so they are cleared
// after each test; otherwise a later test could be handed a clip from a folder that has been
// deleted.
class AudioClipTest : public AudioTest {
protected:
    void TearDown() override {
        AudioTest::TearDown();
        engine::Resources::UnloadAll();
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
    }
};

TEST_F(AudioClipTest, WavFilesOfEachSampleFormatReadAsFloats) {
    // 8-bit samples are unsigned around 128, so 255 becomes 127 / 128 = 0.992, 0 becomes -1 and
    // 192 becomes 0.5. 16-bit samples are signed: 16384 / 32768 = 0.5. Float samples pass through
    // as they are.
    const struct {
        const char* what;
        std::string bytes;
        int channels;
        int frequency;
        std::vector<float> samples;
    } cases[] = {
        {"8-bit", Wav(1, 1, 8000, 8, Bytes<uint8_t>({128, 255, 0, 192})), 1, 8000, {0, 0.992f, -1, 0.5f}},
        {"16-bit stereo",
         Wav(1, 2, 22050, 16, Bytes<int16_t>({16384, -16384, 32767, 0})),
         2,
         22050,
         {0.5f, -0.5f, 1, 0}},
        {"float", Wav(3, 1, 48000, 32, Bytes<float>({0.25f, -0.75f})), 1, 48000, {0.25f, -0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::FromWav(c.bytes, c.what);
        ASSERT_NE(clip, nullptr) << (m_log.empty() ? "" : m_log.back());
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        // samples() counts frames, not single values: the stereo case has four values and two
        // frames. GetData still needs room for all four.
        EXPECT_EQ(clip->samples(), static_cast<int>(c.samples.size()) / c.channels);
        std::vector<float> got(c.samples.size());
        ASSERT_TRUE(clip->GetData(got, 0));
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.samples[i], 0.01f) << i;
    }
}

TEST_F(AudioClipTest, FilesThatAreNotSoundSayWhichFileAndWhy) {
    // The oversized case keeps the first 40 bytes of a 44-byte header and replaces the last field,
    // the data length, with f0 ff ff ff. Read low byte first that is 4294967280, while only the 4
    // bytes "abcd" follow.
    const struct {
        std::string bytes;
        bool ogg;
        const char* error;
    } cases[] = {
        {"", false, "not a WAV file"},
        {"RIFF garbage that goes on", false, "not a WAV file"},
        {Wav(1, 3, 22050, 16, Bytes<int16_t>({1, 2, 3})), false, "3 channels"},
        {Wav(1, 1, 22050, 16, ""), false, "no samples"},
        // A header that claims 4 GB of samples is refused before anything is allocated.
        {Wav(1, 1, 22050, 16, "").substr(0, 40) + std::string("\xf0\xff\xff\xff", 4) + "abcd", false,
         "chunk \"data\" claims 4294967280 bytes, but only 4 follow"},
        {"OggS but not really", true, "not an Ogg Vorbis file"},
        {"", true, "not an Ogg Vorbis file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        m_log.clear();
        auto clip =
            c.ogg ? AudioClip::FromOgg(c.bytes, "Audio/Bad") : AudioClip::FromWav(c.bytes, "Audio/Bad");
        EXPECT_EQ(clip, nullptr);
        // One message for each bad file, carrying both the name passed in and the reason.
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_THAT(m_log[0], HasSubstr("Audio/Bad"));
        EXPECT_THAT(m_log[0], HasSubstr(c.error));
    }
}

TEST_F(AudioClipTest, ResourcesLoadsSoundFilesByPath) {
    const auto folder = std::filesystem::temp_directory_path() / ("tessel-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Resources" / "Audio");
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(folder / "Resources/Audio/Beep.wav", std::ios::binary)
            << Wav(1, 1, 22050, 16, Bytes<int16_t>({100, 200, 300}));
        std::ofstream(folder / "Resources/Audio/Broken.ogg", std::ios::binary) << "nothing";
    }
    engine::Application::SetDataPath(folder);
    AudioClip* beep = engine::Resources::Load<AudioClip>("Audio/Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name, "Beep");
    EXPECT_EQ(beep->samples(), 3);
    // The second load must return the same object, not a second copy.
    EXPECT_EQ(engine::Resources::Load<AudioClip>("Audio/Beep"), beep);
    EXPECT_EQ(engine::Resources::Load<AudioClip>("Audio/Broken"), nullptr);
    EXPECT_THAT(m_log, ::testing::Contains(HasSubstr("Broken.ogg: not an Ogg Vorbis file")));
    std::filesystem::remove_all(folder);
}

TEST_F(AudioClipTest, ATemplatesSourceNamesItsClipAndPlaysOnAwakeWhenCopiedIntoTheScene) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tessel-audio-t-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Resources" / "Audio");
    {
        // 22050 frames of two bytes at 22050 Hz make one second of sound, long enough that the
        // loop does not wrap in the check at the end.
        std::ofstream(folder / "Resources/Audio/Hum.wav", std::ios::binary)
            << Wav(1, 1, 22050, 16, std::string(22050 * 2, '\x10'));
        std::ofstream(folder / "Resources/Radio.prefab.json")
            << R"({"objects": [{"id": 1, "name": "Radio", "components": [{"type": "AudioSource", "fields": {)"
               R"("m_clip": {"asset": "Audio/Hum"}, "m_volume": 2, "m_pitch": 1.5, "m_loop": true}}]}]})";
    }
    engine::Application::SetDataPath(folder);
    engine::ContentLoader::InstallSceneLoader();
    // Asking for a component type returns the component on the loaded template, not the template
    // object itself.
    auto* radio = engine::Resources::Load<engine::AudioSource>("Radio");
    ASSERT_NE(radio, nullptr) << (m_log.empty() ? "" : m_log.front());
    EXPECT_EQ(radio->clip(), engine::Resources::Load<AudioClip>("Audio/Hum"));
    EXPECT_EQ(radio->volume(), 1);  // clamped on load
    EXPECT_EQ(radio->pitch(), 1.5f);
    EXPECT_TRUE(radio->loop());
    EXPECT_FALSE(radio->isPlaying());  // templates never wake
    engine::GameObject* copy = engine::Instantiate(radio->gameObject());
    auto* playing = copy->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(playing->isPlaying());
    Run(0.5);
    // 0.5 s at pitch 1.5 moves 0.75 s through the clip.
    EXPECT_NEAR(playing->time(), 0.75f, 1e-3);  // pitch 1.5
    std::filesystem::remove_all(folder);
}

TEST_F(AudioClipTest, CreateSetDataAndGetDataCheckTheirBounds) {
    // One fault in each call: no frames, six channels, and a rate of 10 Hz. Each returns null and
    // logs one message.
    EXPECT_EQ(AudioClip::Create("None", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("Surround", 10, 6, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("Slow", 10, 1, 10), nullptr);
    EXPECT_EQ(m_log.size(), 3u);
    m_log.clear();
    auto clip = AudioClip::Create("Made", 4, 2, 22050);
    ASSERT_NE(clip, nullptr);
    // Four frames at 22050 Hz. The two channels do not double the length.
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 22050);
    const float pair[] = {0.5f, -0.5f};
    // Offsets count frames. The pair is one stereo frame, and 3 is the last of the four positions
    // 0 to 3.
    EXPECT_TRUE(clip->SetData(pair, 3));
    EXPECT_FALSE(clip->SetData(pair, 4));  // past the end
    const float odd[] = {1, 2, 3};
    EXPECT_FALSE(clip->SetData(odd, 0));  // not whole frames
    // A single NaN is enough to have the whole block refused.
    const float bad[] = {std::nanf(""), 0};
    EXPECT_FALSE(clip->SetData(bad, 0));
    float out[2];
    // Reads back the frame written by the one accepted SetData call.
    EXPECT_TRUE(clip->GetData(out, 3));
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.5f);
    EXPECT_FALSE(clip->GetData(out, -1));
    // The offset of 4, the three odd values, the NaN and the offset of -1 log one message each.
    EXPECT_EQ(m_log.size(), 4u);
}

// Each name must exist as a sound under Audio/ in the game's assets, and must meet the limits
// checked in the test below.
const char* const GAME_SOUNDS[] = {"Example",
                                   "ButtonPositive",
                                   "ButtonNegative",
                                   "AutoButton",
                                   "UpgradeButton",
                                   "Talk",
                                   "NewRecord",
                                   "PrizeBoxCoins",
                                   "PrizeBoxTopReward",
                                   "PrizeBoxKeyUnlocked",
                                   "ProgressRewardTargetHit",
                                   "MusicMain",
                                   "MusicMenu"};

TEST_F(AudioClipTest, TheGamesSoundsAndMixerLoad) {
    engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
    for (const char* name : GAME_SOUNDS) {
        SCOPED_TRACE(name);
        AudioClip* clip = engine::Resources::Load<AudioClip>(std::string("Audio/") + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LE(clip->length(), 4.0f);
        // Holds one value per frame, which is enough only because these clips have a single
        // channel.
        std::vector<float> data(static_cast<size_t>(clip->samples()));
        clip->GetData(data, 0);
        float peak = 0;
        // The loudest value of either sign. The limits below keep each sound clearly audible but
        // short of full scale, and stop one from being far louder than the others.
        for (float v : data) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.81f);
        // Every sound starts and ends at silence, so loops join and cut-offs do not click.
        EXPECT_LT(std::fabs(data.front()), 0.01f);
        EXPECT_LT(std::fabs(data.back()), 0.01f);
    }
    auto* mixer = engine::Resources::Load<engine::AudioMixer>("Audio/GameMixer");
    ASSERT_NE(mixer, nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
    std::vector<std::string> groups;
    for (auto* g : mixer->FindMatchingGroups("")) groups.push_back(g->name);
    // The order matters as well as the names, because the snapshot checks below pick groups by
    // index.
    EXPECT_THAT(groups, ::testing::ElementsAre("Master", "Music", "SFX", "Example", "Example2"));
    const struct {
        const char* snapshot;
        float music;
        float effects;
    } snapshots[] = {{"All", 1, 1}, {"None", 0, 0}, {"MusicOnly", 1, 0}, {"SFXOnly", 0, 1}};
    for (const auto& s : snapshots) {
        SCOPED_TRACE(s.snapshot);
        ASSERT_NE(mixer->FindSnapshot(s.snapshot), nullptr);
        // With 0 as the second argument the new volumes are in force at once, so they can be
        // checked without running any frames.
        mixer->TransitionTo(*mixer->FindSnapshot(s.snapshot), 0);
        EXPECT_EQ(groups.size(), 5u);
        auto all = mixer->FindMatchingGroups("");
        EXPECT_EQ(all[1]->effectiveVolume(), s.music);
        EXPECT_EQ(all[2]->effectiveVolume(), s.effects);
        // Example and Example2 have no column of their own in the table; in every snapshot they
        // must come out at the same volume as SFX.
        EXPECT_EQ(all[3]->effectiveVolume(), s.effects);
        EXPECT_EQ(all[4]->effectiveVolume(), s.effects);
    }
}

}  // namespace
}  // namespace audiotest
