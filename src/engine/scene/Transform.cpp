#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject()->m_parent;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const GameObject* o = gameObject();
    while (o->m_parent) o = o->m_parent;
    return o->transform();
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->m_children.size());
}

Transform* Transform::GetChild(int index) const {
    auto& children = gameObject()->m_children;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return children[static_cast<size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    // "a/b/c" walks down by names, like the content's object paths.
    const GameObject* o = gameObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& child : o->m_children)
            if (child->name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        o = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return o->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* o = gameObject();
    auto& siblings = o->m_parent ? o->m_parent->m_children : o->m_scene ? o->m_scene->m_roots : o->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == o) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* o = gameObject();
    if (!o->m_parent && !o->m_scene) return;
    auto& siblings = o->m_parent ? o->m_parent->m_children : o->m_scene->m_roots;
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto self = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
    if (o->m_parent) Lifecycle::NotifyChildrenChanged(o->m_parent);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(INT32_MAX);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* o = gameObject();
    if (newParent == parent()) return;
    if (!Lifecycle::CanReparent(o, newParent ? newParent->gameObject() : nullptr)) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("A transform cannot become a child of its own descendant.");
        return;
    }
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    GameObject* oldParent = o->m_parent;
    std::unique_ptr<GameObject> self = o->DetachFromOwner();
    if (!self) {
        Debug::LogError("Only objects of a scene can be reparented.");
        return;
    }
    if (newParent) {
        GameObject* p = newParent->gameObject();
        o->m_parent = p;
        o->SetSceneRecursive(p->m_scene);
        p->m_children.push_back(std::move(self));
    } else {
        o->m_parent = nullptr;
        Scene* scene = o->m_scene;
        scene->m_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Transform* p = parent();
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    if (oldParent) Lifecycle::NotifyChildrenChanged(oldParent);
    if (o->m_parent) Lifecycle::NotifyChildrenChanged(o->m_parent);
    Lifecycle::Refresh(o);
}

void Transform::DetachChildren() {
    if (!Lifecycle::CanReparent(gameObject(), nullptr)) return;
    while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* p = parent();
    m_localRotation = p ? Quaternion::Inverse(p->rotation()) * world : world;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 local = m_localRotation * Vector3::Scale(m_localScale, point) + m_localPosition;
    Transform* p = parent();
    return p ? p->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 unrotated = Quaternion::Inverse(m_localRotation) * (inParent - m_localPosition);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(unrotated.x, m_localScale.x), div(unrotated.y, m_localScale.y),
            div(unrotated.z, m_localScale.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return TransformPoint(v) - TransformPoint(Vector3::zero());
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return InverseTransformPoint(v) - InverseTransformPoint(Vector3::zero());
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, bool relativeToSelf) {
    Quaternion r = Quaternion::Euler(eulers);
    if (relativeToSelf)
        m_localRotation = m_localRotation * r;
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::DestroyNow() {
    Debug::LogError("A transform cannot be destroyed; destroy its game object.");
}

}  // namespace engine
