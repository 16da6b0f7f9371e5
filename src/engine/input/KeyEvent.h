#pragma once
#include <string>

namespace engine {

// The keys text boxes edit with; letters only where a shortcut needs them (Ctrl+A).
enum class KeyCode { None, Backspace, Delete, Return, LeftArrow, RightArrow, Home, End, A };

// One entry of a frame's keyboard stream: typed text (key None) or an editing key with the
// modifiers held.
struct KeyEvent {
    KeyCode key = KeyCode::None;
    std::string text;  // UTF-8, for typed text; queued text may hold '\b' and '\n' too
    bool shift = false;
    bool control = false;  // Ctrl, or the command key on a Mac keyboard
};

}  // namespace engine
