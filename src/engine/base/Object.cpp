#include "engine/base/Object.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace engine {

namespace {
// A free slot with the generation it will hand out, so that taking or giving back a slot only
// writes the table: after many create/destroy rounds the free order is scattered over it, and a
// read there missed the cache on almost every object.
struct FreeSlot {
    uint32_t index;
    uint32_t generation;
};
std::vector<FreeSlot> s_freeSlots;
int s_nextInstanceId = 1;
int s_liveCount = 0;
Object::DestroyQueue s_destroyQueue;
}  // namespace

void Object::InstallDestroyQueue(const DestroyQueue& queue) {
    s_destroyQueue = queue;
}

Object::Object() : m_instanceId(s_nextInstanceId++) {
    auto& slots = detail::g_objectSlots;
    if (!s_freeSlots.empty()) {
        const FreeSlot free = s_freeSlots.back();
        s_freeSlots.pop_back();
        m_handle = {free.index, free.generation};
    } else {
        m_handle = {static_cast<uint32_t>(slots.size()), detail::ObjectSlot{}.generation};
        slots.push_back({});
    }
    slots[m_handle.index].object = this;
    ++s_liveCount;
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    if (!m_holdsSlot) return;
    m_holdsSlot = false;
    const uint32_t next = m_handle.generation + 1;  // every handle to this object now reads as null
    detail::g_objectSlots[m_handle.index] = {nullptr, next};
    s_freeSlots.push_back({m_handle.index, next});
    --s_liveCount;
}

int Object::LiveObjectCount() {
    return s_liveCount;
}

void Object::DestroyNow() {
    Debug::LogError(fmt::format("\"{}\" is an asset or engine object and cannot be destroyed.", name));
}

void Object::Destroy(Object* object) {
    if (!object || object->IsDestroyRequested()) return;
    if (!s_destroyQueue.queue) {
        DestroyImmediate(object);
        return;
    }
    object->m_destroyQueued = true;
    s_destroyQueue.queue(object);
}

void Object::Destroy(Object* object, double seconds) {
    if (!object || object->IsDestroyRequested()) return;
    if (!std::isfinite(seconds)) {
        Debug::LogError(fmt::format("Destroy(\"{}\", {}): the delay must be a finite number of seconds.",
                                    object->name, seconds));
        return;
    }
    if (seconds <= 0) {
        Destroy(object);
        return;
    }
    if (!s_destroyQueue.queueAfter) {
        DestroyImmediate(object);
        return;
    }
    s_destroyQueue.queueAfter(object, seconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || object->m_lifeState >= LifeState::Disabling) return;
    object->DestroyNow();
}

}  // namespace engine
