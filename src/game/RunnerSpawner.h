#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class GameObject;
class TrackSpline;
}  // namespace engine

class CharacterPlayer;

// Puts a fresh runner from the character template on a level's track when the level comes in. The
// runner is a child of this object, so it goes when the level is unloaded.
class RunnerSpawner : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<RunnerSpawner>& type);

    CharacterPlayer* player() const { return m_player.Get(); }

    // Set in the scene.
    engine::Ref<engine::GameObject> m_template;
    engine::Ref<engine::TrackSpline> m_spline;

protected:
    void Awake() override;

private:
    engine::Ref<CharacterPlayer> m_player;
};
