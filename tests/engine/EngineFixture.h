#pragma once
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace enginetest {

// Every test starts from an empty world with a manual clock, and leaves nothing behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetClock(&m_clock);
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Time::SetClock(nullptr);
    }
    // Advances real time and runs one frame.
    void Frame(double dt = 1.0 / 60.0) {
        m_clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    engine::ManualClock m_clock;
};

}  // namespace enginetest
