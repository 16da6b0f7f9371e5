/*
 * Forwards field reads and method calls on a Java object to the desktop object behind it, and logs
 * an error for a null reference or an unknown member.
 */
#include "engine/platform/JavaObject.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace engine::platform {

JavaObject::JavaObject(std::shared_ptr<JavaDesktopObject> standIn, std::string description)
    : m_standIn(std::move(standIn)), m_description(std::move(description)) {}

std::optional<JavaValue> JavaObject::GetField(std::string_view field) const {
    if (!m_standIn) {
        Debug::LogError(fmt::format("Java: field {} read from a null object", field));
        return std::nullopt;
    }
    auto value = m_standIn->GetField(field);
    if (!value) Debug::LogError(fmt::format("Java: {} has no field {}", m_description, field));
    return value;
}

JavaObject JavaObject::GetObjectField(std::string_view field) const {
    if (!m_standIn) {
        Debug::LogError(fmt::format("Java: field {} read from a null object", field));
        return {};
    }
    auto object = m_standIn->GetObjectField(field);
    if (!object) {
        Debug::LogError(fmt::format("Java: {} has no object in field {}", m_description, field));
        return {};
    }
    // Each step appends its field, so a chain two fields deep reads
    // "class.currentActivity.playerView" in later error lines.
    return JavaObject(std::move(object), fmt::format("{}.{}", m_description, field));
}

std::optional<JavaValue> JavaObject::Call(std::string_view method, std::span<const JavaValue> args) const {
    if (!m_standIn) {
        Debug::LogError(fmt::format("Java: {}() called on a null object", method));
        return std::nullopt;
    }
    // Starts false, so a desktop object that leaves it alone counts as not knowing the method.
    bool found = false;
    auto result = m_standIn->Call(method, args, found);
    // An empty result alone is no error, since a method without a result gives one too.
    if (!found)
        Debug::LogError(fmt::format("Java: {} has no method {} taking {} argument(s)", m_description, method,
                                    args.size()));
    return result;
}

}  // namespace engine::platform
