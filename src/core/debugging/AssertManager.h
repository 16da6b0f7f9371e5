#pragma once
#include <deque>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/scene/Behaviour.h"

namespace TSCore {

class AssertDialog;

// Shows reported errors one at a time in a modal dialog that stops game time. Reports wait in
// arrival order; one the player chose to ignore (same system and message) is dropped from then on.
// Made by Debugger::Init on the kept "AssertManager" object. Main thread only.
class AssertManager : public engine::Behaviour {
public:
    struct ErrorContainer {
        std::string message;  // the report text: system, a line break, the message
        std::string encrypt;  // its hash (ReportHash)
    };

    void HandleError(std::string_view system, std::string_view message);
    // Handed to the dialog: its "CLOSE" and "IGNORE" buttons.
    void AssertClosedCallback();
    void AssertIgnoreCallback(const std::string& hash);

    // MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string ReportHash(std::string_view text);

    // The dialog is on screen.
    bool IsShowing() const;
    size_t PendingCount() const { return m_pendingErrors.size(); }
    const std::set<std::string>& IgnoredReports() const { return m_ignoreAsserts; }
    AssertDialog* Dialog() const;

private:
    void ShowNextAssert();

    std::deque<ErrorContainer> m_pendingErrors;
    engine::Ref<AssertDialog> m_assertDialog;
    std::set<std::string> m_ignoreAsserts;
};

}  // namespace TSCore
