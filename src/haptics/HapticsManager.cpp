/*
 * Decides whether a requested pulse reaches the device adapter. Initialise takes the adapter and
 * caches its support answer, and Trigger is the gate that checks adapter, support and the saved
 * switch. TriggerBurst runs PlayBurstSequence as a coroutine, which goes through that same gate
 * for its pulses. Update sends its automatic pulse by way of the locator's group, and
 * HandleDestroy makes that group forget this manager.
 */
#include "haptics/HapticsManager.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "core/CoreAccess.h"
#include "core/HapticsAccess.h"
#include "core/Umbrella.h"
#include "core/savedata/BucketHaptic.h"
#include "engine/base/Debug.h"
#include "engine/base/Object.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "haptics/HapticsAndroid.h"

namespace TSHaptics {

using TSCore::SaveData::BucketHaptic;

namespace {
HapticsManager::SelectedControlQuery s_selectedControlQuery;

// The event system's selected object, when it carries a selectable control.
engine::GameObject* EventSystemSelectedControl() {
    engine::EventSystem* system = engine::EventSystem::current();
    engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
    // A selected object without a Selectable counts as no selection, so pressing it gives no
    // pulse.
    return selected && selected->GetComponent<engine::Selectable>() ? selected : nullptr;
}
}  // namespace

void HapticsManager::SetSelectedControlQuery(SelectedControlQuery query) {
    s_selectedControlQuery = std::move(query);
}

void HapticsManager::Describe(engine::TypeBuilder<HapticsManager>& type) {
    type.Base<engine::Behaviour>();
}

HapticsManager* HapticsManager::Create() {
    engine::GameObject* object = engine::GameObject::Create(OBJECT_NAME);
    engine::Object::DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<HapticsManager>();
    // Until this has run m_supported is false and Trigger does nothing.
    manager->Initialise();
    return manager;
}

void HapticsManager::Initialise() {
    Initialise(std::make_unique<HapticsAndroid>());
}

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> haptics) {
    m_haptics = std::move(haptics);
    // A null adapter is accepted and simply counts as unsupported.
    m_supported = m_haptics && m_haptics->IsSupported();
}

bool HapticsManager::Enabled() const {
    const TSCore::CoreAccess* core = TSCore::Umbrella::Core();
    // Haptics count as on both when nothing has been saved yet and when there is no core to ask.
    return core ? core->GetBool(BucketHaptic::HAPTIC_ENABLED, true) : true;
}

void HapticsManager::SetEnabled(bool enabled) {
    if (TSCore::CoreAccess* core = TSCore::Umbrella::Core())
        core->SetBool(BucketHaptic::HAPTIC_ENABLED, enabled);
}

void HapticsManager::Update() {
    // The press is tested first, so the saved switch is read here only in frames where one began.
    if (!engine::Input::GetMouseButtonDown(0) || !Enabled()) return;
    engine::GameObject* selected =
        s_selectedControlQuery ? s_selectedControlQuery() : EventSystemSelectedControl();
    if (!selected || selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) return;
    if (TSCore::HapticsAccess* haptics = TSCore::Umbrella::Haptics())
        haptics->Trigger(static_cast<int>(HapticType::SELECTION));
}

void HapticsManager::HandleDestroy() {
    TSCore::BaseBehaviour::HandleDestroy();
    if (TSCore::HapticsAccess* haptics = TSCore::Umbrella::Haptics()) haptics->Forget(this);
}

void HapticsManager::Trigger(HapticType type) {
    // Switching haptics off during a burst silences its remaining pulses, though the sequence
    // still runs through its waits.
    if (m_haptics && m_supported && Enabled()) m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime) {
    // A gap that is not finite would stop the burst after its first pulse, for good.
    if (!std::isfinite(timeBetweenHapticsBurst)) {
        engine::Debug::LogError(
            fmt::format("HapticsManager::TriggerBurst: a gap of {} s between pulses is refused",
                        timeBetweenHapticsBurst));
        return;
    }
    StartCoroutine(PlayBurstSequence(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime));
}

engine::Routine HapticsManager::PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics,
                                                  HapticType hapticType, bool useRealTime) {
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // An amount of 0 or less ends the sequence without a pulse.
    for (int i = 0; i < hapticBurstAmount; ++i) {
        Trigger(hapticType);
        // A negative gap counts as 0; a gap of 0.1 with a draw of 0.4 waits 0.04 s.
        const float wait = std::max(timeBetweenHaptics, 0.0f) * unit(random);
        if (useRealTime)
            co_await engine::WaitForSecondsRealtime{wait};
        else
            co_await engine::WaitForSeconds{wait};
    }
}

}  // namespace TSHaptics
