#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// The engine's message by name, for the platform's calls into the game: a plug-in names a scene
// object and a handler, and the handler runs. The object is the first active root object of that
// name in the loaded scenes (objects kept across loads last); the handler is a bindable method of
// its components, found through the type registry's method lookup, so a class makes a handler
// reachable by describing it (type.Method("_Handler", &C::_Handler)). The argument is text or none;
// a method of that name taking anything else is not called.
//
// Every component of the object that describes the method gets the call, in component order; a
// component destroyed by an earlier call is skipped. With RequireReceiver a missing object or a
// message nobody takes is an error line; with DontRequireReceiver it is silent (the platform sends
// its messages whether or not the game listens). Main thread only.
class ObjectMessage {
public:
    // True when at least one component took the message.
    static bool Send(std::string_view objectName, std::string_view methodName,
                     std::optional<std::string> argument = std::nullopt,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
};

}  // namespace engine
