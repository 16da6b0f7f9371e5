#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Material.h"
#include "gameplay/levels/SimplePaletteScriptable.h"

// One level's look: the sky, the fog it fades into, and the colours of the shared materials of
// the track, the ground, the obstacles and the decorations beside the track (wood and leaves).
class LevelPalette : public TSGameplay::SimplePaletteScriptable {
public:
    static void Describe(engine::TypeBuilder<LevelPalette>& type);

    // Puts the look on the camera, the active scene's fog and the materials.
    void Apply() const;

    // Top to horizon, two or three colours.
    std::vector<engine::Color> m_sky;
    engine::Color m_fog;
    engine::Ref<engine::Material> m_trackMaterial;
    engine::Color m_track;
    engine::Ref<engine::Material> m_groundMaterial;
    engine::Color m_ground;
    engine::Ref<engine::Material> m_obstacleMaterial;
    engine::Color m_obstacle;
    engine::Ref<engine::Material> m_decorMaterial;
    engine::Color m_decor;
    engine::Ref<engine::Material> m_leafMaterial;
    engine::Color m_leaf;
};
