/*
 * Fills the type registry with the engine's built-in classes. RegisterEngineTypes hands the
 * registry one describing function for each of five base classes, and registers the audio classes
 * without one. Each function receives a TypeBuilder and sets the name, base and callable methods.
 */
#include "engine/content/EngineTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
void DescribeGameObject(TypeBuilder<GameObject>& type) {
    type.Name("GameObject");
    // Content bindings and ObjectMessage look the method up by this text, so changing it breaks
    // whatever refers to the old name.
    type.Method("SetActive", &GameObject::SetActive);
}
void DescribeComponent(TypeBuilder<Component>& type) {
    type.Name("Component").Abstract();
}
// Every object has exactly one, written as the object's "transform".
void DescribeTransform(TypeBuilder<Transform>& type) {
    type.Name("Transform").Base<Component>().Abstract();
}
void DescribeBehaviour(TypeBuilder<Behaviour>& type) {
    type.Name("Behaviour").Base<Component>().Abstract();
    // Described on the base class rather than in each behaviour's own description.
    type.Method("SetEnabled", &Behaviour::SetEnabled);
}
void DescribeDataAsset(TypeBuilder<DataAsset>& type) {
    type.Name("DataAsset").Abstract();
}
}  // namespace

void RegisterEngineTypes() {
    TypeRegistry::Register<GameObject>(&DescribeGameObject);
    TypeRegistry::Register<Component>(&DescribeComponent);
    TypeRegistry::Register<Transform>(&DescribeTransform);
    TypeRegistry::Register<Behaviour>(&DescribeBehaviour);
    TypeRegistry::Register<DataAsset>(&DescribeDataAsset);
    // Audio
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
    TypeRegistry::Register<AudioMixer>();
}

}  // namespace engine
