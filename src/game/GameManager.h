#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "game/CharacterPlayer.h"

namespace engine {
template <class T>
class TypeBuilder;
class Canvas;
}  // namespace engine

// Opens the first screen at launch on the root canvas, and the end screens when the runner asks
// for them.
class GameManager : public TSCore::SceneSingleton<GameManager> {
public:
    static void Describe(engine::TypeBuilder<GameManager>& type);

    // Raised when an end screen is about to open, so the level flow can count a won level first.
    static engine::Event<void(CharacterPlayer::EndScreen screen)> EndScreenOpening;

    // Set in the scene.
    engine::Ref<engine::Canvas> m_canvas;

protected:
    void Init() override;
    void OnDestroy() override;

private:
    static void OpenEndScreen(CharacterPlayer::EndScreen screen);
};
