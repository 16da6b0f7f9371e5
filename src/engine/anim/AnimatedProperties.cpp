/*
 * Keeps one process-wide table of animatable float channels, keyed by class and channel name, and
 * answers lookups by walking from a class up through its described bases.
 */
#include "engine/anim/AnimatedProperties.h"

#include <map>
#include <utility>

#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {
std::map<std::pair<std::type_index, std::string>, AnimatedProperties::Property, std::less<>>& Table() {
    static std::map<std::pair<std::type_index, std::string>, AnimatedProperties::Property, std::less<>> table;
    return table;
}
const AnimatedProperties::Property* Lookup(std::type_index type, std::string_view name) {
    auto& table = Table();
    auto it = table.find(std::make_pair(type, std::string(name)));
    // Points into a map node, which later registrations do not move, so callers may hold on to it.
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

void AnimatedProperties::Register(std::type_index type, std::string name, Property property) {
    // Registering the same class and name again replaces the earlier property.
    Table()[std::make_pair(type, std::move(name))] = std::move(property);
}

const AnimatedProperties::Property* AnimatedProperties::Find(const TypeInfo& type, std::string_view name) {
    // The nearest class wins, so a subclass can register its own version of a base's channel.
    for (const TypeInfo* t = &type; t; t = t->base())
        if (const Property* p = Lookup(t->type(), name)) return p;
    return nullptr;
}

const AnimatedProperties::Property* AnimatedProperties::FindFor(const Component& component,
                                                                std::string_view name) {
    if (const TypeInfo* type = TypeRegistry::FindFor(component)) return Find(*type, name);
    return Lookup(typeid(component), name);
}

}  // namespace engine
