#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// The progress of a scene load or unload carried out at the end of the frame.
struct AsyncOperation {
    bool isDone = false;
    bool succeeded = false;
    float progress() const { return isDone ? 1.0f : 0.0f; }
    Event<void(AsyncOperation&)> completed;
};

class SceneManager {
public:
    // Fills a fresh scene from content by name; false (with a logged reason) when it cannot.
    using SceneLoader = std::function<bool(Scene& scene, const std::string& name)>;
    // Answers whether a scene of that name exists and can be read, without loading it.
    using SceneProbe = std::function<bool(const std::string& name)>;
    static void SetSceneLoader(SceneLoader loader, SceneProbe probe = {});
    // Whether LoadScene(name) would find the scene; nothing is loaded or logged.
    static bool CanLoadScene(const std::string& name);

    static Scene* CreateScene(const std::string& name);
    // Inside a frame the load happens at its end, so nothing running now is pulled from under it.
    // Asked for while a load, an unload or a destruction is under way (from an Awake, say), it is
    // queued and carried out after that one finished. A queued load answers true.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    // The scene of objects kept across loads; it is never counted among the loaded scenes.
    static Scene* PersistentScene();
    // Every loaded scene, the persistent one last.
    static std::vector<Scene*> AllLoadedScenes();

    static Event<void(Scene*, LoadSceneMode)>& sceneLoaded();
    static Event<void(Scene*)>& sceneUnloaded();
    static Event<void(Scene*, Scene*)>& activeSceneChanged();

    // Carries out loads and unloads asked for during the frame.
    static void ProcessPending();
    // The same, outside a frame once nothing is being loaded, unloaded or destroyed.
    static void ProcessPendingIfIdle();
    // Destroys every scene, persistent objects included (end of the run, tests).
    static void UnloadEverything();

private:
    friend class Object;
    static bool LoadNow(const std::string& name, LoadSceneMode mode);
    static void UnloadNow(Scene* scene);
    static void DestroyRoots(Scene* scene);
    static bool MustQueue();
    static void MoveToPersistentScene(GameObject* root);
};

}  // namespace engine
