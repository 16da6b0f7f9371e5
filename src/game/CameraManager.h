#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace engine

// Chooses which of the two authored virtual cameras films the game: the start camera until a run
// starts, the player camera during it. It only swaps priorities; the camera brain blends.
class CameraManager : public TSCore::SceneSingleton<CameraManager> {
public:
    // One authored camera with the priorities that make it live or not, and its shake settings.
    class VirtualCamera {
    public:
        static void Describe(engine::TypeBuilder<VirtualCamera>& type);

        void Initialize();
        void SwapToMaxPriority();
        void SwapToMinPriority();
        void SetFollow(engine::Transform* transform);
        // Restarts the shake; nothing without a noise stage.
        void ShakeCamera();
        engine::Routine Shake();

        engine::MultiChannelPerlin* VCNoise() const { return m_vcNoise.Get(); }
        void SetVCNoise(engine::MultiChannelPerlin* noise);

        engine::Ref<engine::VirtualCamera> vCamera;
        int maxPriority = 10;
        int minPriority = 0;
        float m_shakeDuration = 0.2f;
        float m_shakeAmplitude = 1.0f;
        float m_shakeFrequency = 1.0f;

    private:
        engine::Ref<engine::MultiChannelPerlin> m_vcNoise;
        engine::Ref<engine::Coroutine> m_shakeRoutine;
    };

    static void Describe(engine::TypeBuilder<CameraManager>& type);

    void ChangeToStartCamera();
    void ChangeToPersonCamera();
    void Reset();
    // Waits 0.1 s of game time, then for the brain's blend to end, then calls endBlending.
    engine::Routine CameraBlending(engine::Delegate<void()> endBlending);

    VirtualCamera m_vcStart;
    VirtualCamera m_vcPlayer;

    engine::CameraBrain* brain() const { return m_vcBrain.Get(); }

protected:
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameplayEvents_RestartedGame();
    void GameplayEvents_GameStarted();

    engine::Ref<engine::CameraBrain> m_vcBrain;
};
