#pragma once
#include <string>

#include "engine/base/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// A scene's lighting settings: for now its fog. Authored in the scene file beside its objects,
//   {"objects": [...], "lighting": {"m_Fog": true, "m_FogMode": "Linear", "m_FogColor": "#C8D8E8",
//                                   "m_FogStartDistance": 10, "m_FogEndDistance": 60}}
// and applied by the lit and unlit shaders of every camera while that scene is the active one.
// Fog fades a surface into m_FogColor by its distance from the camera: linearly between the start
// and end distances, or as exp(-density × distance) (Exponential) or exp(-(density × distance)²)
// (ExponentialSquared). The UI and debug lines are never fogged. A scene without the block has none.
struct LightingSettings {
    static void Describe(TypeBuilder<LightingSettings>& type);

    bool m_Fog = false;
    FogMode m_FogMode = FogMode::Linear;
    Color m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_FogStartDistance = 0.0f;  // metres; linear fog only
    float m_FogEndDistance = 300.0f;
    float m_FogDensity = 0.01f;  // per metre; exponential fog only

    // Empty when the settings can be drawn; else what is wrong (a linear fog must end beyond its
    // start). Each number on its own is checked as it is read.
    std::string Problem() const;
};

}  // namespace engine
