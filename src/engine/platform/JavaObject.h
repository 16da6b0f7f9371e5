#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/JavaDesktopObject.h"

namespace engine::platform {

// A reference to one Java object reached through the bridge (an activity, a view). A null
// reference answers nothing and logs an error when used, so a caller that did not check sees why
// nothing happened. Main thread only.
//
// On the desktop the object is a JavaDesktopObject stand-in; there is no Java machine here.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaDesktopObject> standIn, std::string description);

    bool IsNull() const { return !m_standIn; }
    const std::string& description() const { return m_description; }

    std::optional<JavaValue> GetField(std::string_view field) const;
    JavaObject GetObjectField(std::string_view field) const;
    // Calls an instance method; nullopt when it does not exist or gives no result.
    std::optional<JavaValue> Call(std::string_view method, std::span<const JavaValue> args = {}) const;

private:
    std::shared_ptr<JavaDesktopObject> m_standIn;
    std::string m_description;  // for error lines: "android.view.View" or "field x of y"
};

}  // namespace engine::platform
