/*
 * Answers lookups of Java classes from one registry of desktop objects, filled with the built-in
 * ones on first use. A JavaClass looks its name up once, when constructed, and shares ownership of
 * the match, so registering or resetting later changes only classes constructed after that. Reads
 * pass to the matched object; an object field comes back wrapped in a JavaObject, which carries
 * the chain on to the view whose method sends a haptic pulse. The objects themselves only answer
 * nothing on a miss; the error line is logged by the caller.
 */
#include "engine/platform/JavaClass.h"

#include <map>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/platform/DesktopHaptics.h"

namespace engine::platform {

namespace {

// android.view.HapticFeedbackConstants: the one constant the framework reads.
class HapticFeedbackConstantsStandIn final : public JavaDesktopObject {
public:
    std::optional<JavaValue> GetField(std::string_view field) override {
        if (field == "VIRTUAL_KEY") return JavaValue(int32_t{1});
        return std::nullopt;
    }
};

// The player's view: its haptic feedback call pulses on this machine.
class PlayerViewStandIn final : public JavaDesktopObject {
public:
    std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args,
                                  bool& found) override {
        // Only a single argument held as int32_t matches; a bool or a float counts as another
        // signature, and the caller then logs the method as missing.
        found =
            method == "performHapticFeedback" && args.size() == 1 && std::holds_alternative<int32_t>(args[0]);
        if (!found) return std::nullopt;
        DesktopHaptics::SendPulse(std::get<int32_t>(args[0]));
        // True says the pulse was handed over, not that a device rumbled: SendPulse gives no
        // result to pass on.
        return JavaValue(true);
    }
};

class ActivityStandIn final : public JavaDesktopObject {
public:
    std::shared_ptr<JavaDesktopObject> GetObjectField(std::string_view field) override {
        if (field == "playerView") return m_view;
        return nullptr;
    }

private:
    std::shared_ptr<JavaDesktopObject> m_view = std::make_shared<PlayerViewStandIn>();
};

class PlayerStandIn final : public JavaDesktopObject {
public:
    std::shared_ptr<JavaDesktopObject> GetObjectField(std::string_view field) override {
        if (field == "currentActivity") return m_activity;
        return nullptr;
    }

private:
    std::shared_ptr<JavaDesktopObject> m_activity = std::make_shared<ActivityStandIn>();
};

using Registry = std::map<std::string, std::shared_ptr<JavaDesktopObject>, std::less<>>;

Registry BuiltIn() {
    Registry registry;
    registry["android.view.HapticFeedbackConstants"] = std::make_shared<HapticFeedbackConstantsStandIn>();
    registry[JavaClass::PLAYER_CLASS] = std::make_shared<PlayerStandIn>();
    return registry;
}

Registry& StandIns() {
    static Registry registry = BuiltIn();
    return registry;
}

}  // namespace

JavaClass::JavaClass(std::string name) : m_name(std::move(name)) {
    auto it = StandIns().find(m_name);
    if (it != StandIns().end())
        m_statics = it->second;
    else
        Debug::LogError(fmt::format("Java: class {} not found", m_name));
}

std::optional<JavaValue> JavaClass::GetStatic(std::string_view field) const {
    if (!m_statics) {
        Debug::LogError(fmt::format("Java: static field {} of the missing class {}", field, m_name));
        return std::nullopt;
    }
    auto value = m_statics->GetField(field);
    if (!value) Debug::LogError(fmt::format("Java: class {} has no static field {}", m_name, field));
    return value;
}

std::optional<int32_t> JavaClass::GetStaticInt(std::string_view field) const {
    auto value = GetStatic(field);
    // GetStatic has already logged why there is no value; only a wrong type needs a line of its
    // own.
    if (!value) return std::nullopt;
    if (!std::holds_alternative<int32_t>(*value)) {
        Debug::LogError(fmt::format("Java: static field {}.{} is not an int", m_name, field));
        return std::nullopt;
    }
    return std::get<int32_t>(*value);
}

JavaObject JavaClass::GetStaticObject(std::string_view field) const {
    if (!m_statics) {
        Debug::LogError(fmt::format("Java: static field {} of the missing class {}", field, m_name));
        return {};
    }
    auto object = m_statics->GetObjectField(field);
    if (!object) {
        Debug::LogError(fmt::format("Java: class {} has no static object field {}", m_name, field));
        return {};
    }
    // The description records the path, here the class name, a dot and the field, so a later error
    // tells where the object came from.
    return JavaObject(std::move(object), fmt::format("{}.{}", m_name, field));
}

void JavaClass::RegisterDesktopStandIn(const std::string& name, std::shared_ptr<JavaDesktopObject> statics) {
    StandIns()[name] = std::move(statics);
}

// Makes new built-in objects as well as dropping the registered ones; a JavaClass that holds an
// old object keeps it alive and goes on using it.
void JavaClass::ResetDesktopStandIns() {
    StandIns() = BuiltIn();
}

}  // namespace engine::platform
