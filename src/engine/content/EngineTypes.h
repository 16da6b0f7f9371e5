#pragma once

namespace engine {

// Describes the engine's own classes (GameObject, Component, Transform, Behaviour, DataAsset).
// The registry does it before its first use; calling it again does nothing.
void RegisterEngineTypes();

}  // namespace engine
