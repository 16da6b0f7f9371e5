/*
 * Picks a level's palette by wrapping the level number round the palette list.
 */
#include "gameplay/levels/SimplePaletteManager.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace TSGameplay {

void SimplePaletteManager::Describe(engine::TypeBuilder<SimplePaletteManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_palettes", &SimplePaletteManager::m_palettes);
}

SimplePaletteScriptable* SimplePaletteManager::GetPaletteForLevel(int levelIndex) const {
    // Both checks guard the modulo below: an empty list would divide by zero, and a negative level
    // would become a huge size_t.
    if (m_palettes.empty() || levelIndex < 0) {
        engine::Debug::LogError(fmt::format("SimplePaletteManager: no palette for level {} ({} palettes)",
                                            levelIndex, m_palettes.size()));
        return nullptr;
    }
    // With 3 palettes, level 7 gets entry 1.
    return m_palettes[static_cast<size_t>(levelIndex) % m_palettes.size()].Get();
}

}  // namespace TSGameplay
