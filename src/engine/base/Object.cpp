#include "engine/base/Object.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace engine {

namespace {
std::vector<uint32_t> s_freeSlots;
int s_nextInstanceId = 1;
int s_liveCount = 0;
Object::DestroyQueue s_destroyQueue;
}  // namespace

void Object::InstallDestroyQueue(const DestroyQueue& queue) {
    s_destroyQueue = queue;
}

Object::Object() : m_instanceId(s_nextInstanceId++) {
    auto& slots = detail::g_objectSlots;
    uint32_t index;
    if (!s_freeSlots.empty()) {
        index = s_freeSlots.back();
        s_freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = this;
    m_handle = {index, slots[index].generation};
    ++s_liveCount;
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    if (!m_holdsSlot) return;
    m_holdsSlot = false;
    auto& slot = detail::g_objectSlots[m_handle.index];
    slot.object = nullptr;
    ++slot.generation;  // every handle to this object now reads as null
    s_freeSlots.push_back(m_handle.index);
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
