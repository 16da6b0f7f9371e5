// The typewriter's click, through the real audio service behind the locator.
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioServiceFixture.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/motion/TextWriter.h"

namespace {

class TextWriterSoundTest : public audioservicetest::AudioServiceTest {
protected:
    void SetUp() override {
        AudioServiceTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 400, 400);
        m_audio.Initialise(m_interface);
        // The locator gets the address of m_audio only after Initialise has run, so the writer
        // finds a working service.
        TSCore::Umbrella::InitialiseAudioUmbrella(&m_audio);
    }
    void TearDown() override {
        // The base fixture goes first here too, so the render world still stands while it tears
        // down.
        AudioServiceTest::TearDown();
        engine::RenderWorld::Shutdown();
    }
};

TEST_F(TextWriterSoundTest, EveryOtherLetterClicks) {
    // The voice has to outlast the three 0.1 s frames below, because its play time is read after
    // each of them.
    m_soundList->Talk = Clip(2.0);
    const engine::AudioClip* talk = m_soundList->Talk.audioClip.Get();
    engine::GameObject* o = engine::GameObject::Create("Writer");
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Text>();
    auto* writer = o->AddComponent<TSGameplay::TextWriter>();
    writer->m_letterPause = 0.09f;  // one letter per frame of 0.1 s
    writer->m_sound = true;
    Frame(0.1);
    writer->SetText("abcd");
    ASSERT_EQ(VoicesOf(talk).size(), 1u) << "the first letter clicks";
    // The flag drops after a click, so it is not a plain on/off setting: b finds it false and
    // stays silent.
    EXPECT_FALSE(writer->m_sound);
    // How far into the click the mix is after each frame's letter: a click restarts it.
    std::vector<float> into;
    for (int i = 0; i < 3; ++i) {
        Frame(0.1);
        ASSERT_EQ(VoicesOf(talk).size(), 1u);
        // Without a restart at c the times would read 0.1, 0.2, 0.3 instead of 0.1, 0.1, 0.2.
        into.push_back(VoicesOf(talk)[0].time);
    }
    EXPECT_NEAR(into[0], 0.1f, 1e-3f) << "b is silent: the click of a plays on";
    EXPECT_NEAR(into[1], 0.1f, 1e-3f) << "c clicks again from the start";
    EXPECT_NEAR(into[2], 0.2f, 1e-3f) << "d is silent";
}

}  // namespace
