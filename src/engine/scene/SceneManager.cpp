#include "engine/scene/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/scene/Lifecycle.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct PendingOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    int sceneHandle = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    SceneManager::SceneLoader loader;
    std::vector<PendingOp> pending;
    int nextHandle = 1;
};
State& S() {
    static State s;
    return s;
}

void Complete(const std::shared_ptr<AsyncOperation>& op, bool ok) {
    if (!op) return;
    op->isDone = true;
    op->succeeded = ok;
    op->completed.Raise(*op);
}
}  // namespace

void SceneManager::SetSceneLoader(SceneLoader loader) {
    S().loader = std::move(loader);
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
    if (Runtime::InFrame()) {
        S().pending.push_back({PendingOp::Load, name, mode, 0, nullptr});
        return true;
    }
    return LoadNow(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({PendingOp::Load, name, mode, 0, op});
    if (!Runtime::InFrame()) ProcessPending();
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene || scene == S().persistent.get()) {
        Debug::LogError("UnloadSceneAsync: not a loaded scene.");
        Complete(op, false);
        return op;
    }
    S().pending.push_back({PendingOp::Unload, "", LoadSceneMode::Single, scene->handle(), op});
    if (!Runtime::InFrame()) ProcessPending();
    return op;
}

void SceneManager::ProcessPending() {
    auto& s = S();
    while (!s.pending.empty()) {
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
}

bool SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    if (!s.loader) {
        Debug::LogError(fmt::format("Scene \"{}\" cannot be loaded: no scene loader is set.", name));
        return false;
    }
    // Build the new scene apart first, so a scene that fails to load leaves the current ones intact.
    std::unique_ptr<Scene> fresh(new Scene(name, name, s.nextHandle++));
    fresh->m_loaded = false;
    if (!s.loader(*fresh, name)) return false;

    if (mode == LoadSceneMode::Single) {
        while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    }
    s.scenes.push_back(std::move(fresh));
    Scene* scene = s.scenes.back().get();
    scene->m_loaded = true;
    if (mode == LoadSceneMode::Single || !s.active) {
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
    sceneLoaded().Raise(scene, mode);
    return true;
}

void SceneManager::UnloadNow(Scene* scene) {
    auto& s = S();
    // Tear down every root, then free them, so OnDestroy still sees the whole scene.
    for (size_t i = 0; i < scene->m_roots.size(); ++i) Lifecycle::TearDown(scene->m_roots[i].get());
    scene->m_roots.clear();
    scene->m_loaded = false;
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    std::unique_ptr<Scene> owned;
    if (it != s.scenes.end()) {
        owned = std::move(*it);
        s.scenes.erase(it);
    }
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    sceneUnloaded().Raise(scene);
}

void SceneManager::UnloadEverything() {
    auto& s = S();
    s.pending.clear();
    while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    if (s.persistent) {
        for (size_t i = 0; i < s.persistent->m_roots.size(); ++i)
            Lifecycle::TearDown(s.persistent->m_roots[i].get());
        s.persistent->m_roots.clear();
        s.persistent.reset();
    }
    s.active = nullptr;
}

// ---- Object statics that need scenes

void Object::Destroy(Object* object) {
    if (!object || object->m_destroyRequested) return;
    object->m_destroyRequested = true;
    Runtime::QueueDestroy(object);
}

void Object::DontDestroyOnLoad(Object* target) {
    GameObject* o = dynamic_cast<GameObject*>(target);
    if (auto* c = dynamic_cast<Component*>(target)) o = c->gameObject();
    if (!o || !o->scene()) {
        Debug::LogError("DontDestroyOnLoad needs an object of a loaded scene.");
        return;
    }
    while (o->parent()) o = o->parent();
    Scene* keep = SceneManager::PersistentScene();
    if (o->m_scene == keep) return;
    auto& roots = o->m_scene->m_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [o](auto& p) { return p.get() == o; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    o->SetSceneRecursive(keep);
    keep->m_roots.push_back(std::move(owned));
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->m_destroyRequested = true;
    object->DestroyNow();
}

}  // namespace engine
