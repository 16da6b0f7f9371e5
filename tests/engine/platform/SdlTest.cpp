// Opening the sound device through ALSA prints nothing of ALSA's own: only the engine's one line
// when there is no sound card (on a machine with one, nothing at all).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineFixture.h"
#include "engine/audio/AudioSystem.h"

namespace enginetest {
namespace {

// Everything written to the process's stderr while `fn` runs, the C library's and ALSA's included.
template <class Fn>
std::string CaptureStderr(Fn&& fn) {
    char path[] = "/tmp/tessel-stderr-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return "(no capture file)";
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

class SdlAudioNoise : public EngineTest {
protected:
    void TearDown() override {
        engine::AudioSystem::Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(SdlAudioNoise, TheAlsaLibraryPrintsNoLinesOfItsOwn) {
    const std::string err =
        CaptureStderr([] { engine::AudioSystem::Start(engine::AudioOutput::Auto, "alsa"); });
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

}  // namespace
}  // namespace enginetest
