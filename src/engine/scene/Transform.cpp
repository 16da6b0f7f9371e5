/*
 * Derives world poses from local values on demand and edits the object hierarchy. The local
 * setters store a value and call MarkDirty, which flags the subtree; the next read runs
 * UpdateWorld or UpdateInverse, which first brings the parent up to date, and so on upwards to the
 * nearest clean ancestor. World setters convert through the parent and then use the local ones.
 * Parents and child lists belong to the game objects, so navigation goes through gameObject(), and
 * SetParent moves the owning pointer from one list to another.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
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

// An empty path gives this transform itself. Among children of the same name the first is taken
// for good: if two are called "a" and only the second has a child "b", "a/b" gives null.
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
        // For "arm/hand" the first round matches "arm" and leaves "hand"; the second finds no
        // slash, matches all of it and leaves nothing. A trailing slash also leaves nothing, so
        // "arm/" finds "arm".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return o->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* o = gameObject();
    // With neither parent nor scene the object's own child list stands in; it does not contain the
    // object, so the answer falls through to 0.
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
    // The index is the final place, counted after the object is taken out: moving A to 2 in A, B,
    // C, D gives B, C, A, D. Values out of range go to the nearest end, which SetAsLastSibling
    // relies on.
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

// A transform counts as a child of itself here, which is how SetParent also refuses to make one
// its own parent. A null ancestor gives false.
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
    // Read before the detach, while the old parent chain still defines the world pose.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    GameObject* oldParent = o->m_parent;
    // From here until the push_back below, self is the sole owner, so leaving in between would
    // destroy the object and its subtree.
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
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Transform* p = parent();
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // The local scale is the world scale divided by the parent's, axis by axis: 2 under a
        // parent of 4 becomes 0.5. Under a parent scale of 0 the world value is kept as it is.
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Notifications and the refresh come last, so whatever they run sees the new parent, scene and
    // pose together.
    if (oldParent) Lifecycle::NotifyChildrenChanged(oldParent);
    if (o->m_parent) Lifecycle::NotifyChildrenChanged(o->m_parent);
    Lifecycle::Refresh(o);
}

// Children are taken from the end and appended to the scene's roots one by one, so A, B, C arrive
// there as C, B, A.
void Transform::DetachChildren() {
    if (!Lifecycle::CanReparent(gameObject(), nullptr)) return;
    while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

// The old value is not compared, so writing the same position again still dirties the subtree and
// can raise a notice.
void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    MarkDirty();
}

// Stopping early needs both flags, since they are cleared separately: position() cleans the world
// values alone and InverseTransformPoint() the inverse alone. After either read, a change has to
// spread down again.
void Transform::MarkDirty() {
    // Each flag, once set, is set in the whole subtree too.
    if (m_dirty && m_inverseDirty) {
#if defined(TESSEL_ASSERTIONS) && TESSEL_ASSERTIONS
        for (const auto& child : gameObject()->m_children)
            TESSEL_ASSERT(child->transform()->m_dirty && child->transform()->m_inverseDirty,
                          "a dirty transform's children are dirty too");
#endif
        return;
    }
    m_dirty = true;
    m_inverseDirty = true;
    if (m_watchers != 0) [[unlikely]]
        Notice();
    for (auto& child : gameObject()->m_children) child->transform()->MarkDirty();
}

namespace {
Transform::ChangeNotice s_changeNotice = nullptr;
}  // namespace

void Transform::SetChangeNotice(ChangeNotice notice) {
    s_changeNotice = notice;
}

void Transform::Watch() {
    ++m_watchers;
    // A dirty transform does not notice again until it is read: one notice now covers a change
    // made before the watch began.
    Notice();
}

void Transform::Unwatch() {
    TESSEL_ASSERT(m_watchers != 0, "Unwatch without Watch");
    // Checked even after the assertion, because an unsigned count lowered from 0 would wrap to
    // 65535 and leave the transform watched.
    if (m_watchers != 0) --m_watchers;
}

void Transform::Notice() {
    // With no handler installed the pending flag stays clear, so a handler set later is not
    // blocked by a notice that nobody received.
    if (m_noticePending || !s_changeNotice) return;
    m_noticePending = true;
    s_changeNotice(this);
}

// Columns are directions and take just the outer linear part, while the offset is a point and
// takes the outer offset too: an offset of 1 inside a scale of 2 and offset of 5 becomes 7.
Transform::Affine Transform::Affine::Then(const Affine& outer) const {
    return {outer.ApplyLinear(c0), outer.ApplyLinear(c1), outer.ApplyLinear(c2), outer.Apply(t)};
}

void Transform::UpdateWorld() const {
    // The rotation's matrix (the same expansion as rotating a vector by the quaternion), scaled.
    const Quaternion& q = m_localRotation;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const Vector3& s = m_localScale;
    // The formula holds for a unit quaternion. A quarter turn about z has z and w near 0.707, so
    // zz and wz are 0.5 and the first column becomes (0, 1, 0): x is turned onto y.
    const Affine local{Vector3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)} * s.x,
                       Vector3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)} * s.y,
                       Vector3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)} * s.z, m_localPosition};
    if (const Transform* p = parent()) {
        // Must come first: LocalToWorld() refreshes the parent, and the next two lines read its
        // cached rotation and scale directly.
        m_localToWorld = local.Then(p->LocalToWorld());
        m_worldRotation = p->m_worldRotation * m_localRotation;
        // A product per axis that ignores rotation, so it can differ from the matrix: under a
        // parent scaled (2, 1, 1), a child turned a quarter about z reports 2 on x, though its x
        // axis has length 1.
        m_lossyScale = Vector3::Scale(p->m_lossyScale, m_localScale);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_lossyScale = m_localScale;
    }
    ++m_worldVersion;
    // Outside a scene the hierarchy may change behind our back: stay dirty.
    m_dirty = gameObject()->m_scene == nullptr;
}

void Transform::UpdateInverse() const {
    // Undo position, then rotation, then scale (a zero scale maps its axis to 0).
    auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    const Quaternion unrotate = Quaternion::Inverse(m_localRotation);
    const Vector3 sx{inv(m_localScale.x), 0, 0}, sy{0, inv(m_localScale.y), 0}, sz{0, 0, inv(m_localScale.z)};
    const Vector3 cx = unrotate * Vector3::right(), cy = unrotate * Vector3::up(),
                  cz = unrotate * Vector3::forward();
    // Columns of S^-1 * R^-1: column j is S^-1 applied to R^-1's column j.
    auto scaled = [&](const Vector3& c) { return Vector3{c.x * sx.x, c.y * sy.y, c.z * sz.z}; };
    Affine local{scaled(cx), scaled(cy), scaled(cz), Vector3::zero()};
    // Undoing the position after the linear part gives M * (p - position), hence the offset -M *
    // position. At position 3 with scale 2 it is -1.5, so 5 maps to 2.5 - 1.5 = 1.
    local.t = -local.ApplyLinear(m_localPosition);
    // A world point passes through the parent's inverse first and this one's second, the reverse
    // of the order in UpdateWorld.
    if (const Transform* p = parent())
        m_worldToLocal = p->WorldToLocal().Then(local);
    else
        m_worldToLocal = local;
    m_inverseDirty = gameObject()->m_scene == nullptr;
}

void Transform::SetPosition(const Vector3& world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* p = parent();
    // World rotation is the parent's times the local one, so the parent's inverse goes on the
    // left.
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vector3& direction) {
    // The limit is on the squared length, so directions shorter than 1e-6 are ignored.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    // The delta is turned but not scaled: on an unrotated transform of scale 3, (1, 0, 0) moves it
    // by 1.
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, bool relativeToSelf) {
    Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeToSelf)
        SetLocalRotation(m_localRotation * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Code here uses transform() without a null check, so the component has to last as long as its
// object.
void Transform::DestroyNow() {
    Debug::LogError("A transform cannot be destroyed; destroy its game object.");
}

}  // namespace engine
