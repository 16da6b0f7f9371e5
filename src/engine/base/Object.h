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
// Resolve without the object load: a slot carries a handle's generation only while that object lives.
inline bool IsLive(ObjectHandle h) {
    return h.index < g_objectSlots.size() && g_objectSlots[h.index].generation == h.generation;
}
// IsLive for a handle taken from an object that existed: the table never shrinks, so its index is
// in range and the bounds check can go (delegates bound to objects check this on every call).
inline bool IsStillLive(ObjectHandle h) {
    return g_objectSlots.data()[h.index].generation == h.generation;
}
}  // namespace detail

// Where an object is in its life. Only the life-cycle code (class Lifecycle) moves it on.
//   Created -> Awake -> Enabled <-> Awake          (components; a game object stays Created while alive)
//   any live state -> Disabling -> Destroying -> Destroyed
// Disabling: leaving, OnDisable done or under way, OnDestroy still to come. Destroying: OnDestroy
// under way. Destroyed: handles read null; the memory goes with the owner right after.
enum class LifeState : uint8_t { Created, Awake, Enabled, Disabling, Destroying, Destroyed };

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
    // After `seconds` of scaled time, at the end of the frame that reaches it.
    static void Destroy(Object* object, double seconds);
    // Now, callbacks included; for tools and tests. Called from a destroy callback, it is carried
    // out as soon as the destruction under way has finished.
    static void DestroyImmediate(Object* object);
    // Moves the object's root into the scene kept across scene loads.
    static void DontDestroyOnLoad(Object* target);

    // Where deferred destruction waits: the frame loop, above this folder, installs it when it is
    // linked in (app/Runtime.cpp). Without a loop nothing would ever carry it out, so Destroy acts
    // at once.
    struct DestroyQueue {
        void (*queue)(Object* object) = nullptr;
        void (*queueAfter)(Object* object, double seconds) = nullptr;
    };
    static void InstallDestroyQueue(const DestroyQueue& queue);

    LifeState lifeState() const { return m_lifeState; }
    // Queued for destruction, or already on its way out.
    bool IsDestroyRequested() const { return m_destroyQueued || m_lifeState >= LifeState::Disabling; }

    static bool IsAlive(ObjectHandle handle) { return detail::IsLive(handle); }
    static int LiveObjectCount();

    // Objects this one owns outside its described fields (a renderer's material instances), so
    // the asset unloader also finds what they use.
    virtual void CollectOwnedObjects(std::vector<const Object*>& out) const { (void)out; }

protected:
    // Carries out destruction: a game object tears down its tree, a component leaves its object.
    // The default refuses: assets are owned by the cache.
    virtual void DestroyNow();

private:
    friend class Lifecycle;
    // Every handle to this object reads null from now on; the memory is freed later by its owner.
    void ReleaseHandle();

    ObjectHandle m_handle;
    int m_instanceId;
    LifeState m_lifeState = LifeState::Created;
    bool m_destroyQueued = false;
    bool m_holdsSlot = true;
};

}  // namespace engine
