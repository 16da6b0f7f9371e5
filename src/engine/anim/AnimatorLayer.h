#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/content/ContentIO.h"

namespace engine {

template <class T>
class TypeBuilder;

// A layer of a controller: its states and the one it starts in (the first state when none is
// named). Later layers override earlier ones on the channels their current state drives.
struct AnimatorLayer {
    std::string m_name;
    std::string m_defaultState;
    std::vector<AnimatorState> m_states;

    static void Describe(TypeBuilder<AnimatorLayer>& type);
    // The index of the state with that name, or -1.
    int FindState(std::string_view name) const;
    // Empty when the layer is sound (names unique and not empty, the default state exists);
    // else the problem, and in `field` the field it is about.
    std::string Check(std::string& field) const;
};

// Read as a struct, then checked, so a bad layer is a load error at its field.
template <>
struct ContentIO<AnimatorLayer> {
    static bool Read(AnimatorLayer& out, const ContentValue& value, ReadContext& context);
    // Through the description, so the clips' references are seen by whoever copies or marks.
    static void Copy(const AnimatorLayer& from, AnimatorLayer& to, CopyContext& context);
};

}  // namespace engine
