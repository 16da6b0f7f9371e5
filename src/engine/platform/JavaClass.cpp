#include "engine/platform/JavaClass.h"

#include <cstdlib>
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
        // Built as int32_t so it lands in the variant's int alternative, the one GetStaticInt
        // accepts.
        if (field == "VIRTUAL_KEY") return JavaValue(int32_t{1});
        return std::nullopt;
    }
};

// The player's view: its haptic feedback call pulses on this machine.
class PlayerViewStandIn final : public JavaDesktopObject {
public:
    std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args,
                                  bool& found) override {
        // The argument's type is part of the match: a single float or bool counts as no such
        // method, just as two ints do. The std::get below relies on this check and would throw
        // without it.
        found =
            method == "performHapticFeedback" && args.size() == 1 && std::holds_alternative<int32_t>(args[0]);
        if (!found) return std::nullopt;
        DesktopHaptics::SendPulse(std::get<int32_t>(args[0]));
        // True is answered even when the pulse was only recorded, since SendPulse reports nothing
        // back.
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

// The locale the process was started with, as POSIX picks it for messages. Read from the
// environment: setlocale would change how every number in the process is printed.
std::string ProcessLocaleName() {
    // The first variable that is set and not empty wins: with LC_ALL empty, LC_MESSAGES unset and
    // LANG "fr_FR.UTF-8", the result is "fr_FR.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// "pt_BR.UTF-8@euro" -> language "pt", country "BR"; "C" and "POSIX" mean no locale.
void SplitLocale(const std::string& locale, std::string& language, std::string& country) {
    // With neither mark present, find_first_of gives npos and the whole name is kept. Cutting
    // before the comparison makes "C.UTF-8" count as "C".
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") {
        language = "en";
        country.clear();
        return;
    }
    const size_t underscore = base.find('_');
    // For "de" there is no underscore, so substr(0, npos) keeps it all as the language. The
    // country needs its own npos test, because npos + 1 wraps to 0 and would make the country "de"
    // too.
    language = base.substr(0, underscore);
    country = underscore == std::string::npos ? std::string() : base.substr(underscore + 1);
}

// The device-settings plug-in: language tag and country of the device's locale.
class DeviceLocationStandIn final : public JavaDesktopObject {
public:
    std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args,
                                  bool& found) override {
        found = args.empty() && (method == "GetLanguageCode" || method == "GetCountry");
        if (!found) return std::nullopt;
        std::string language, country;
        SplitLocale(ProcessLocaleName(), language, country);
        if (method == "GetCountry") return JavaValue(country);
        // A locale without a country gives the bare language, "de", with no trailing hyphen.
        return JavaValue(country.empty() ? language : language + "-" + country);
    }
};

// The application-message plug-in. Its Start hooks the device's notifications on Android; here the
// engine's own events are relayed by DesktopAppBroadcast, so there is nothing to start.
class BroadcastStandIn final : public JavaDesktopObject {
public:
    std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args,
                                  bool& found) override {
        // Start exists but has no result: found is true and the optional empty, so CallStatic
        // returns nullopt without logging.
        found = method == "Start" && args.empty();
        return std::nullopt;
    }
};

using Registry = std::map<std::string, std::shared_ptr<JavaDesktopObject>, std::less<>>;

Registry BuiltIn() {
    Registry registry;
    registry["android.view.HapticFeedbackConstants"] = std::make_shared<HapticFeedbackConstantsStandIn>();
    registry[JavaClass::PLAYER_CLASS] = std::make_shared<PlayerStandIn>();
    registry["com.tesselplugins.devicesettings.DeviceLocation"] = std::make_shared<DeviceLocationStandIn>();
    registry["com.tesselplugins.apploudspeaker.Broadcast"] = std::make_shared<BroadcastStandIn>();
    return registry;
}

// Built on first use, so the table is ready even for a JavaClass constructed during static
// initialisation. Registering and resetting change this same map.
Registry& StandIns() {
    static Registry registry = BuiltIn();
    return registry;
}

}  // namespace

// An unknown name is not fatal: m_statics stays null, and each later request tests for that before
// using it.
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
    // GetStatic has already logged the reason, so no second line is written here.
    if (!value) return std::nullopt;
    // Nothing is converted: a bool or float field is an error, not a number.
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
    // The description carries the path taken, such as
    // "org.tessel.engine.TesselPlayer.currentActivity", for later error lines.
    return JavaObject(std::move(object), fmt::format("{}.{}", m_name, field));
}

std::optional<JavaValue> JavaClass::CallStatic(std::string_view method,
                                               std::span<const JavaValue> args) const {
    if (!m_statics) {
        Debug::LogError(fmt::format("Java: static method {} of the missing class {}", method, m_name));
        return std::nullopt;
    }
    bool found = false;
    auto result = m_statics->Call(method, args, found);
    if (!found)
        Debug::LogError(fmt::format("Java: class {} has no static method {} taking {} argument(s)", m_name,
                                    method, args.size()));
    return result;
}

std::optional<std::string> JavaClass::CallStaticString(std::string_view method,
                                                       std::span<const JavaValue> args) const {
    if (!m_statics) {
        Debug::LogError(fmt::format("Java: static method {} of the missing class {}", method, m_name));
        return std::nullopt;
    }
    bool found = false;
    auto result = m_statics->Call(method, args, found);
    if (!found) {
        Debug::LogError(fmt::format("Java: class {} has no static method {} taking {} argument(s)", m_name,
                                    method, args.size()));
        return std::nullopt;
    }
    if (!result || !std::holds_alternative<std::string>(*result)) {
        Debug::LogError(fmt::format("Java: static method {}.{} does not answer text", m_name, method));
        return std::nullopt;
    }
    return std::get<std::string>(std::move(*result));
}

void JavaClass::RegisterDesktopStandIn(const std::string& name, std::shared_ptr<JavaDesktopObject> statics) {
    StandIns()[name] = std::move(statics);
}

void JavaClass::ResetDesktopStandIns() {
    StandIns() = BuiltIn();
}

}  // namespace engine::platform
