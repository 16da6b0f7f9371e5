#pragma once
#include <cstdint>
#include <string_view>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// Place of an object and its place among its siblings.
//
// World values (position, rotation, lossy scale, and the matrices behind TransformPoint and
// InverseTransformPoint) are cached. A change of local values or of the parent marks the transform
// and its subtree dirty; a dirty node's subtree is always dirty, so marking stops at the first one
// already dirty and reading a clean transform costs O(1) at any depth. Objects outside a scene
// (templates, trees being built) compute without caching: their hierarchy is changed by the
// loaders directly, not through SetParent.
class Transform final : public Component {
public:
    Transform* parent() const;
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const { return LocalToWorld().t; }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const {
        if (m_dirty) UpdateWorld();
        return m_worldRotation;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        if (m_dirty) UpdateWorld();
        return m_lossyScale;
    }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    // Turns the transform so its forward axis points along `direction`, world up kept up where it
    // can be; a zero direction changes nothing.
    void SetForward(const Vector3& direction);
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulers, bool relativeToSelf = true);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    Vector3 TransformPoint(const Vector3& p) const { return LocalToWorld().Apply(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return WorldToLocal().Apply(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return LocalToWorld().ApplyLinear(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return WorldToLocal().ApplyLinear(v); }

    // Marks this transform and its subtree as needing their world values again. Every change
    // made here does it; engine code that changes a parent in a scene any other way must call it.
    void MarkDirty();
    // Grows each time the world pose is recomputed, so a mirror of it (a physics body) can tell a
    // move from no change with one comparison.
    uint32_t worldVersion() const {
        if (m_dirty) UpdateWorld();
        return m_worldVersion;
    }

    // Change notice for the one mirror that follows only a few transforms (the 3-D physics world's
    // static colliders), so it need not look at all of them every step. A watched transform calls
    // the notice once on its first change since TakeNotice: of its world pose (a change of an
    // ancestor reaches it through MarkDirty), or of its object's layer. Watch is counted, one per
    // reason to watch; the watcher takes a pending notice back itself when it stops watching.
    using ChangeNotice = void (*)(Transform*);
    static void SetChangeNotice(ChangeNotice notice);
    void Watch();
    void Unwatch();
    bool watched() const { return m_watchers != 0; }
    bool noticePending() const { return m_noticePending; }
    void TakeNotice() { m_noticePending = false; }
    // Called by GameObject::SetLayer; MarkDirty calls it for a watched transform.
    void Notice();

protected:
    void DestroyNow() override;

private:
    // x' = m * x + t, with m's columns stored as c0, c1, c2.
    struct Affine {
        Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1}, t{0, 0, 0};
        Vector3 Apply(const Vector3& p) const { return c0 * p.x + c1 * p.y + c2 * p.z + t; }
        Vector3 ApplyLinear(const Vector3& v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
        Affine Then(const Affine& outer) const;  // outer applied after this
    };

    void UpdateWorld() const;
    void UpdateInverse() const;
    const Affine& LocalToWorld() const {
        if (m_dirty) UpdateWorld();
        return m_localToWorld;
    }
    const Affine& WorldToLocal() const {
        if (m_inverseDirty) UpdateInverse();
        return m_worldToLocal;
    }

    Vector3 m_localPosition = Vector3::zero();
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale = Vector3::one();

    mutable Quaternion m_worldRotation = Quaternion::identity();
    mutable Vector3 m_lossyScale = Vector3::one();
    mutable Affine m_localToWorld;
    mutable Affine m_worldToLocal;
    mutable bool m_dirty = true;
    mutable bool m_inverseDirty = true;
    mutable uint32_t m_worldVersion = 0;
    uint16_t m_watchers = 0;
    bool m_noticePending = false;
};

}  // namespace engine
