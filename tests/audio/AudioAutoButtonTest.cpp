// The click on pressed controls and the all-sound switch, through the real event system.
#include <filesystem>

#include "AudioServiceFixture.h"
#include "audio/AudioAutoButton.h"
#include "audio/SoundToggleWidget.h"
#include "core/savedata/BucketAudio.h"
#include "engine/app/ProjectSettings.h"
#include "engine/input/Input.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace audioservicetest {
namespace {

using engine::Input;
using engine::PointerEventType;
using TSCore::SaveData::BucketAudio;

// A 400 × 400 screen-space canvas, an event system and the audio service behind the locator.
class AudioUITest : public AudioServiceTest {
protected:
    // The base set-up comes first because the rest builds on its m_audio and m_interface. A failed
    // load of the settings ends SetUp at the ASSERT, and GoogleTest then skips the test body but
    // still runs TearDown.
    void SetUp() override {
        AudioServiceTest::SetUp();
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 400, 400);
        Input::Install();
        Input::Reset();
        m_audio.Initialise(m_interface);
        TSCore::Umbrella::InitialiseAudioUmbrella(&m_audio);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        m_canvas = canvas->AddComponent<engine::Canvas>();
    }
    // Input and the base fixture are taken down while the render world is still up. The settings
    // go back to their defaults last, so that the loaded project file does not carry over to the
    // next test.
    void TearDown() override {
        Input::Reset();
        AudioServiceTest::TearDown();
        engine::RenderWorld::Shutdown();
        engine::ProjectSettings::ResetToDefaults();
    }
    // An image element at [x0, x0 + 100] × [0, 100].
    engine::GameObject* Element(const char* name, float x0) {
        // With both anchors and the pivot at zero, the anchored position is the element's own
        // corner and the size delta its full size. An element made at 200 covers 200 to 300, so a
        // tap at (250, 50) lands in its middle.
        engine::GameObject* o = engine::GameObject::Create(name);
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(m_canvas->transform(), false);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x0, 0});
        rt->SetSizeDelta({100, 100});
        o->AddComponent<engine::Image>();
        return o;
    }
    // Press and release go into separate frames, so the event system meets them one after the
    // other, as with a real finger. One tap therefore takes two frames.
    void Tap(float x, float y) {
        Input::QueueEvent({0, PointerEventType::Down, {x, y}, 0});
        Frame();
        Input::QueueEvent({0, PointerEventType::Up, {x, y}, 0});
        Frame();
    }

    engine::Canvas* m_canvas = nullptr;
};

TEST_F(AudioUITest, PressingAControlClicksUnlessItIsTaggedOrEffectsAreOff) {
    m_soundList->AutoButton = Clip(0.1);
    engine::GameObject* button = Element("Button", 0);
    button->AddComponent<engine::Button>();
    Element("Picture", 200);  // no control on it
    // The component sits on the canvas and not on the button, so the click has to come from a
    // press on a control below it.
    m_canvas->gameObject()->AddComponent<TSAudio::AudioAutoButton>();
    const struct {
        const char* what;
        float x;
        const char* tag;
        bool sfx;
        size_t clicks;
    } cases[] = {
        {"a control", 50, "Untagged", true, 1},
        {"a tagged control", 50, TSAudio::AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG, true, 0},
        {"no control", 250, "Untagged", true, 0},
        {"effects off", 50, "Untagged", false, 0},
    };
    // The button is shared by the cases, so each one sets both its tag and the effects switch and
    // inherits nothing from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetTag(c.tag);
        m_audio.SetSFXEnabled(c.sfx);
        Frame();
        Tap(c.x, 50);
        const auto voices = VoicesOf(m_soundList->AutoButton.audioClip.Get());
        // Voices are looked up by clip, so nothing else that plays can change the count. The
        // ASSERT also protects the access to voices[0] below.
        ASSERT_EQ(voices.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(voices[0].group,
                      m_audio.GetChannel(TSAudio::AudioManager::CHANNEL_SFX)->GetAudioMixerGroup())
                << "on the effects channel";
        }
        // The clip lasts 0.1 seconds, so 0.2 outlasts it and the next case starts its count from
        // zero.
        Run(0.2);  // the click ends
    }
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(AudioUITest, TheSoundToggleTurnsBothSwitchesToTheOppositeOfMusicAndStoresThem) {
    engine::GameObject* toggle = Element("Toggle", 0);
    engine::GameObject* on = Element("On", 200);
    engine::GameObject* off = Element("Off", 300);
    auto* widget = toggle->AddComponent<TSAudio::SoundToggleWidget>();
    widget->SetImages(on, off);
    m_audio.SetSFXEnabled(false);  // music on, effects off: the switch follows music
    Frame();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    Tap(50, 50);
    EXPECT_FALSE(m_audio.MusicEnabled());
    EXPECT_FALSE(m_audio.SFXEnabled());
    // The fallback is the opposite of the expected value: a key that was never written would read
    // as true and fail here.
    EXPECT_FALSE(m_saveData->GetBool(BucketAudio::MUSIC_ENABLED, "", true));
    EXPECT_FALSE(m_saveData->GetBool(BucketAudio::SFX_ENABLED, "", true));
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());

    // Music is off now, so this tap turns both on. The first tap started from music on and effects
    // off and left both off, where flipping each switch by itself would have turned effects on.
    Tap(50, 50);
    EXPECT_TRUE(m_audio.MusicEnabled());
    EXPECT_TRUE(m_audio.SFXEnabled());
    EXPECT_TRUE(m_saveData->GetBool(BucketAudio::SFX_ENABLED, "", false));
    EXPECT_TRUE(on->activeSelf());
}

}  // namespace
}  // namespace audioservicetest
