/*
 * Writes one level's colours into the camera, the active scene's lighting and the shared
 * materials. GameLevels calls Apply once a stage's pieces are in. A missing camera, scene or
 * material is skipped, so a palette may set only some of the materials. The materials themselves
 * are recoloured, so whatever shares one changes with it.
 */
#include "game/LevelPalette.h"

#include "engine/camera/Camera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

void LevelPalette::Describe(engine::TypeBuilder<LevelPalette>& type) {
    type.Base<TSGameplay::SimplePaletteScriptable>();
    type.Field("m_sky", &LevelPalette::m_sky);
    type.Field("m_fog", &LevelPalette::m_fog);
    type.Field("m_trackMaterial", &LevelPalette::m_trackMaterial);
    type.Field("m_track", &LevelPalette::m_track);
    type.Field("m_groundMaterial", &LevelPalette::m_groundMaterial);
    type.Field("m_ground", &LevelPalette::m_ground);
    type.Field("m_obstacleMaterial", &LevelPalette::m_obstacleMaterial);
    type.Field("m_obstacle", &LevelPalette::m_obstacle);
    type.Field("m_decorMaterial", &LevelPalette::m_decorMaterial);
    type.Field("m_decor", &LevelPalette::m_decor);
    type.Field("m_leafMaterial", &LevelPalette::m_leafMaterial);
    type.Field("m_leaf", &LevelPalette::m_leaf);
}

void LevelPalette::Apply() const {
    if (engine::Camera* camera = engine::Camera::main()) {
        // With fewer than two colours no gradient is set, and only the plain background colour
        // changes.
        if (m_sky.size() >= 2) camera->SetBackgroundGradient(m_sky);
        camera->SetBackgroundColor(m_fog);
    }
    // The sky's horizon and the fog are one colour, so the world fades into the sky with no edge.
    if (const engine::Scene* scene = engine::SceneManager::GetActiveScene()) {
        // Reads the settings, changes the fog colour and writes them all back, so the scene's
        // other lighting values are kept.
        engine::LightingSettings lighting = engine::RenderWorld::lightingSettings(scene);
        lighting.m_FogColor = m_fog;
        engine::RenderWorld::SetLightingSettings(scene, lighting);
    }
    // A material set in two slots ends with the colour of the later one, as these run in order.
    if (engine::Material* m = m_trackMaterial.Get()) m->SetColor(m_track);
    if (engine::Material* m = m_groundMaterial.Get()) m->SetColor(m_ground);
    if (engine::Material* m = m_obstacleMaterial.Get()) m->SetColor(m_obstacle);
    if (engine::Material* m = m_decorMaterial.Get()) m->SetColor(m_decor);
    if (engine::Material* m = m_leafMaterial.Get()) m->SetColor(m_leaf);
}
