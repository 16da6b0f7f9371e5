#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/SceneSingleton.h"
#include "core/Umbrella.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/prefs/StoredSettings.h"

namespace TSCore::SaveData {

// Base of a singleton that owns an ordered list of items and a saved current index into it.
// C is the concrete class (each accessor class is its own singleton).
template <class T, class C>
class Accessor : public SceneSingleton<C> {
public:
    void SetList(std::vector<T> list) { m_list = std::move(list); }
    void Add(const std::vector<T>& items) { m_list.insert(m_list.end(), items.begin(), items.end()); }
    void Add(const T& item) { m_list.push_back(item); }
    void Remove(const std::vector<T>& items) {
        for (const T& item : items) Remove(item);
    }
    void Remove(const T& item) {
        auto it = std::find(m_list.begin(), m_list.end(), item);
        if (it != m_list.end()) m_list.erase(it);
    }
    std::vector<T>& GetList() { return m_list; }
    const std::vector<T>& GetList() const { return m_list; }

    // The item for an index under the out-of-range policy; the empty value, with an error, when
    // the list is empty or the policy leaves the index outside it.
    T Get(int index) const {
        const int count = static_cast<int>(m_list.size());
        if (count == 0) {
            engine::Debug::LogError("Accessor.Get: the list is empty.");
            return T{};
        }
        if (m_loop) {
            if (m_loopLastX == -1) index = index % count;
            // Zero would never bring the index back; it is taken as "the whole list".
            const int step = m_loopLastX >= 1 ? m_loopLastX : count;
            while (index > count - 1) index -= step;
            index = std::clamp(index, 0, count - 1);
        } else if (m_clamp) {
            index = std::min(index, count - 1);
        }
        if (index < 0 || index >= count) {
            engine::Debug::LogError(
                fmt::format("Accessor.Get: index {} is outside the list of {}.", index, count));
            return T{};
        }
        return m_list[static_cast<size_t>(index)];
    }

    T GetRandom() const {
        if (m_list.empty()) return T{};
        return m_list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_list.size())))];
    }

    int GetIndex(int defaultValue = 0) const {
        if (m_useBuckets) {
            auto* core = Umbrella::Core();
            return core ? core->GetInt(m_saveKey, defaultValue, m_saveSubKey) : defaultValue;
        }
        return engine::StoredSettings::GetInt(m_saveKey + m_saveSubKey, defaultValue);
    }
    void SetIndex(int value) {
        if (m_useBuckets) {
            if (auto* core = Umbrella::Core()) core->SetInt(m_saveKey, value, m_saveSubKey);
            return;
        }
        engine::StoredSettings::SetInt(m_saveKey + m_saveSubKey, value);
    }
    void IncrementIndex(int increment = 0) { SetIndex(GetIndex(0) + increment); }
    T GetCurrent() const { return Get(GetIndex(0)); }

    bool clamp() const { return m_clamp; }
    void SetClamp(bool clamp) { m_clamp = clamp; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    int loopLastX() const { return m_loopLastX; }
    // -1 wraps over the whole list, X >= 1 cycles through the last X items; 0 is refused.
    void SetLoopLastX(int value) {
        if (value == 0 || value < -1) {
            engine::Debug::LogError(
                fmt::format("Accessor: loop-last-X must be -1 or at least 1, not {}.", value));
            return;
        }
        m_loopLastX = value;
    }

protected:
    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }
    virtual std::string SetIndexSaveKey() { return ""; }
    virtual std::string SetIndexSaveSubKey() { return ""; }
    virtual bool UseBuckets() { return false; }

    std::vector<T> m_list;
    bool m_clamp = false;
    bool m_loop = true;
    int m_loopLastX = -1;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

}  // namespace TSCore::SaveData
