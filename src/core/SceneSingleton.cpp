#include "core/SceneSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace TSCore {

ApplicationQuitting::ApplicationQuitting() : quitting(engine::Application::isQuitting()) {
    // Lives as long as the program, so it never needs to unsubscribe.
    engine::Application::quitting().Subscribe(BIND(this, OnApplicationQuitting));
}

void ApplicationQuitting::OnApplicationQuitting() {
    quitting = true;
}

std::string detail::FullClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace TSCore
