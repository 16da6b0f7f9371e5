#pragma once

namespace engine {

// Describes every engine class content can name, and gives Resources the systems' file loaders
// (sounds, meshes, images). The registry does it before its first use; calling it again does
// nothing. Declared here for the registry; defined at the top of the engine (EngineTypes.cpp),
// the one place that sees every system.
void RegisterEngineTypes();

}  // namespace engine
