#pragma once
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSGameplay {

// For each stage, the difficulty tier of each of its pieces, in order.
class StageDifficultyData : public engine::DataAsset {
public:
    struct LevelDifficulty {
        std::vector<int> difficulties;
        static void Describe(engine::TypeBuilder<LevelDifficulty>& type);
    };

    static void Describe(engine::TypeBuilder<StageDifficultyData>& type);

    std::vector<std::string> difficultyList = {"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"};
    std::vector<LevelDifficulty> levels;
};

}  // namespace TSGameplay
