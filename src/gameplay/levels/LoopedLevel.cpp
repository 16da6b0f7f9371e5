/*
 * Maps a stage number to a list index, cycling through the tail of the list after its end.
 */
#include "gameplay/levels/LoopedLevel.h"

#include <algorithm>

namespace TSGameplay {

int LoopedLevelIndex(int stageIndex, int length, int loopedLevelBuffer) {
    if (length <= 0 || stageIndex < 0) return -1;
    if (stageIndex < length) return stageIndex;
    const int buffer = std::clamp(loopedLevelBuffer, 1, length);
    // With 10 entries and a buffer of 3, stage 14 gives 7 + 4 % 3 = 8.
    return length - buffer + (stageIndex - length) % buffer;
}

}  // namespace TSGameplay
