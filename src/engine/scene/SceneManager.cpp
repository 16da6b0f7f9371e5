/*
 * Turns requests to load and unload scenes into immediate work or queue entries, and owns the
 * scenes that result. LoadScene goes straight to LoadNow when nothing is under way, while the
 * async calls pass through the queue, which ProcessPending drains in order of request. LoadNow
 * fills a new scene apart, unloads the old ones in Single mode, then wakes the new roots. The busy
 * count and the processing flag, kept in one static state, stop this work from nesting: callbacks
 * that ask for a load or unload while either is set only lengthen the queue.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneHooks.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct PendingOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    // An unload names its scene by handle, not by pointer, as the scene may be gone before its
    // turn comes. Load entries leave it at 0.
    int sceneHandle = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    SceneManager::SceneLoader loader;
    SceneManager::SceneProbe probe;
    std::vector<PendingOp> pending;
    int nextHandle = 1;
    // A count and not a flag, because a Single load calls UnloadNow inside itself: it goes 1, 2
    // and back to 1, and queued work stays held until the outer load brings it to 0.
    int busy = 0;  // loads and unloads under way
    bool processing = false;
};
State& S() {
    static State s;
    return s;
}

// Both flags are set before the event is raised, so a handler reading the operation finds its
// final state.
void Complete(const std::shared_ptr<AsyncOperation>& op, bool ok) {
    if (!op) return;
    op->isDone = true;
    op->succeeded = ok;
    op->completed.Raise(*op);
}

bool InFrame() {
    auto inFrame = SceneHooks::Current().inFrame;
    return inFrame && inFrame();
}

}  // namespace

void SceneManager::SetSceneLoader(SceneLoader loader, SceneProbe probe) {
    S().loader = std::move(loader);
    S().probe = std::move(probe);
}

bool SceneManager::CanLoadScene(const std::string& name) {
    auto& s = S();
    // Without a probe the answer is false, even when a loader is set.
    return s.loader && s.probe && s.probe(name);
}

// ProcessPendingIfIdle tests the same four conditions before draining. If the two drift apart, a
// request can be queued at a moment when nothing is left to pick it up.
bool SceneManager::MustQueue() {
    auto& s = S();
    return InFrame() || s.busy > 0 || s.processing || Lifecycle::IsDestroying();
}

Event<void(Scene*, LoadSceneMode)>& SceneManager::sceneLoaded() {
    static Event<void(Scene*, LoadSceneMode)> e;
    return e;
}
Event<void(Scene*)>& SceneManager::sceneUnloaded() {
    static Event<void(Scene*)> e;
    return e;
}
Event<void(Scene*, Scene*)>& SceneManager::activeSceneChanged() {
    static Event<void(Scene*, Scene*)> e;
    return e;
}

// Takes effect at once, even in the middle of a load, and raises no event when the scene becomes
// the active one. The returned pointer stays good while the list grows, since the vector moves the
// owning pointers and not the scenes.
Scene* SceneManager::CreateScene(const std::string& name) {
    auto& s = S();
    s.scenes.push_back(std::unique_ptr<Scene>(new Scene(name, "", s.nextHandle++)));
    Scene* scene = s.scenes.back().get();
    if (!s.active) s.active = scene;
    return scene;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    // Objects made before any scene exists need somewhere to live.
    if (!s.active) CreateScene("Untitled");
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = S();
    // Compares addresses without reading through the pointer, so null and the persistent scene,
    // which is not in this list, are both turned away.
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) {
        Debug::LogError("SetActiveScene: the scene is not loaded.");
        return false;
    }
    Scene* old = s.active;
    s.active = scene;
    if (old != scene) activeSceneChanged().Raise(old, scene);
    return true;
}

int SceneManager::sceneCount() {
    return static_cast<int>(S().scenes.size());
}
Scene* SceneManager::GetSceneAt(int index) {
    auto& s = S();
    if (index < 0 || index >= static_cast<int>(s.scenes.size())) return nullptr;
    return s.scenes[static_cast<size_t>(index)].get();
}
// Two loaded scenes can share a name, for instance after two additive loads of it; the earliest in
// load order wins.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& scene : S().scenes)
        if (scene->name() == name) return scene.get();
    return nullptr;
}

Scene* SceneManager::PersistentScene() {
    auto& s = S();
    if (!s.persistent) s.persistent.reset(new Scene("DontDestroyOnLoad", "", s.nextHandle++));
    return s.persistent.get();
}

std::vector<Scene*> SceneManager::AllLoadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : S().scenes) out.push_back(scene.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (MustQueue()) {
        S().pending.push_back({PendingOp::Load, name, mode, 0, nullptr});
        return true;
    }
    return LoadNow(name, mode);
}

// With nothing under way the whole load runs inside this call and the operation comes back already
// done, so a caller should look at isDone before waiting for completed.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({PendingOp::Load, name, mode, 0, op});
    ProcessPendingIfIdle();
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene || scene == S().persistent.get()) {
        Debug::LogError("UnloadSceneAsync: not a loaded scene.");
        Complete(op, false);
        return op;
    }
    // Two requests for the same scene can both be queued: the first unloads it, the second no
    // longer finds the handle and completes with succeeded false.
    S().pending.push_back({PendingOp::Unload, "", LoadSceneMode::Single, scene->handle(), op});
    ProcessPendingIfIdle();
    return op;
}

void SceneManager::ProcessPendingIfIdle() {
    auto& s = S();
    if (s.pending.empty() || InFrame() || s.busy > 0 || s.processing || Lifecycle::IsDestroying()) return;
    ProcessPending();
}

void SceneManager::ProcessPending() {
    auto& s = S();
    if (s.processing || s.busy > 0 || Lifecycle::IsDestroying()) return;  // the outer one goes on
    s.processing = true;
    while (!s.pending.empty()) {
        // Taken out of the queue before it runs, because callbacks may append to pending and move
        // its storage. The front is read afresh each round, so their requests run in this same
        // drain, after those already waiting.
        PendingOp op = std::move(s.pending.front());
        s.pending.erase(s.pending.begin());
        if (op.kind == PendingOp::Load) {
            Complete(op.operation, LoadNow(op.name, op.mode));
        } else {
            auto it = std::find_if(s.scenes.begin(), s.scenes.end(),
                                   [&](auto& p) { return p->handle() == op.sceneHandle; });
            if (it == s.scenes.end()) {
                Complete(op.operation, false);
                continue;
            }
            UnloadNow(it->get());
            Complete(op.operation, true);
        }
    }
    s.processing = false;
}

bool SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    if (!s.loader) {
        Debug::LogError(fmt::format("Scene \"{}\" cannot be loaded: no scene loader is set.", name));
        return false;
    }
    ++s.busy;
    // Build the new scene apart first, so a scene that fails to load leaves the current ones intact.
    std::unique_ptr<Scene> fresh(new Scene(name, name, s.nextHandle++));
    // Objects of a scene not marked loaded do not wake, so what the loader adds waits for the pass
    // below, when the whole scene is in place.
    fresh->m_loaded = false;
    if (!s.loader(*fresh, name)) {
        --s.busy;
        ProcessPendingIfIdle();
        return false;
    }

    // A scene that a callback creates meanwhile is appended and unloaded too, so the list is empty
    // when the new scene enters it.
    if (mode == LoadSceneMode::Single) {
        while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    }
    s.scenes.push_back(std::move(fresh));
    Scene* scene = s.scenes.back().get();
    const int handle = scene->handle();
    scene->m_loaded = true;
    if (mode == LoadSceneMode::Single || !s.active) {
        // Null in both cases: a Single load has just unloaded every scene, and otherwise there was
        // no active one. Handlers therefore get null as the old scene.
        Scene* old = s.active;
        s.active = scene;
        activeSceneChanged().Raise(old, scene);
    }
    if (mode == LoadSceneMode::Single) Time::MarkLevelLoaded();
    // Wake from a snapshot: an Awake may move its root to the persistent scene (DontDestroyOnLoad) or
    // destroy it, and the roots after it must still wake.
    std::vector<ObjectHandle> roots;
    roots.reserve(scene->m_roots.size());
    for (auto& root : scene->m_roots) roots.push_back(root->Handle());
    for (ObjectHandle h : roots)
        if (auto* root = static_cast<GameObject*>(detail::Resolve(h))) Lifecycle::Wake(root);
    // Unloads asked for meanwhile were queued, so the scene is still here; checked all the same.
    if (std::any_of(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p->handle() == handle; }))
        sceneLoaded().Raise(scene, mode);
    // Lowered only after the wakes and the event, so loads asked for in them start here, one after
    // the other. When ProcessPending is the caller, its flag is still set and its own loop takes
    // them.
    --s.busy;
    ProcessPendingIfIdle();
    return true;
}

void SceneManager::DestroyRoots(Scene* scene) {
    // One destruction for all roots, so OnDestroy still sees the whole scene. Objects made in it
    // meanwhile never wake (it is no longer loaded) and go in the next round, without callbacks.
    std::vector<Object*> roots;
    // The loop ends because destruction takes the roots out of m_roots. The pointers are copied
    // first, since that list changes while Destroy runs.
    while (!scene->m_roots.empty()) {
        roots.clear();
        for (auto& root : scene->m_roots) roots.push_back(root.get());
        Lifecycle::Destroy(roots);
    }
}

void SceneManager::UnloadNow(Scene* scene) {
    auto& s = S();
    ++s.busy;
    scene->m_loaded = false;
    DestroyRoots(scene);
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    // Keeps the scene alive until the handlers of sceneUnloaded have run; by then it is empty and
    // off the list, but the pointer they get is still valid.
    std::unique_ptr<Scene> owned;
    if (it != s.scenes.end()) {
        owned = std::move(*it);
        s.scenes.erase(it);
    }
    // The longest-loaded scene takes over: with A, B, C loaded and B active, unloading B makes A
    // active.
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    sceneUnloaded().Raise(scene);
    --s.busy;
}

void SceneManager::UnloadEverything() {
    auto& s = S();
    if (Lifecycle::IsDestroying()) {
        Debug::LogError("Scenes cannot be unloaded from inside a destroy callback.");
        return;
    }
    s.pending.clear();
    while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    if (s.persistent) {
        // The persistent scene does not go through UnloadNow, so the count is raised by hand to
        // keep loads asked for by its callbacks in the queue. No sceneUnloaded is raised for it.
        ++s.busy;
        s.persistent->m_loaded = false;
        DestroyRoots(s.persistent.get());
        s.persistent.reset();
        --s.busy;
    }
    // A destroy callback may have made a scene to put new objects in.
    while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    s.active = nullptr;
    s.pending.clear();
}

// ---- Object statics that need scenes

void Object::DontDestroyOnLoad(Object* target) {
    GameObject* o = dynamic_cast<GameObject*>(target);
    if (auto* c = dynamic_cast<Component*>(target)) o = c->gameObject();
    if (!o || !o->scene()) {
        Debug::LogError("DontDestroyOnLoad needs an object of a loaded scene.");
        return;
    }
    while (o->parent()) o = o->parent();
    // Roots alone are held by a scene directly, so asking to keep a nested child keeps its whole
    // tree.
    SceneManager::MoveToPersistentScene(o);
}

void SceneManager::MoveToPersistentScene(GameObject* o) {
    if (o->lifeState() != LifeState::Created) {
        Debug::LogError(fmt::format("\"{}\" is being destroyed; it cannot be kept across loads.", o->name));
        return;
    }
    Scene* keep = PersistentScene();
    if (o->m_scene == keep) return;
    // Out of a scene that is loading or unloading, the object becomes active here and wakes now;
    // one of a loaded scene keeps its place in the wake under way.
    const bool fromUnloaded = !o->m_scene->isLoaded();
    // This reference and the flag above must be taken before SetSceneRecursive, which changes the
    // scene that o points to.
    auto& roots = o->m_scene->m_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [o](auto& p) { return p.get() == o; });
    if (it == roots.end()) return;
    // Ownership is moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    o->SetSceneRecursive(keep);
    keep->m_roots.push_back(std::move(owned));
    if (fromUnloaded) Lifecycle::Refresh(o);
}

}  // namespace engine
