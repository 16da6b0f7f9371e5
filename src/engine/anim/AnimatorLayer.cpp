/*
 * Finds states by name, checks a layer and reads one from content. Reading fills a temporary layer
 * through the type description, runs the same check as a layer added from code, and moves the
 * result out only when both succeed, so a failed read leaves the caller's layer as it was.
 */
#include "engine/anim/AnimatorLayer.h"

#include <string>

#include <fmt/format.h>

#include "engine/content/TypeBuilder.h"

namespace engine {

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& type) {
    type.Field("m_name", &AnimatorLayer::m_name);
    type.Field("m_defaultState", &AnimatorLayer::m_defaultState);
    type.Field("m_states", &AnimatorLayer::m_states);
}

int AnimatorLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].m_name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorLayer::Check(std::string& field) const {
    for (size_t i = 0; i < m_states.size(); ++i) {
        const std::string& name = m_states[i].m_name;
        field = fmt::format("m_states[{}].m_name", i);
        if (name.empty()) return "a state needs a name";
        // FindState returns the first match, so with names A, B, A the item at index 2 finds 0 and
        // is the one reported.
        if (FindState(name) != static_cast<int>(i)) return fmt::format("a second state named \"{}\"", name);
    }
    field = "m_defaultState";
    if (!m_defaultState.empty() && FindState(m_defaultState) < 0)
        return fmt::format("no state named \"{}\" in layer \"{}\"", m_defaultState, m_name);
    field.clear();
    return {};
}

bool ContentIO<AnimatorLayer>::Read(AnimatorLayer& out, const ContentValue& value, ReadContext& context) {
    AnimatorLayer layer;
    if (!detail::ReadStruct(&layer, detail::StructType<AnimatorLayer>(), value, context)) return false;
    std::string field;
    const std::string problem = layer.Check(field);
    if (!problem.empty()) {
        // "m_states[2].m_name" names the list, the item and its field.
        const size_t open = field.find('[');
        if (open == std::string::npos) {
            auto scope = context.Field(field);
            return context.Fail(problem);
        }
        // For "m_states[2].m_name" stoul is given "2].m_name" and stops at the bracket, so index
        // is 2. The three scopes are held in locals until Fail has run, nesting the list, the item
        // and its field.
        const size_t index = std::stoul(field.substr(open + 1));
        auto list = context.Field(field.substr(0, open));
        auto item = context.Index(index);
        auto member = context.Field(field.substr(field.find('.', open) + 1));
        return context.Fail(problem);
    }
    out = std::move(layer);
    return true;
}

void ContentIO<AnimatorLayer>::Copy(const AnimatorLayer& from, AnimatorLayer& to, CopyContext& context) {
    detail::CopyStruct(&from, &to, detail::StructType<AnimatorLayer>(), context);
}

}  // namespace engine
