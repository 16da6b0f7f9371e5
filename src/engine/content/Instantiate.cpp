/*
 * Clones an object tree in phases: build detached copies while recording original-to-copy pairs,
 * copy component fields with references remapped through those pairs, run the after-load hooks,
 * place the root, then hand it to a parent or the active scene. The public overloads differ only
 * in placement and in which counterpart they return. Until the hand-over the copy is owned
 * locally, so an early return discards it without any scene having held it.
 */
#include "engine/scene/Instantiate.h"

#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/content/CopyContext.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
struct ComponentPair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

// Builds the copy's objects and components, detached, so nothing in it wakes before it is whole.
std::unique_ptr<GameObject> CopyObjects(const GameObject& original, CopyContext& context,
                                        std::vector<ComponentPair>& components) {
    std::unique_ptr<GameObject> copy = GameObject::CreateDetached(original.name);
    copy->SetTag(original.tag());
    copy->SetLayer(original.layer());
    copy->SetActive(original.activeSelf());
    Transform* from = original.transform();
    Transform* to = copy->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    context.Map(&original, copy.get());
    context.Map(from, to);

    for (const auto& owned : original.components()) {
        const Component* component = owned.get();
        // The detached copy comes with its own Transform, filled above, so the original's is not
        // created a second time.
        if (component == from) continue;
        const TypeInfo* type = TypeRegistry::FindFor(*component);
        if (!type || !type->creatable()) {
            Debug::LogError(fmt::format(
                "Instantiate: \"{}\" holds a {}, which the type registry cannot create; "
                "nothing was copied.",
                original.name, TypeRegistry::PlainClassName(std::type_index(typeid(*component)))));
            // The partial copy dies with its unique_ptr and each enclosing call passes the null
            // on, so one uncreatable component cancels the whole clone.
            return nullptr;
        }
        std::unique_ptr<Object> created = type->Create();
        auto* made = static_cast<Component*>(created.release());
        if (auto* behaviour = dynamic_cast<const Behaviour*>(component))
            static_cast<Behaviour*>(made)->SetEnabled(behaviour->enabled());
        copy->AttachComponent(std::unique_ptr<Component>(made));
        context.Map(component, made);
        components.push_back({component, made, type});
    }
    for (const auto& child : original.children()) {
        std::unique_ptr<GameObject> childCopy = CopyObjects(*child, context, components);
        if (!childCopy) return nullptr;
        copy->AddChild(std::move(childCopy));
    }
    return copy;
}

// The whole copy, placed and woken; `find` asks for the counterpart of one original object.
Object* InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                        const Vector3* position, const Quaternion* rotation, const Object* find) {
    if (!original) {
        Debug::LogError("Instantiate: the original is null.");
        return nullptr;
    }
    CopyContext context;
    std::vector<ComponentPair> components;
    std::unique_ptr<GameObject> copy = CopyObjects(*original, context, components);
    if (!copy) return nullptr;
    copy->name = original->name + "(Clone)";
    // Runs only after the whole tree is mapped: a field on the root that refers to a grandchild
    // must find its counterpart, or Remap would leave it pointing into the original.
    for (const ComponentPair& pair : components) pair.type->CopyFields(*pair.original, *pair.copy, context);
    // A separate pass, so a hook that looks at another component of the copy finds its fields
    // already filled.
    for (const ComponentPair& pair : components) pair.type->RunAfterLoad(*pair.copy);

    // Placed before it joins, so Awake already sees where it is.
    const Transform* from = original->transform();
    Transform* to = copy->transform();
    Vector3 worldPosition = position ? *position : from->position();
    Quaternion worldRotation = rotation ? *rotation : from->rotation();
    // False only for a parent with no position and worldPositionStays off; the local values set in
    // CopyObjects then stand unchanged under the new parent.
    bool useWorld = position || !parent || worldPositionStays;
    if (useWorld) {
        if (parent) {
            // Undoes the parent's transform, so that applying it again lands on the world pose:
            // under an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
            to->SetLocalPosition(parent->InverseTransformPoint(worldPosition));
            to->SetLocalRotation(Quaternion::Inverse(parent->rotation()) * worldRotation);
        } else {
            to->SetLocalPosition(worldPosition);
            to->SetLocalRotation(worldRotation);
        }
        // With an explicit position the original's local scale stays. Otherwise the parent's scale
        // is divided out per axis: world 2 under parent 4 gives local 0.5, and a parent axis of 0
        // leaves the world value undivided.
        if (!position) {
            Vector3 scale = from->lossyScale();
            Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            to->SetLocalScale(
                {div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
        }
    }

    // Waking runs script code, which may destroy what it just made.
    Ref<Object> result(find ? context.Remap(const_cast<Object*>(find)) : copy.get());
    // Either branch gives the tree away and leaves copy empty, which is why the result was picked
    // out beforehand.
    if (parent)
        parent->gameObject()->AddChild(std::move(copy));
    else
        SceneManager::GetActiveScene()->AddRoot(std::move(copy));
    return result.Get();
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return static_cast<GameObject*>(
        InstantiateTree(original, parent, worldPositionStays, nullptr, nullptr, nullptr));
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return static_cast<GameObject*>(InstantiateTree(original, parent, true, &position, &rotation, nullptr));
}

Component* detail::InstantiateComponent(const Component* original, Transform* parent,
                                        bool worldPositionStays) {
    if (!original || !original->gameObject()) {
        Debug::LogError("Instantiate: the original component is null or on no object.");
        return nullptr;
    }
    // Copies the component's whole object with its children, then answers with the counterpart of
    // this one component.
    Object* found =
        InstantiateTree(original->gameObject(), parent, worldPositionStays, nullptr, nullptr, original);
    return static_cast<Component*>(found);
}

}  // namespace engine
