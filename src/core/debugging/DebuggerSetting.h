#pragma once
#include <string>

#include "core/debugging/SharedSystems.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSCore {

// One stored on/off switch of a framework log system. Content:
// {"m_debugSystem": "SAVE_DATA", "m_isEnabled": true}.
class DebuggerSetting {
public:
    static void Describe(engine::TypeBuilder<DebuggerSetting>& type);

    DebuggerSetting() = default;
    DebuggerSetting(SharedSystems::Systems debugSystem, bool isEnabled)
        : m_debugSystem(debugSystem), m_isEnabled(isEnabled) {}

    SharedSystems::Systems DebugSystem() const { return m_debugSystem; }
    void SetDebugSystem(SharedSystems::Systems system) { m_debugSystem = system; }
    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool enabled) { m_isEnabled = enabled; }
    // The system's member name ("SAVE_DATA").
    std::string SystemName() const { return SharedSystems::Name(m_debugSystem); }

    DebuggerSetting Clone() const { return *this; }

    friend bool operator==(const DebuggerSetting&, const DebuggerSetting&) = default;

private:
    SharedSystems::Systems m_debugSystem = SharedSystems::SERVER;
    bool m_isEnabled = false;
};

}  // namespace TSCore
