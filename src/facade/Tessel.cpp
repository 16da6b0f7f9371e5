/*
 * Forwards gameplay calls to the core, audio and haptics groups. An operation that needs a service
 * first asks Core, Audio or Haptics for its group, passing its own name and call site; a null
 * answer has already been reported, so the operation just returns its default or does nothing. No
 * group is cached, so a service registered later is found by the next call. The advertising calls
 * use no service and complete on the spot.
 */
#include "facade/Tessel.h"

#include <algorithm>
#include <cstdint>

#include "audio/AudioClipReference.h"
#include "core/UseStatsManager.h"

using TSCore::MissingService;
using TSCore::Umbrella;

// The call site is handed down from the public operation, so the report points at the gameplay
// line rather than at this helper.
TSCore::CoreAccess* Tessel::Core(const char* call, CallSite site) {
    TSCore::CoreAccess* core = Umbrella::Core();
    if (!core) MissingService::Report(call, "core services", site);
    return core;
}
// Stricter than Core: a group that is registered but has no manager behind it counts as missing
// too, so callers never forward to an audio group without its manager.
TSCore::AudioAccess* Tessel::Audio(const char* call, CallSite site) {
    TSCore::AudioAccess* audio = Umbrella::Audio();
    if (audio && audio->GetAudioManager()) return audio;
    MissingService::Report(call, "audio service", site);
    return nullptr;
}
// Same rule as Audio: both the group and its manager must exist, otherwise the call is reported
// and null returned.
TSCore::HapticsAccess* Tessel::Haptics(const char* call, CallSite site) {
    TSCore::HapticsAccess* haptics = Umbrella::Haptics();
    if (haptics && haptics->GetHapticsManager()) return haptics;
    MissingService::Report(call, "haptics service", site);
    return nullptr;
}

