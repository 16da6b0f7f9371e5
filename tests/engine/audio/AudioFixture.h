#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"

namespace audiotest {

// The null output, driven by the test's frames; clips made in code; the warnings and errors logged.
class AudioTest : public enginetest::EngineTest {
protected:
    static constexpr int RATE = engine::AudioSystem::SAMPLE_RATE;

    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioListener::Reset();
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
    }

    // A clip holding `value` in every sample (a ramp from 0 to 1 with ramp = true).
    engine::AudioClip* Clip(double seconds, int frequency = RATE, float value = 0.5f, int channels = 1) {
        const int frames = static_cast<int>(seconds * frequency + 0.5);
        auto clip =
            engine::AudioClip::Create("clip" + std::to_string(m_clips.size()), frames, channels, frequency);
        std::vector<float> data(static_cast<size_t>(frames) * channels, value);
        clip->SetData(data, 0);
        m_clips.push_back(std::move(clip));
        return m_clips.back().get();
    }
    engine::AudioSource* Source(engine::AudioClip* clip = nullptr, const std::string& name = "Speaker") {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        return source;
    }
    // Frames of the given length until `seconds` of unscaled time have passed.
    void Run(double seconds, double dt = 0.05) {
        for (double t = 0; t + 1e-9 < seconds; t += dt) Frame(dt);
    }

    std::vector<std::unique_ptr<engine::AudioClip>> m_clips;
    std::vector<std::string> m_log;  // warnings and errors
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Warning) m_log.push_back(message);
        }};
};

}  // namespace audiotest
