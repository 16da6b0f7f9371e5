#pragma once
#include <memory>
#include <vector>

namespace engine {

// Records a world hands its components as handles and takes back. The pool owns them for its own
// lifetime and reuses them, so a component joining and leaving again allocates no record.
template <class T>
class PartsPool {
public:
    T* Take() {
        if (m_free.empty()) {
            m_all.push_back(std::make_unique<T>());
            m_free.reserve(m_all.size());
            return m_all.back().get();
        }
        T* parts = m_free.back();
        m_free.pop_back();
        return parts;
    }
    // Drops what the record holds (its library objects) and keeps the record for the next Take.
    void Give(T* parts) {
        *parts = T{};
        m_free.push_back(parts);
    }
    size_t inUse() const { return m_all.size() - m_free.size(); }

private:
    std::vector<std::unique_ptr<T>> m_all;
    std::vector<T*> m_free;
};

}  // namespace engine
