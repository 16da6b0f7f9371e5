#pragma once
#include <string>

#include "core/debugging/AssertManager.h"
#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace TSCore {

// The modal error dialog, drawn with the immediate-mode overlay: a grey box titled "ASSERT" over
// 90 % x 85 % of the screen, the report in the middle and "IGNORE" | "CLOSE" along its bottom edge.
// Game time stands still (time scale 0) from Initialise until either button, which puts back the
// time scale it found. Its boxes take the pointer, so the game under it gets no touches.
class AssertDialog : public engine::Behaviour {
public:
    using ClosedCallback = engine::Delegate<void()>;
    using IgnoreCallback = engine::Delegate<void(const std::string& hash)>;

    void Initialise(AssertManager::ErrorContainer errorContainer, ClosedCallback closedCallback,
                    IgnoreCallback ignoreCallback);

    const AssertManager::ErrorContainer& Report() const { return m_errorContainer; }
    float PreviousTimeScale() const { return m_previousTimeScale; }

    // What the buttons do, for callers that press them without a pointer.
    void Ignore();
    void Close();

protected:
    void OnGUI() override;

private:
    AssertManager::ErrorContainer m_errorContainer;
    float m_previousTimeScale = 1.0f;
    ClosedCallback m_closedCallback;
    IgnoreCallback m_ignoreCallback;
};

}  // namespace TSCore
