/*
 * Two cameras stay set up side by side, and a view change only raises one priority and lowers the
 * other. Init finds the camera brain and the noise stages before it picks the start view; from
 * then on the restart and start events, heard while the component is enabled, drive the switch.
 * Shaking is separate: a coroutine hosted by the manager raises a camera's noise gains and later
 * zeroes them.
 */
#include "game/CameraManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/GameplayEvents.h"

void CameraManager::VirtualCamera::Describe(engine::TypeBuilder<VirtualCamera>& type) {
    type.Field("vCamera", &VirtualCamera::vCamera);
    type.Field("maxPriority", &VirtualCamera::maxPriority);
    type.Field("minPriority", &VirtualCamera::minPriority);
    type.Field("m_shakeDuration", &VirtualCamera::m_shakeDuration);
    type.Field("m_shakeAmplitude", &VirtualCamera::m_shakeAmplitude);
    type.Field("m_shakeFrequency", &VirtualCamera::m_shakeFrequency);
}

void CameraManager::VirtualCamera::Initialize() {
    // With a camera set, this replaces a stage given earlier through SetVCNoise; without one, that
    // stage is kept.
    if (vCamera) m_vcNoise = vCamera->noise();
}

void CameraManager::VirtualCamera::SwapToMaxPriority() {
    if (vCamera) vCamera->SetPriority(maxPriority);
}

void CameraManager::VirtualCamera::SwapToMinPriority() {
    if (vCamera) vCamera->SetPriority(minPriority);
}

void CameraManager::VirtualCamera::SetFollow(engine::Transform* transform) {
    if (vCamera) vCamera->SetFollow(transform);
}

void CameraManager::VirtualCamera::SetVCNoise(engine::MultiChannelPerlin* noise) {
    m_vcNoise = noise;
}

void CameraManager::VirtualCamera::ShakeCamera() {
    if (!m_vcNoise) return;
    CameraManager* owner = CameraManager::Instance();
    if (!owner) return;
    // The earlier shake has to stop first, or its ending would zero the gains inside the new one:
    // with 0.2 s shakes started at 0 and 0.1 s, the second would go still at 0.2 s instead of 0.3
    // s.
    if (m_shakeRoutine) owner->StopCoroutine(m_shakeRoutine);
    m_shakeRoutine = owner->StartCoroutine(Shake());
}

engine::Routine CameraManager::VirtualCamera::Shake() {
    if (engine::MultiChannelPerlin* noise = m_vcNoise.Get()) {
        noise->SetAmplitudeGain(m_shakeAmplitude);
        noise->SetFrequencyGain(m_shakeFrequency);
    }
    co_await engine::WaitForSeconds{m_shakeDuration};
    // The noise is looked up again because it may have gone or been replaced during the wait. The
    // gains end at 0, not at the values they had before the shake.
    if (engine::MultiChannelPerlin* noise = m_vcNoise.Get()) {
        noise->SetAmplitudeGain(0);
        noise->SetFrequencyGain(0);
    }
}

void CameraManager::Describe(engine::TypeBuilder<CameraManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_vcStart", &CameraManager::m_vcStart);
    type.Field("m_vcPlayer", &CameraManager::m_vcPlayer);
    type.Method("ChangeToStartCamera", &CameraManager::ChangeToStartCamera);
    type.Method("ChangeToPersonCamera", &CameraManager::ChangeToPersonCamera);
    type.Method("Reset", &CameraManager::Reset);
}

void CameraManager::Init() {
    m_vcBrain = GetComponentInChildren<engine::CameraBrain>();
    m_vcStart.Initialize();
    m_vcPlayer.Initialize();
    ChangeToStartCamera();
}

void CameraManager::OnEnable() {
    GameplayEvents::RestartedGame.Subscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Subscribe(BIND(this, GameplayEvents_GameStarted));
}

void CameraManager::OnDisable() {
    GameplayEvents::RestartedGame.Unsubscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Unsubscribe(BIND(this, GameplayEvents_GameStarted));
}

void CameraManager::GameplayEvents_RestartedGame() {
    ChangeToStartCamera();
}

void CameraManager::GameplayEvents_GameStarted() {
    ChangeToPersonCamera();
}

void CameraManager::ChangeToStartCamera() {
    // With the default numbers the start camera goes to 10 and the player camera to 0. Scene
    // values may differ, but each camera's maximum has to stay above the other's minimum for the
    // switch to work.
    m_vcStart.SwapToMaxPriority();
    m_vcPlayer.SwapToMinPriority();
}

void CameraManager::ChangeToPersonCamera() {
    m_vcStart.SwapToMinPriority();
    m_vcPlayer.SwapToMaxPriority();
}

void CameraManager::Reset() {
    ChangeToStartCamera();
}

engine::Routine CameraManager::CameraBlending(engine::Delegate<void()> endBlending) {
    // The brain is first asked after this wait, so a blend that begins up to 0.1 s after the call
    // is still waited for.
    co_await engine::WaitForSeconds{0.1f};
    while (m_vcBrain && m_vcBrain->IsBlending()) co_await engine::NextFrame{};
    if (endBlending) endBlending();
}
