#pragma once
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

// Pairs the objects of a tree being copied with their copies, so references into the tree can be
// pointed at the copy's counterpart.
class CopyContext {
public:
    void Map(const Object* original, Object* copy) { m_map[original] = copy; }
    // The counterpart inside the copy, or the object itself when it lies outside the copied tree.
    Object* Remap(Object* object) const {
        if (m_seen && object) m_seen->push_back(object);
        auto it = m_map.find(object);
        return it == m_map.end() ? object : it->second;
    }
    // The counterpart has the original's class, so the cast back is exact.
    template <class T>
    T* RemapAs(T* object) const {
        return static_cast<T*>(Remap(static_cast<Object*>(object)));
    }

    // Lists every object a copy asks about: a copy into scratch values then finds what fields refer to.
    void RecordInto(std::vector<Object*>* seen) { m_seen = seen; }

private:
    std::unordered_map<const Object*, Object*> m_map;
    std::vector<Object*>* m_seen = nullptr;
};

}  // namespace engine