// The default serves twice: core gets it for a missing value, and it is returned directly when
// there is no core group.
int32_t Tessel::GetInt(const std::string& bucketKey, int32_t defaultValue, const std::string& subKey,
                       CallSite site) {
    auto* core = Core("Tessel.GetInt", site);
    return core ? core->GetInt(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey, CallSite site) {
    if (auto* core = Core("Tessel.SetInt", site)) core->SetInt(bucketKey, value, subKey);
}
// A read followed by a separate write through the same core group. Without the group nothing is
// stored and the result is 0, not the increment.
int32_t Tessel::IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey, int32_t increment,
                                   CallSite site) {
    auto* core = Core("Tessel.IncrementAndSetInt", site);
    if (!core) return 0;
    // Counters stop at the ends of the int range rather than wrapping round to the other sign.
    const int64_t wide = int64_t{core->GetInt(bucketKey, 0, subKey)} + increment;
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and only then
    // narrowed. A stored 2147483647 plus 1 gives 2147483648, which is clamped back to 2147483647;
    // a stored -2147483648 plus -1 stays at -2147483648.
    const auto sum = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    core->SetInt(bucketKey, sum, subKey);
    return sum;
}
int64_t Tessel::GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey,
                        CallSite site) {
    auto* core = Core("Tessel.GetLong", site);
    return core ? core->GetLong(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey, CallSite site) {
    if (auto* core = Core("Tessel.SetLong", site)) core->SetLong(bucketKey, value, subKey);
}
float Tessel::GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey,
                       CallSite site) {
    auto* core = Core("Tessel.GetFloat", site);
    return core ? core->GetFloat(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetFloat(const std::string& bucketKey, float value, const std::string& subKey, CallSite site) {
    if (auto* core = Core("Tessel.SetFloat", site)) core->SetFloat(bucketKey, value, subKey);
}
bool Tessel::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey,
                     CallSite site) {
    auto* core = Core("Tessel.GetBool", site);
    return core ? core->GetBool(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetBool(const std::string& bucketKey, bool value, const std::string& subKey, CallSite site) {
    if (auto* core = Core("Tessel.SetBool", site)) core->SetBool(bucketKey, value, subKey);
}
std::optional<std::string> Tessel::GetString(const std::string& bucketKey,
                                             std::optional<std::string> defaultValue,
                                             const std::string& subKey, CallSite site) {
    auto* core = Core("Tessel.GetString", site);
    // Only one branch of the conditional runs, so the default is either moved into core or
    // returned intact, never returned after being moved from.
    return core ? core->GetString(bucketKey, std::move(defaultValue), subKey) : defaultValue;
}
void Tessel::SetString(const std::string& bucketKey, std::optional<std::string> value,
                       const std::string& subKey, CallSite site) {
    if (auto* core = Core("Tessel.SetString", site)) core->SetString(bucketKey, std::move(value), subKey);
}
void Tessel::Save(CallSite site) {
    if (auto* core = Core("Tessel.Save", site)) core->SaveBucketData();
}

// The callback is moved on to the audio group. When audio is missing it is dropped without being
// called, so callers must not rely on it to continue their flow.
void Tessel::PlaySFX(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                     Callback callback, int channel, float pitch, CallSite site) {
    if (auto* audio = Audio("Tessel.PlaySFX", site))
        audio->PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Tessel::PlayMusic(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                       Callback callback, int channel, float pitch, CallSite site) {
    if (auto* audio = Audio("Tessel.PlayMusic", site))
        audio->PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
// Despite the name, the channel is passed on unchecked: 2 stops sound effects, but 1 would address
// the music channel.
void Tessel::StopSFX(int channel, CallSite site) {
    if (auto* audio = Audio("Tessel.StopSFX", site)) audio->Stop(channel);
}
void Tessel::PlayOneShotSFX(const TSAudio::AudioClipReference& clip, float volume, int channel, float pitch,
                            CallSite site) {
    if (auto* audio = Audio("Tessel.PlayOneShotSFX", site))
        audio->PlayOneShotSFX(clip, volume, channel, pitch);
}
void Tessel::SetChannelVolume(int channel, float volume, CallSite site) {
    if (auto* audio = Audio("Tessel.SetChannelVolume", site)) audio->SetChannelVolume(channel, volume);
}
void Tessel::SetChannelVolumeInTime(int channel, float volume, float time, CallSite site) {
    if (auto* audio = Audio("Tessel.SetChannelVolumeInTime", site))
        audio->SetChannelVolumeInTime(channel, volume, time);
}

void Tessel::TriggerHaptics(TSHaptics::HapticsManager::HapticType type, CallSite site) {
    // The group takes the haptic type as a plain int, the same form TriggerHapticsBurst accepts
    // from its callers.
    if (auto* haptics = Haptics("Tessel.TriggerHaptics", site)) haptics->Trigger(static_cast<int>(type));
}
void Tessel::TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                 bool useRealTime, CallSite site) {
    if (auto* haptics = Haptics("Tessel.TriggerHapticsBurst", site))
        haptics->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
}

void Tessel::RecordNewPlay(CallSite site) {
    auto* core = Core("Tessel.RecordNewPlay", site);
    if (!core) return;
    // The core group can exist without play statistics, so that gap is checked and reported
    // separately, under its own service name.
    if (TSCore::UseStatsManager* stats = core->GetUseStats())
        stats->RecordANewPlay();
    else
        MissingService::Report("Tessel.RecordNewPlay", "play statistics", site);
}
bool Tessel::IsInAirplaneMode(CallSite site) {
    auto* core = Core("Tessel.IsInAirplaneMode", site);
    // Without the core group the answer is false, which a caller cannot tell from a real "not in
    // airplane mode".
    return core && core->IsAirplaneMode();
}
bool Tessel::CheckCanPlay(Callback closeCallback, CallSite site) {
    auto* core = Core("Tessel.CheckCanPlay", site);
    // The callback is handed over only when the core group exists; otherwise the result is false
    // and the callback is dropped uncalled.
    return core && core->CheckForConnectionToPlay(std::move(closeCallback));
}
void Tessel::ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText, CallSite site) {
    if (auto* core = Core("Tessel.ShowPopUpInfo", site))
        core->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

void Tessel::EnableBannerAds(bool) {}
// The reward is granted inside the call, so the caller's state must be ready for success to run
// before this returns.
void Tessel::ShowRewardAd(const std::string&, Callback success, Callback) {
    if (success) success();
}
// Finished also runs before the return; code placed after the call therefore executes after the
// callback, not before it.
void Tessel::ShowInterstitialAd(const std::string&, Callback finished) {
    if (finished) finished();
}
