#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeInfo;

// The named float channels of component classes that animation clips can drive, e.g. a graphic's
// "color.a" or a renderer's "blendShape.Smile". A class joins by registering its channels once,
// usually from its Describe:
//
//   AnimatedProperties::Float<CanvasGroup>("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
//   AnimatedProperties::Color<Image>("color", &Image::color, &Image::SetColor);  // color.r … color.a
//
// A clip names the component by its content name and the channel by its name; subclasses inherit
// their bases' channels. Registration is main-thread, at start-up, like the type registry.
class AnimatedProperties {
public:
    struct Property {
        std::function<float(const Component&)> get;
        std::function<void(Component&, float)> set;
    };

    static void Register(std::type_index type, std::string name, Property property);

    template <class T, class G, class S>
    static void Float(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        Register(typeid(T), std::move(name),
                 Property{[getter](const Component& c) {
                              return static_cast<float>((static_cast<const T&>(c).*getter)());
                          },
                          [setter](Component& c, float v) { (static_cast<T&>(c).*setter)(v); }});
    }

    // Four channels, name.r, name.g, name.b and name.a.
    template <class T, class G, class S>
    static void Color(const std::string& name, G (T::*getter)() const, void (T::*setter)(S)) {
        static constexpr const char* CHANNELS[4] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            Register(typeid(T), name + "." + CHANNELS[i],
                     Property{[getter, i](const Component& c) {
                                  const engine::Color col = (static_cast<const T&>(c).*getter)();
                                  return i == 0 ? col.r : i == 1 ? col.g : i == 2 ? col.b : col.a;
                              },
                              [getter, setter, i](Component& c, float v) {
                                  T& self = static_cast<T&>(c);
                                  engine::Color col = (self.*getter)();
                                  (i == 0 ? col.r : i == 1 ? col.g : i == 2 ? col.b : col.a) = v;
                                  (self.*setter)(col);
                              }});
        }
    }

    // The channel of the class or of one of its described bases; null when there is none.
    static const Property* Find(const TypeInfo& type, std::string_view name);
    // For a live component: through its class's description, or its own class when undescribed.
    static const Property* FindFor(const Component& component, std::string_view name);
};

}  // namespace engine
