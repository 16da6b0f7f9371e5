#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine::platform {

// A plain value crossing the bridge: Java's boolean, int, float and String.
using JavaValue = std::variant<bool, int32_t, float, std::string>;

// The desktop side of a Java class's statics or of one Java object: what the bridge answers where
// there is no Java machine. A stand-in answers only the members it knows; for any other the bridge
// logs an error and answers nothing, as a missing member would fail on the device.
class JavaDesktopObject {
public:
    virtual ~JavaDesktopObject() = default;

    virtual std::optional<JavaValue> GetField(std::string_view field) {
        (void)field;
        return std::nullopt;
    }
    virtual std::shared_ptr<JavaDesktopObject> GetObjectField(std::string_view field) {
        (void)field;
        return nullptr;
    }
    // nullopt: no such method. A method without a result answers an empty optional too, so the
    // stand-in sets `found` to tell the two apart.
    virtual std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args,
                                          bool& found) {
        (void)method;
        (void)args;
        found = false;
        return std::nullopt;
    }
};

}  // namespace engine::platform
