#include "gameplay/motion/HideCursor.h"

#include "engine/input/Cursor.h"

namespace TSGameplay {

void HideCursor::Update() {
    // Every frame: anything else may show it again.
    engine::Cursor::SetVisible(false);
}

}  // namespace TSGameplay
