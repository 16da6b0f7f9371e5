/*
 * Loads the main scene from the assets folder and checks that its audio interface refers to the
 * right mixer, four of that mixer's snapshots, and a sound list with main music.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioInterface.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/GameTypes.h"

namespace {

// The game's main scene carries the audio interface that start-up hands to the audio service.
TEST(MainSceneAudio, TheAudioInterfaceNamesTheGameMixerItsSnapshotsAndTheSoundList) {
    // Types and data path are set up before the scene is read, because reading it creates game
    // components and needs the assets they refer to.
    RegisterGameTypes();
    engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
    std::ifstream file(std::filesystem::path(TESSEL_ASSETS_DIR) / "Scenes" / "Main.scene.json");
    // The extra parentheses keep this from being parsed as a function declaration. A file that did
    // not open gives an empty string.
    const std::string scene((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(scene, "Main.scene.json", roots));
    TSAudio::AudioInterface* audio = nullptr;
    for (const auto& root : roots)
        if (!audio) audio = root->GetComponent<TSAudio::AudioInterface>();
    ASSERT_NE(audio, nullptr);
    engine::AudioMixer* mixer = audio->GetAudioMixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->resourcePath(), "Audio/GameMixer");
    ASSERT_NE(audio->GetAudioSoundList(), nullptr);
    EXPECT_NE(audio->GetAudioSoundList()->MusicMain.audioClip.Get(), nullptr);
    EXPECT_EQ(audio->GetAllSnapshot(), mixer->FindSnapshot("All"));
    EXPECT_EQ(audio->GetNoneSnapshot(), mixer->FindSnapshot("None"));
    EXPECT_EQ(audio->GetMusicSnapshot(), mixer->FindSnapshot("MusicOnly"));
    EXPECT_EQ(audio->GetSFXSnapshot(), mixer->FindSnapshot("SFXOnly"));
    // The comparison above would also hold if both sides were null; this rules that out for
    // "None".
    EXPECT_NE(audio->GetNoneSnapshot(), nullptr);
    // The objects go before the assets they refer to, and the application state is reset last for
    // later tests.
    roots.clear();
    engine::Resources::UnloadAll();
    engine::Application::ResetForTests();
}

}  // namespace
