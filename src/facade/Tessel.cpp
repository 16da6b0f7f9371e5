/*
 * Forwards saved-data calls to the access group that the locator returns. Each function asks for
 * the group anew instead of keeping the pointer, so calls begin to take effect as soon as one is
 * registered. With no group, a getter hands back the caller's default and a setter drops the value
 * without reporting it. IncrementAndSetInt is the one function with logic of its own, built on
 * GetInt and SetInt.
 */
#include "facade/Tessel.h"

#include <algorithm>
#include <cstdint>

using TSCore::Umbrella;

int32_t Tessel::GetInt(const std::string& bucketKey, int32_t defaultValue, const std::string& subKey) {
    auto* core = Umbrella::Core();
    return core ? core->GetInt(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey) {
    if (auto* core = Umbrella::Core()) core->SetInt(bucketKey, value, subKey);
}
// Without a group the read answers 0 and the write is dropped, so the caller gets the bare
// increment back although nothing was stored.
int32_t Tessel::IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey,
                                   int32_t increment) {
    // Counters stop at the ends of the int range rather than wrapping round to the other sign.
    const int64_t wide = int64_t{GetInt(bucketKey, 0, subKey)} + increment;
    // The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 + 1 is
    // 2147483648 there and comes back as 2147483647.
    const auto sum = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    SetInt(bucketKey, sum, subKey);
    return sum;
}
int64_t Tessel::GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey) {
    auto* core = Umbrella::Core();
    return core ? core->GetLong(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey) {
    if (auto* core = Umbrella::Core()) core->SetLong(bucketKey, value, subKey);
}
float Tessel::GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey) {
    auto* core = Umbrella::Core();
    return core ? core->GetFloat(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetFloat(const std::string& bucketKey, float value, const std::string& subKey) {
    if (auto* core = Umbrella::Core()) core->SetFloat(bucketKey, value, subKey);
}
bool Tessel::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey) {
    auto* core = Umbrella::Core();
    return core ? core->GetBool(bucketKey, defaultValue, subKey) : defaultValue;
}
void Tessel::SetBool(const std::string& bucketKey, bool value, const std::string& subKey) {
    if (auto* core = Umbrella::Core()) core->SetBool(bucketKey, value, subKey);
}
std::optional<std::string> Tessel::GetString(const std::string& bucketKey,
                                             std::optional<std::string> defaultValue,
                                             const std::string& subKey) {
    auto* core = Umbrella::Core();
    // Only the chosen branch is evaluated, so the default is still intact when there is no group
    // to move it into.
    return core ? core->GetString(bucketKey, std::move(defaultValue), subKey) : defaultValue;
}
void Tessel::SetString(const std::string& bucketKey, std::optional<std::string> value,
                       const std::string& subKey) {
    if (auto* core = Umbrella::Core()) core->SetString(bucketKey, std::move(value), subKey);
}
void Tessel::Save() {
    if (auto* core = Umbrella::Core()) core->SaveBucketData();
}
