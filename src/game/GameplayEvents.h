#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Event.h"

// The game's static hub for the moments of a run. Raisers and listeners do not know each other;
// listeners subscribe when enabled and unsubscribe when disabled. A raise with no listener does
// nothing; a raise walks the list it started with, so changes made by a listener count from the
// next raise on.
class GameplayEvents {
public:
    GameplayEvents() = delete;

    using BasicDelegate = engine::Delegate<void()>;
    using IntDelegate = engine::Delegate<void(int integer)>;
    using StringDelegate = engine::Delegate<void(const std::string& text)>;
    using BoolDelegate = engine::Delegate<void(bool boolean)>;
    using FloatDelegate = engine::Delegate<void(float floatValue)>;
    using LongDelegate = engine::Delegate<void(int64_t longInteger)>;

    // Subscribe(callback) / Unsubscribe(callback) on each of these.
    static engine::Event<void(bool boolean)> SlowDown;
    static engine::Event<void()> LevelComplete;
    static engine::Event<void()> StageComplete;
    static engine::Event<void()> GameOver;
    static engine::Event<void()> RestartedGame;
    static engine::Event<void()> GameStarted;

    static void SendSlowDown(bool enabled);
    static void SendLevelCompleteEvent();
    static void SendStageCompleteEvent();
    static void SendGameOverEvent();
    static void SendRestartGameEvent();
    static void SendGameStartedEvent();
};
