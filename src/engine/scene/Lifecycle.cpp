#include "engine/scene/Lifecycle.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Assert.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
int s_destroyDepth = 0;
std::vector<ObjectHandle> s_deferred;
// Snapshots of the walks, used as a stack: each walk owns the entries from its base up.
std::vector<ObjectHandle> s_scratch;

using Children = std::vector<std::unique_ptr<GameObject>>;

size_t PushComponents(const GameObject* o) {
    size_t base = s_scratch.size();
    for (const auto& c : o->components()) s_scratch.push_back(c->Handle());
    return base;
}
size_t PushChildren(const GameObject* o) {
    size_t base = s_scratch.size();
    for (const auto& c : o->children()) s_scratch.push_back(c->Handle());
    return base;
}
// Pops a walk's snapshot when the walk ends, however it ends.
struct ScratchScope {
    size_t base;
    ~ScratchScope() { s_scratch.resize(base); }
};
}  // namespace

// ---- Activation

void Lifecycle::WakeComponent(Component* c) {
    GameObject* o = c->m_gameObject;
    if (!o || !o->activeInHierarchy()) return;
    // Awake may destroy the component, or its object, on the spot.
    Ref<Component> alive(c);
    if (c->m_lifeState == LifeState::Created) {
        MoveTo(c, LifeState::Awake);
        c->HandleAwake();
        if (!alive || !o->activeInHierarchy()) return;
    }
    if (c->m_lifeState == LifeState::Awake && c->IsEnabledSelf()) {
        MoveTo(c, LifeState::Enabled);
        c->HandleEnable();
    }
}

void Lifecycle::EnabledChanged(Component* c) {
    GameObject* o = c->m_gameObject;
    if (!o) return;
    if (c->IsEnabledSelf()) {
        if (c->m_lifeState == LifeState::Awake && o->activeInHierarchy()) {
            MoveTo(c, LifeState::Enabled);
            c->HandleEnable();
        }
    } else if (c->m_lifeState == LifeState::Enabled) {
        MoveTo(c, LifeState::Awake);
        c->HandleDisable();
    }
}

void Lifecycle::Refresh(GameObject* root) {
    if (root->activeInHierarchy())
        Wake(root);
    else
        Sleep(root);
}

void Lifecycle::Wake(GameObject* root) {
    if (!root->activeInHierarchy()) return;
    Ref<GameObject> alive(root);
    // Components and children added by a callback wake on their own when they join.
    {
        ScratchScope scope{PushComponents(root)};
        const size_t end = s_scratch.size();
        for (size_t i = scope.base; i < end; ++i) {
            auto* c = static_cast<Component*>(detail::Resolve(s_scratch[i]));
            if (!c || c->m_gameObject != root) continue;
            WakeComponent(c);
            if (!alive || !root->activeInHierarchy()) return;
        }
    }
    ScratchScope scope{PushChildren(root)};
    const size_t end = s_scratch.size();
    for (size_t i = scope.base; i < end; ++i) {
        auto* child = static_cast<GameObject*>(detail::Resolve(s_scratch[i]));
        if (!child || child->m_parent != root) continue;
        Wake(child);
        if (!alive || !root->activeInHierarchy()) return;
    }
}

void Lifecycle::Sleep(GameObject* root) {
    if (root->activeInHierarchy()) return;
    Ref<GameObject> alive(root);
    {
        ScratchScope scope{PushComponents(root)};
        const size_t end = s_scratch.size();
        for (size_t i = scope.base; i < end; ++i) {
            auto* c = static_cast<Component*>(detail::Resolve(s_scratch[i]));
            if (!c || c->m_gameObject != root) continue;
            // A callback that switched the tree back on has woken it again: nothing left to do.
            if (root->activeInHierarchy()) return;
            if (c->m_lifeState == LifeState::Enabled) {
                MoveTo(c, LifeState::Awake);
                c->HandleDisable();
                if (!alive) return;
                if (!detail::Resolve(s_scratch[i])) continue;
            }
            c->HandleDeactivate();
            if (!alive) return;
        }
    }
    ScratchScope scope{PushChildren(root)};
    const size_t end = s_scratch.size();
    for (size_t i = scope.base; i < end; ++i) {
        auto* child = static_cast<GameObject*>(detail::Resolve(s_scratch[i]));
        // Inactive children too: one switched off by a callback while this walk was under way
        // still has its components live.
        if (!child || child->m_parent != root) continue;
        if (root->activeInHierarchy()) return;
        Sleep(child);
        if (!alive) return;
    }
}

