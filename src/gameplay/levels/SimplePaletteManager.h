#pragma once
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "gameplay/levels/SimplePaletteScriptable.h"

namespace TSGameplay {

// One palette per level, repeating in order across levels.
class SimplePaletteManager : public TSCore::SceneSingleton<SimplePaletteManager> {
public:
    static void Describe(engine::TypeBuilder<SimplePaletteManager>& type);

    // m_palettes[levelIndex mod count]; null (error logged) with no palettes or a negative level.
    SimplePaletteScriptable* GetPaletteForLevel(int levelIndex) const;

    std::vector<engine::Ref<SimplePaletteScriptable>> m_palettes;

protected:
    void Init() override {}
};

}  // namespace TSGameplay
