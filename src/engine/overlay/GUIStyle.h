#pragma once
#include "engine/base/Color.h"

namespace engine {

// How a GUI element looks: text size and colour, fill, where the text sits. A button's fill turns
// lighter while the pointer is over it and darker while it is held.
struct GUIStyle {
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    int fontSize = 0;  // pixels; 0 or less: DEFAULT_FONT_SIZE
    Color textColor = Color::white();
    Color backgroundColor = Color::clear();
    Alignment alignment = Alignment::UpperLeft;
    bool wordWrap = false;
    float padding = 4;  // between the edge and the text, pixels

    static constexpr int DEFAULT_FONT_SIZE = 24;

    // The looks of GUI::Box, GUI::Label and GUI::Button when a call names only a font size.
    static GUIStyle box(int fontSize = 0) {
        GUIStyle s;
        s.fontSize = fontSize;
        s.backgroundColor = Color(0.22f, 0.22f, 0.22f, 0.9f);
        s.alignment = Alignment::UpperCenter;
        return s;
    }
    static GUIStyle label(int fontSize = 0) {
        GUIStyle s;
        s.fontSize = fontSize;
        s.wordWrap = true;
        return s;
    }
    static GUIStyle button(int fontSize = 0) {
        GUIStyle s;
        s.fontSize = fontSize;
        s.backgroundColor = Color(0.35f, 0.35f, 0.35f, 1.0f);
        s.alignment = Alignment::MiddleCenter;
        return s;
    }
};

}  // namespace engine
