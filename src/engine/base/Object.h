#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object;

// Identifies one object for its whole life; a slot reused later carries a new generation.
struct ObjectHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Main-thread table behind every weak reference.
inline std::vector<ObjectSlot> g_objectSlots;

inline Object* Resolve(ObjectHandle h) {
    if (h.index >= g_objectSlots.size()) return nullptr;
    const ObjectSlot& slot = g_objectSlots[h.index];
    return slot.generation == h.generation ? slot.object : nullptr;
}
}  // namespace detail

// Base of every scene object, component and asset. Owned by its container, pointed at through Ref.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_instanceId; }
    ObjectHandle Handle() const { return m_handle; }

    std::string name;

    // Deferred to the end of the frame; the object stays usable until then.
    static void Destroy(Object* object);
    // Now, callbacks included; for tools and tests.
    static void DestroyImmediate(Object* object);
    // Moves the object's root into the scene kept across scene loads.
    static void DontDestroyOnLoad(Object* target);

    bool IsDestroyRequested() const { return m_destroyRequested; }

    static bool IsAlive(ObjectHandle handle) { return detail::Resolve(handle) != nullptr; }
    static int LiveObjectCount();

protected:
    // Carries out destruction: a game object tears down its tree, a component leaves its object.
    // The default deletes objects nobody owns (assets are owned by the cache and refuse).
    virtual void DestroyNow();
    friend class Runtime;

private:
    ObjectHandle m_handle;
    int m_instanceId;
    bool m_destroyRequested = false;
};

}  // namespace engine
