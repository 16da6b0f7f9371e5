#pragma once

namespace TSGameplay {

// The list entry that stage `stageIndex` uses, for a list of `length` entries whose last
// `loopedLevelBuffer` entries repeat in order once the list ran out: with 10 entries and a buffer
// of 3, stages 10, 11, 12, 13 use entries 7, 8, 9, 7. The buffer is taken within 1..length (a
// buffer of 0 would divide by zero). -1 for an empty list or a negative stage.
int LoopedLevelIndex(int stageIndex, int length, int loopedLevelBuffer);

}  // namespace TSGameplay
