#include "engine/base/Object.h"

namespace engine {

namespace {
std::vector<uint32_t> s_freeSlots;
int s_nextInstanceId = 1;
int s_liveCount = 0;
}  // namespace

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
    auto& slot = detail::g_objectSlots[m_handle.index];
    slot.object = nullptr;
    ++slot.generation;  // every handle to this object now reads as null
    s_freeSlots.push_back(m_handle.index);
    --s_liveCount;
}

int Object::LiveObjectCount() {
    return s_liveCount;
}

}  // namespace engine