void Lifecycle::NotifyChildrenChanged(GameObject* parent) {
    if (!parent->activeInHierarchy()) return;
    ScratchScope scope{PushComponents(parent)};
    const size_t end = s_scratch.size();
    for (size_t i = scope.base; i < end; ++i) {
        auto* c = static_cast<Component*>(detail::Resolve(s_scratch[i]));
        if (!c || c->m_gameObject != parent || c->m_lifeState != LifeState::Enabled) continue;
        c->HandleChildrenChanged();
    }
}

bool Lifecycle::CanReparent(const GameObject* object, const GameObject* newParent) {
    const GameObject* dying = object->lifeState() != LifeState::Created                   ? object
                              : newParent && newParent->lifeState() != LifeState::Created ? newParent
                                                                                          : nullptr;
    if (!dying) return true;
    Debug::LogError(fmt::format("\"{}\" cannot be moved: \"{}\" is being destroyed, with its whole tree.",
                                object->name, dying->name));
    return false;
}

// ---- Destruction

bool Lifecycle::IsDestroying() {
    return s_destroyDepth > 0;
}

void Lifecycle::Destroy(std::span<Object* const> objects) {
    if (s_destroyDepth > 0) {
        // Asked for by a callback of the destruction under way, whose trees must stay whole until
        // it is over.
        for (Object* o : objects)
            if (o) s_deferred.push_back(o->Handle());
        return;
    }
    ++s_destroyDepth;
    std::vector<Object*> batch(objects.begin(), objects.end());
    for (;;) {
        TearDown(batch);
        if (s_deferred.empty()) break;
        std::vector<ObjectHandle> next;
        next.swap(s_deferred);
        batch.clear();
        for (ObjectHandle h : next)
            if (Object* o = detail::Resolve(h)) batch.push_back(o);
    }
    --s_destroyDepth;
    SceneManager::ProcessPendingIfIdle();
}

namespace {
[[maybe_unused]] bool MayMove(LifeState from, LifeState to) {
    switch (to) {
        case LifeState::Awake:
            return from == LifeState::Created || from == LifeState::Enabled;
        case LifeState::Enabled:
            return from == LifeState::Awake;
        case LifeState::Disabling:
            return from == LifeState::Awake || from == LifeState::Enabled;
        case LifeState::Destroying:
            return from == LifeState::Created || from == LifeState::Disabling;
        case LifeState::Destroyed:
            return from == LifeState::Destroying || from == LifeState::Destroyed;
        case LifeState::Created:
            return false;
    }
    return false;
}
}  // namespace

void Lifecycle::MoveTo(Object* o, LifeState next) {
    TESSEL_ASSERT(MayMove(o->m_lifeState, next), "a life state moves only along its arrows");
    o->m_lifeState = next;
}

void Lifecycle::MarkTree(GameObject* o) {
    if (o->m_lifeState != LifeState::Created) return;  // already part of this destruction
    MoveTo(o, LifeState::Destroying);
    for (auto& child : o->m_children) MarkTree(child.get());
}

void Lifecycle::CollectTree(GameObject* o, std::vector<GameObject*>& objects, std::vector<Leaving>& leaving) {
    objects.push_back(o);
    for (auto& c : o->m_components)
        if (c->m_lifeState < LifeState::Disabling) leaving.push_back(MarkLeaving(c.get()));
    for (auto& child : o->m_children) CollectTree(child.get(), objects, leaving);
}

Lifecycle::Leaving Lifecycle::MarkLeaving(Component* c) {
    bool wasEnabled = c->m_lifeState == LifeState::Enabled;
    // Never woken: it leaves without callbacks.
    MoveTo(c, c->m_lifeState == LifeState::Created ? LifeState::Destroying : LifeState::Disabling);
    return {c, wasEnabled};
}

