#pragma once
#include <vector>

#include "core/debugging/DebuggerSetting.h"
#include "engine/content/DataAsset.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSCore {

// The authored start values of the log systems' switches, loaded by Debugger::Init from
// "DebuggerSettings/DebuggerSettings". Each entry is applied in list order, so a later entry for the
// same system wins. An asset that authors no list keeps the full default list.
class DebuggerSettingsScriptable : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<DebuggerSettingsScriptable>& type);

    static constexpr bool DEFAULT_SETTINGS = false;

    // One entry per member of SharedSystems::Systems, MAX_SYSTEMS included (47), each
    // DEFAULT_SETTINGS, sorted by SystemName.
    DebuggerSettingsScriptable();
    explicit DebuggerSettingsScriptable(std::vector<DebuggerSetting> settings);

    const std::vector<DebuggerSetting>& DebuggerSettings() const { return m_debuggerSettings; }
    void SetAllEnabled(bool value);

private:
    std::vector<DebuggerSetting> m_debuggerSettings;
};

}  // namespace TSCore
