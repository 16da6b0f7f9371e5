#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's names and numbers: product, version, tags, layers, time steps.
class ProjectSettings {
public:
    // Reads assets/ProjectSettings.json; false (error logged) leaves the built-in defaults.
    static bool Load(const std::filesystem::path& file);
    static void ResetToDefaults();

    static const std::string& productName();
    static const std::string& companyName();
    static const std::string& version();
    static float fixedTimestep();
    // The scene the game starts with.
    static const std::string& firstScene();

    static bool HasTag(std::string_view tag);
    static const std::vector<std::string>& tags();
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);

    // The project's layer collision matrix: which layers' colliders meet. Every pair meets unless
    // the file's "ignoreLayerCollisions" (a list of [layer, layer] name pairs) says otherwise.
    // The 3-D and the 2-D world each start from it and keep their own run-time copy
    // (Physics::IgnoreLayerCollision, Physics2D::IgnoreLayerCollision); a change here (Load,
    // ResetToDefaults, SetLayersCollide) is taken by both, replacing their run-time changes.
    static bool LayersCollide(int a, int b);
    static void SetLayersCollide(int a, int b, bool collide);
    // Layers that meet `layer`, as a bit mask.
    static uint32_t CollisionMask(int layer);
    // Grows whenever the matrix above changes, so copies of it know when to take it again.
    static uint32_t layerMatrixVersion();
};

// The engine's usual spelling for layer lookups.
struct LayerMask {
    static int NameToLayer(std::string_view name) { return ProjectSettings::NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return ProjectSettings::LayerToName(layer); }
    static int GetMask(std::initializer_list<std::string_view> names) {
        return ProjectSettings::GetMask(names);
    }
};

}  // namespace engine
