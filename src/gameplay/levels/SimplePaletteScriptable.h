#pragma once
#include "engine/content/DataAsset.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSGameplay {

// Base of a game's palette data: one look (colours, materials) per level.
class SimplePaletteScriptable : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<SimplePaletteScriptable>&) {}
};

}  // namespace TSGameplay
