// The two-camera rig on a real brain: priorities by the run's events, the shake through the noise
// stage on game time, and the wait for a blend's end.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/CameraManager.h"
#include "game/GameplayEvents.h"

namespace {

using engine::GameObject;

// Builds a rig with one real camera and two virtual ones, then lets events and direct calls move
// it. Priorities are read straight after a call; blends and shakes need frames, at 60 per second.
class CameraManagerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CameraManager::ResetForTests();
        m_rig = GameObject::Create("Cameras");
        // The rig stays inactive while it is put together, so the manager wakes with its cameras
        // and shake values already set. Activating it earlier would start it on empty records.
        m_rig->SetActive(false);
        GameObject* real = GameObject::Create("Main Camera");
        real->transform()->SetParent(m_rig->transform(), false);
        real->AddComponent<engine::Camera>();
        m_brain = real->AddComponent<engine::CameraBrain>();
        m_start = Virtual("Start", {0, 2, -5});
        m_player = Virtual("Player", {0, 4, -10});
        m_noise = m_player->gameObject()->AddComponent<engine::MultiChannelPerlin>();
        // Both gains start at zero, so a value other than zero later can only come from a shake.
        m_noise->SetAmplitudeGain(0);
        m_noise->SetFrequencyGain(0);
        m_manager = m_rig->AddComponent<CameraManager>();
        m_manager->m_vcStart.vCamera = m_start;
        m_manager->m_vcPlayer.vCamera = m_player;
        m_manager->m_vcPlayer.m_shakeDuration = 0.5f;
        m_manager->m_vcPlayer.m_shakeAmplitude = 2;
        m_manager->m_vcPlayer.m_shakeFrequency = 3;
        m_rig->SetActive(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The manager's static state would otherwise reach the next test. The time scale is put
        // back too, since the shake test leaves it at 0.5.
        CameraManager::ResetForTests();
        engine::Time::SetTimeScale(1);
    }
    engine::VirtualCamera* Virtual(const char* name, engine::Vector3 at) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetParent(m_rig->transform(), false);
        o->transform()->SetPosition(at);
        auto* camera = o->AddComponent<engine::VirtualCamera>();
        // 5 is neither the 10 of a live camera nor the 0 of the other one, so both checks below
        // stay false until the manager has set the priorities itself.
        camera->SetPriority(5);
        return camera;
    }
    bool StartLive() const { return m_start->priority() == 10 && m_player->priority() == 0; }
    bool PlayerLive() const { return m_start->priority() == 0 && m_player->priority() == 10; }

    GameObject* m_rig = nullptr;
    engine::CameraBrain* m_brain = nullptr;
    engine::VirtualCamera* m_start = nullptr;
    engine::VirtualCamera* m_player = nullptr;
    engine::MultiChannelPerlin* m_noise = nullptr;
    CameraManager* m_manager = nullptr;
};

TEST_F(CameraManagerTest, TheStartCameraIsLiveUntilARunStartsAndAgainAfterEachRestart) {
    EXPECT_EQ(m_manager->brain(), m_brain);
    EXPECT_EQ(m_manager->m_vcPlayer.VCNoise(), m_noise);
    EXPECT_EQ(m_manager->m_vcStart.VCNoise(), nullptr);
    EXPECT_TRUE(StartLive());
    Frame();  // the brain films the start camera
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(PlayerLive());
    // The brain sees the swapped priorities in this frame and starts to blend. It can do so
    // because the earlier frame gave it a camera to blend from.
    Frame();
    // A restart in the middle of the blend turns the priorities back at once.
    EXPECT_TRUE(m_brain->IsBlending());
    GameplayEvents::SendRestartGameEvent();
    EXPECT_TRUE(StartLive());
    // Switched off, the rig no longer follows the run.
    m_manager->SetEnabled(false);
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(StartLive());
}

TEST_F(CameraManagerTest, ARecordWithoutACameraDoesNothing) {
    // Built on its own, with no camera assigned, so every call below has to cope with the empty
    // reference. The rig's own noise must stay at 0 as well.
    CameraManager::VirtualCamera empty;
    empty.Initialize();
    empty.SwapToMaxPriority();
    empty.SwapToMinPriority();
    empty.SetFollow(m_rig->transform());
    empty.ShakeCamera();
    EXPECT_EQ(empty.VCNoise(), nullptr);
    Frame();
    EXPECT_EQ(m_noise->amplitudeGain(), 0);
}

TEST_F(CameraManagerTest, ASecondShakeRestartsTheFirstAndBothGainsEndAtZeroOnGameTime) {
    m_manager->m_vcPlayer.ShakeCamera();
    EXPECT_EQ(m_noise->amplitudeGain(), 2);
    EXPECT_EQ(m_noise->frequencyGain(), 3);
    Frames(18);  // 0.3 s
    // The second shake starts at 0.3 s and its 0.5 s run to 0.8 s. Had the first one's end not
    // been cancelled, it would zero the gains at 0.5 s, before the check at 0.6 s.
    m_manager->m_vcPlayer.ShakeCamera();
    Frames(18);  // 0.6 s after the first: the first would have ended
    EXPECT_EQ(m_noise->amplitudeGain(), 2);
    // Slow motion stretches the shake.
    engine::Time::SetTimeScale(0.5f);
    Frames(18);  // 0.15 s of game time more: 0.45 s after the second
    EXPECT_EQ(m_noise->amplitudeGain(), 2);
    // Eight frames at half speed add 0.067 s, which brings the second shake to about 0.517 s, just
    // past its 0.5 s.
    Frames(8);
    EXPECT_EQ(m_noise->amplitudeGain(), 0);
    EXPECT_EQ(m_noise->frequencyGain(), 0);
}

TEST_F(CameraManagerTest, CameraBlendingCallsBackAfterATenthOfASecondOrAtTheBlendsEnd) {
    int called = 0;
    // No blend is running here, so only the tenth of a second counts: 5 frames are too few, and 7
    // frames, 0.117 s, are enough.
    m_manager->StartCoroutine(m_manager->CameraBlending([&] { ++called; }));
    Frames(5);  // 0.083 s
    EXPECT_EQ(called, 0);
    Frames(2);
    EXPECT_EQ(called, 1);

    engine::CameraBlendDefinition blend;
    blend.m_Style = engine::CameraBlendDefinition::Style::EaseInOut;
    blend.m_Time = 1.0f;
    m_brain->SetDefaultBlend(blend);
    m_manager->ChangeToPersonCamera();
    m_manager->StartCoroutine(m_manager->CameraBlending([&] { ++called; }));
    // Half a second is well past the tenth, yet the callback must hold back while the one-second
    // blend runs.
    Frames(30);
    EXPECT_TRUE(m_brain->IsBlending());
    EXPECT_EQ(called, 1);
    // 70 frames in all are 1.17 s, past the blend's end. A count of 2 means this wait called back
    // exactly once.
    Frames(40);
    EXPECT_FALSE(m_brain->IsBlending());
    EXPECT_EQ(called, 2);
}

}  // namespace
