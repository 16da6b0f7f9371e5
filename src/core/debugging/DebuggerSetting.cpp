#include "core/debugging/DebuggerSetting.h"

#include <typeinfo>

#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"

namespace TSCore {

void DebuggerSetting::Describe(engine::TypeBuilder<DebuggerSetting>& type) {
    // Content names systems by member, so an authored list reads like the enumeration; the end
    // marker too, as a fresh settings asset lists it.
    engine::TypeRegistry::EnumNames names;
    for (int value = 0; value <= SharedSystems::MAX_SYSTEMS; ++value)
        names.emplace_back(std::string(SharedSystems::Names()[static_cast<size_t>(value)]), value);
    engine::TypeRegistry::RegisterEnum(typeid(SharedSystems::Systems), std::move(names));
    type.Field("m_debugSystem", &DebuggerSetting::m_debugSystem);
    type.Field("m_isEnabled", &DebuggerSetting::m_isEnabled);
}

}  // namespace TSCore
