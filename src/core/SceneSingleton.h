#pragma once
#include <string>
#include <typeinfo>

#include "core/BaseBehaviour.h"
#include "engine/app/Application.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"

namespace TSCore {

// The quitting flag of one singleton class. Set when the application runs its quit path, so no
// singleton is brought back to life by code that runs while everything shuts down.
class ApplicationQuitting {
public:
    ApplicationQuitting();
    bool quitting = false;

private:
    void OnApplicationQuitting();
};

namespace detail {
// "TSGameplay::RoutineRunner" for the class of that name.
std::string FullClassName(const std::type_info& type);
}  // namespace detail

// Base of single-instance scene components. T is the derived class itself:
//   class RoutineRunner : public TSCore::SceneSingleton<RoutineRunner> { void Init() override; };
// The first component of class T, found in a scene or created on demand by Instance(), is the
// instance for the rest of the run; its object is kept across scene loads and Init() runs once per
// class. A later component of class T switches itself off and is destroyed at the end of the frame
// (its object stays); none of its own callbacks (Awake, OnEnable, Start, Update, OnDestroy) run.
template <class T>
class SceneSingleton : public BaseBehaviour {
public:
    // The instance, found in the loaded scenes or created; null once the application quits and
    // there is no instance yet.
    static T* Instance();

    template <class D>
    static D* GetTypedInstance() {
        return dynamic_cast<D*>(Instance());
    }

    // Does nothing; Instance()->Touch() makes sure the instance exists.
    void Touch() {}

    // True when Instance() had to create the instance because no scene held one.
    bool isTemporaryInstance() const { return m_isTemporaryInstance; }

    // Kept under its historical spelling for derived classes that override it; nothing consults it.
    virtual bool PerisistBetweenScenes() const { return false; }

    // Statics outlive the scenes a test tears down; this forgets the instance and lets Init run again.
    static void ResetForTests() {
        s_instance = nullptr;
        s_isInitialized = false;
        s_isQuitting.quitting = false;
    }

protected:
    // The class's one-time set-up, run right after the instance is made persistent.
    virtual void Init() = 0;

    // The singleton's bookkeeping wraps the script callbacks, so derived classes override Awake and
    // OnDestroy freely without calling up.
    void HandleAwake() override;
    void HandleDestroy() override;

private:
    static void Initialise(T* instance);

    static inline engine::Ref<T> s_instance;
    static inline bool s_isInitialized = false;
    static inline ApplicationQuitting s_isQuitting;
    static inline bool s_creatingInstance = false;

    bool m_isTemporaryInstance = false;
    bool m_isDuplicate = false;
};

template <class T>
T* SceneSingleton<T>::Instance() {
    if (!s_instance) {
        if (s_isQuitting.quitting || engine::Application::isQuitting()) return nullptr;
        if (T* found = engine::FindObjectOfType<T>()) {
            s_instance = found;
        } else {
            engine::GameObject* object = engine::GameObject::Create(detail::FullClassName(typeid(T)));
            // The flag lets the new component know it is temporary before its Init runs (in Awake).
            s_creatingInstance = true;
            T* created = object->AddComponent<T>();
            s_creatingInstance = false;
            static_cast<SceneSingleton*>(created)->m_isTemporaryInstance = true;
            s_instance = created;
        }
    }
    if (!s_isInitialized) Initialise(s_instance.Get());
    return s_instance.Get();
}

template <class T>
void SceneSingleton<T>::Initialise(T* instance) {
    engine::Object::DontDestroyOnLoad(instance->gameObject());
    s_isInitialized = true;
    static_cast<SceneSingleton*>(instance)->Init();
}

template <class T>
void SceneSingleton<T>::HandleAwake() {
    T* self = static_cast<T*>(this);
    if (!s_instance) {
        s_instance = self;
        m_isTemporaryInstance = s_creatingInstance;
    } else if (s_instance.Get() != self) {
        // Destroying the component right here would pull it from under the engine's wake walk,
        // so it goes quiet now and is removed at the end of the frame.
        m_isDuplicate = true;
        SetEnabled(false);
        engine::Object::Destroy(this);
        return;
    }
    if (!s_isInitialized) Initialise(self);
    BaseBehaviour::HandleAwake();
}

template <class T>
void SceneSingleton<T>::HandleDestroy() {
    if (m_isDuplicate) {
        StopAllCoroutines();
        return;
    }
    BaseBehaviour::HandleDestroy();
}

}  // namespace TSCore
