#include "core/debugging/DebuggerSettingsScriptable.h"

#include <algorithm>

#include "engine/content/TypeBuilder.h"

namespace TSCore {

void DebuggerSettingsScriptable::Describe(engine::TypeBuilder<DebuggerSettingsScriptable>& type) {
    type.Name("DebuggerSettingsScriptable").Base<engine::DataAsset>();
    type.Field("m_debuggerSettings", &DebuggerSettingsScriptable::m_debuggerSettings);
}

DebuggerSettingsScriptable::DebuggerSettingsScriptable() {
    m_debuggerSettings.reserve(SharedSystems::MAX_SYSTEMS + 1);
    for (int value = 0; value <= SharedSystems::MAX_SYSTEMS; ++value)
        m_debuggerSettings.emplace_back(static_cast<SharedSystems::Systems>(value), DEFAULT_SETTINGS);
    std::stable_sort(
        m_debuggerSettings.begin(), m_debuggerSettings.end(),
        [](const DebuggerSetting& a, const DebuggerSetting& b) { return a.SystemName() < b.SystemName(); });
}

DebuggerSettingsScriptable::DebuggerSettingsScriptable(std::vector<DebuggerSetting> settings)
    : m_debuggerSettings(std::move(settings)) {}

void DebuggerSettingsScriptable::SetAllEnabled(bool value) {
    for (DebuggerSetting& setting : m_debuggerSettings) setting.SetIsEnabled(value);
}

}  // namespace TSCore