void Lifecycle::TearDown(const std::vector<Object*>& batch) {
    // 1. Mark, before any callback runs, so nothing can wake, enable, join or leave these trees.
    std::vector<GameObject*> roots;
    std::vector<Leaving> leaving;
    for (Object* o : batch) {
        o->m_destroyQueued = false;
        if (o->m_lifeState >= LifeState::Disabling) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            if (!g->m_scene && !g->m_parent) {
                Debug::LogError(
                    fmt::format("\"{}\" is a template or is being built; it is not destroyed.", g->name));
                continue;
            }
            MarkTree(g);
            roots.push_back(g);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            GameObject* owner = c->m_gameObject;
            if (!owner || owner->m_lifeState != LifeState::Created) continue;
            if (c == owner->m_transform) {
                Debug::LogError(fmt::format(
                    "The Transform of \"{}\" cannot be destroyed; destroy the object instead.", owner->name));
                continue;
            }
            leaving.push_back(MarkLeaving(c));
        } else {
            o->DestroyNow();  // assets refuse with an error
        }
    }
    // A root inside another root's tree goes with that tree.
    std::erase_if(
        roots, [](GameObject* g) { return g->m_parent && g->m_parent->m_lifeState != LifeState::Created; });
    std::vector<GameObject*> objects;
    for (GameObject* root : roots) CollectTree(root, objects, leaving);

    // 2. Callbacks: routines stop, then OnDisable for all that were live, then OnDestroy for all that
    // were woken. Nothing here can change the trees, so the lists stay valid.
    for (const Leaving& l : leaving) l.component->HandleDeactivate();
    for (const Leaving& l : leaving)
        if (l.wasEnabled && l.component->m_lifeState == LifeState::Disabling) l.component->HandleDisable();
    // A component reads null as soon as its OnDestroy returned: nothing may reach it after that,
    // not even a listener called from a later OnDestroy of the same teardown.
    for (const Leaving& l : leaving) {
        if (l.component->m_lifeState != LifeState::Disabling) continue;
        MoveTo(l.component, LifeState::Destroying);
        l.component->HandleDestroy();
        MoveTo(l.component, LifeState::Destroyed);
        l.component->ReleaseHandle();
    }

    // 3. Gone: every handle reads null from here on, then the memory is freed, each list swept once.
    for (const Leaving& l : leaving) {
        MoveTo(l.component, LifeState::Destroyed);
        l.component->ReleaseHandle();
    }
    for (GameObject* o : objects) {
        MoveTo(o, LifeState::Destroyed);
        o->ReleaseHandle();
    }
    std::vector<std::unique_ptr<Component>> deadComponents;
    for (const Leaving& l : leaving) {
        GameObject* owner = l.component->m_gameObject;
        if (owner->m_lifeState != LifeState::Created) continue;  // freed with its object
        auto& list = owner->m_components;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == l.component; });
        if (it == list.end()) continue;
        deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
    std::vector<Children*> lists;
    std::vector<ObjectHandle> parents;
    lists.reserve(roots.size());
    for (GameObject* root : roots) {
        lists.push_back(root->m_parent ? &root->m_parent->m_children : &root->m_scene->m_roots);
        if (root->m_parent) parents.push_back(root->m_parent->Handle());
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    deadObjects.reserve(roots.size());
    for (Children* list : lists) {
        size_t kept = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            auto& entry = (*list)[i];
            if (entry->m_lifeState == LifeState::Destroyed)
                deadObjects.push_back(std::move(entry));
            else if (kept++ != i)
                (*list)[kept - 1] = std::move(entry);
        }
        list->resize(kept);
    }
    deadComponents.clear();
    deadObjects.clear();

    std::sort(parents.begin(), parents.end(), [](ObjectHandle a, ObjectHandle b) {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    });
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (ObjectHandle h : parents)
        if (auto* parent = static_cast<GameObject*>(detail::Resolve(h))) NotifyChildrenChanged(parent);
}

}  // namespace engine
