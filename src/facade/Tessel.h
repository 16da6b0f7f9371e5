#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CallSite.h"
#include "core/MissingService.h"
#include "core/Umbrella.h"
#include "core/VideoResult.h"
#include "engine/base/Delegate.h"
#include "haptics/HapticsManager.h"

namespace TSAudio {
struct AudioClipReference;
}

// The one door through which gameplay code reaches the framework's services. Every operation
// forwards to the locator's access group. Before start-up registered the group (or when start-up
// could not build it) a call logs one error line naming itself, once per call site, and then
// getters answer their defaults and everything else does nothing. The last parameter of each
// operation records that call site; callers never pass it.
class Tessel {
public:
    using Callback = engine::Delegate<void()>;
    using CallSite = TSCore::CallSite;

    // Saved data: (key, default or value, sub-key).
    static int32_t GetInt(const std::string& bucketKey, int32_t defaultValue = 0,
                          const std::string& subKey = "", CallSite site = {});
    static void SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey = "",
                       CallSite site = {});
    // Reads (missing counts as 0), adds, stores and returns the sum, which stops at the ends of the
    // 32-bit range (saturates) instead of overflowing.
    static int32_t IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey = "",
                                      int32_t increment = 1, CallSite site = {});
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0,
                           const std::string& subKey = "", CallSite site = {});
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "",
                        CallSite site = {});
    static float GetFloat(const std::string& bucketKey, float defaultValue = 0,
                          const std::string& subKey = "", CallSite site = {});
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "",
                         CallSite site = {});
    static bool GetBool(const std::string& bucketKey, bool defaultValue = false,
                        const std::string& subKey = "", CallSite site = {});
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "",
                        CallSite site = {});
    static std::optional<std::string> GetString(const std::string& bucketKey,
                                                std::optional<std::string> defaultValue = std::nullopt,
                                                const std::string& subKey = "", CallSite site = {});
    static void SetString(const std::string& bucketKey, std::optional<std::string> value,
                          const std::string& subKey = "", CallSite site = {});
    template <class T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "",
                                  CallSite site = {}) {
        auto* core = Core("Tessel.GetList", site);
        return core ? core->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& list,
                        const std::string& subKey = "", CallSite site = {}) {
        if (auto* core = Core("Tessel.SetList", site)) core->SetList<T>(bucketKey, list, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "",
                                        CallSite site = {}) {
        auto* core = Core("Tessel.GetDictionary", site);
        return core ? core->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>{};
    }
    template <class K, class V>
    static void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                              const std::string& subKey = "", CallSite site = {}) {
        if (auto* core = Core("Tessel.SetDictionary", site))
            core->SetDictionary<K, V>(bucketKey, dictionary, subKey);
    }
    // Writes all changed buckets to storage.
    static void Save(CallSite site = {});

    // Audio. Channels are the audio service's: master 0, music 1, sound effects 2, one-shot -1.
    static void PlaySFX(const TSAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                        bool looping = false, Callback callback = nullptr, int channel = 2,
                        float pitch = 1.0f, CallSite site = {});
    static void PlayMusic(const TSAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                          bool looping = false, Callback callback = nullptr, int channel = 1,
                          float pitch = 1.0f, CallSite site = {});
    // The audio group's Stop.
    static void StopSFX(int channel = 2, CallSite site = {});
    static void PlayOneShotSFX(const TSAudio::AudioClipReference& clip, float volume = 1.0f, int channel = 2,
                               float pitch = 1.0f, CallSite site = {});
    static void SetChannelVolume(int channel, float volume, CallSite site = {});
    static void SetChannelVolumeInTime(int channel, float volume, float time, CallSite site = {});

    // Haptics.
    static void TriggerHaptics(TSHaptics::HapticsManager::HapticType type, CallSite site = {});
    // hapticType: a HapticType as an int (2 = MEDIUM); the gaps run in game time unless useRealTime.
    static void TriggerHapticsBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                                    int hapticType = 2, bool useRealTime = false, CallSite site = {});

    // Play statistics, connectivity and the information pop-up, through the core group.
    static void RecordNewPlay(CallSite site = {});
    static bool IsInAirplaneMode(CallSite site = {});
    // True (play is never refused here); the callback goes to the connection check.
    static bool CheckCanPlay(Callback closeCallback = nullptr, CallSite site = {});
    static void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText = "",
                              CallSite site = {});

    // Advertising and rating entry points: this build has no provider, so a request completes at
    // once, inside the call, and nothing else happens.
    static void EnableBannerAds(bool enabled);
    // Calls success once, before returning, when it is given; fail is never called.
    static void ShowRewardAd(const std::string& location, Callback success, Callback fail = nullptr);
    // Calls finished, before returning, when it is given.
    static void ShowInterstitialAd(const std::string& location, Callback finished = nullptr);
    static void IncreaseRewardAdOfferedCount() {}
    static void ShowRateUs() {}

private:
    // The group, or null after reporting the call that found it missing.
    static TSCore::CoreAccess* Core(const char* call, CallSite site);
    static TSCore::AudioAccess* Audio(const char* call, CallSite site);
    static TSCore::HapticsAccess* Haptics(const char* call, CallSite site);
};
