/*
 * Drives Input with pointer events and checks what game code reads from it frame by frame. Events
 * come from a ScriptedPointerSource, built by hand or parsed from JSON, or are queued directly,
 * and take effect when the next frame runs. Input keeps static state, so the Pointer fixture
 * resets it around each test. The PointerScript tests need no engine and cover only how scripts
 * are parsed and read from files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Input;

// Writes one segment per Update, closed by a bar, so the log shows which states held in which
// frame. An empty segment is a frame without any pointer state.
class PointerProbe : public engine::Behaviour {
public:
    std::string log;

protected:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) log += "D";
        if (Input::GetMouseButton(0)) log += "h";
        if (Input::GetMouseButtonUp(0)) log += "U";
        log += "|";
    }
};

class Pointer : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Install();
        Input::Reset();
    }
    void TearDown() override {
        // The scripts are locals of the test bodies and no longer exist here, so the source is
        // detached before another frame could read from it.
        Input::SetSource(nullptr);
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(Pointer, ScriptedTimelineGivesPressHoldReleasePerFrame) {
    std::string error;
    auto script = engine::ScriptedPointerSource::FromJson(
        R"([{"t": 0.5, "type": "down", "x": 10, "y": 20},
            {"t": 0.75, "type": "move", "x": 30, "y": 20},
            {"t": 1.0, "type": "up", "x": 30, "y": 20}])",
        "test", error);
    ASSERT_TRUE(script) << error;
    // Input is given a pointer, so the script has to live as long as frames are run.
    Input::SetSource(&*script);
    auto* probe = engine::GameObject::Create("p")->AddComponent<PointerProbe>();
    Frames(5, 0.25);  // frames at 0.25, 0.5, 0.75, 1.0, 1.25
    // Frame by frame: nothing at 0.25, press and hold at 0.5, hold at 0.75, hold and release at
    // 1.0, nothing at 1.25. The button still counts as held in the frame of its release.
    EXPECT_EQ(probe->log, "|Dh|h|hU||");
    EXPECT_EQ(Input::mousePosition(), engine::Vector2(30, 20));
    EXPECT_TRUE(script->Finished());
}

TEST_F(Pointer, TouchReportsPhaseAndMovement) {
    engine::ScriptedPointerSource script;
    // The values are time, type, position and finger id.
    script.Add({0.1, engine::PointerEventType::Down, {5, 5}, 0});
    script.Add({0.2, engine::PointerEventType::Move, {9, 8}, 0});
    Input::SetSource(&script);
    Frame(0.1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    Frame(0.1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    // The movement since the last frame: (9, 8) - (5, 5) = (4, 3).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(4, 3));
    Frame(0.1);
    // No event falls into this frame and the finger is still down, so the touch remains but is
    // stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
}

TEST(PointerScript, BadScriptsNameTheEntryAtFault) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{}", "expected a JSON list"},
        {"[{\"t\": -1, \"type\": \"down\", \"x\": 0, \"y\": 0}]", "event 0: \"t\""},
        {"[{\"t\": 0, \"type\": \"down\", \"x\": 0, \"y\": 0}, {\"t\": 1, \"type\": \"tap\", \"x\": 0, "
         "\"y\": 0}]",
         "event 1: \"type\""},
        {"[{\"t\": 0, \"type\": \"up\", \"x\": \"left\", \"y\": 0}]", "\"x\" and \"y\""},
        {"[1, 2", "expected a JSON list"},
        // 4294967297 would wrap to finger 1.
        {"[{\"t\": 0, \"type\": \"down\", \"x\": 0, \"y\": 0, \"id\": 4294967297}]", "event 0: \"id\""},
        {"[{\"t\": 0, \"type\": \"down\", \"x\": 0, \"y\": 0, \"id\": -1}]", "event 0: \"id\""},
        // Sorting it would replay something other than what was written.
        {"[{\"t\": 1, \"type\": \"down\", \"x\": 0, \"y\": 0}, {\"t\": 0.5, \"type\": \"up\", \"x\": 0, "
         "\"y\": 0}]",
         "event 1: its time 0.5 is before"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ScriptedPointerSource::FromJson(c.text, "script.json", error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // rfind with start 0 can match only at the beginning, so this checks that the message
        // starts with the name given to the parser.
        EXPECT_EQ(error.rfind("script.json", 0), 0u) << error;
    }
}

TEST(PointerScript, OnlyRegularFilesAreRead) {
    const std::filesystem::path dir = ::testing::TempDir();
    // The process id keeps test runs that share the temporary directory from using the same name.
    const std::filesystem::path fifo = dir / ("pointer-script-fifo-" + std::to_string(::getpid()));
    // mkfifo fails if the name exists, so a leftover pipe is removed first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {std::filesystem::path("/dev/zero"), fifo, dir}) {
        std::string error;
        // A pipe would block and a device never end.
        EXPECT_FALSE(engine::ScriptedPointerSource::FromFile(path, error));
        EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    }
    std::filesystem::remove(fifo);
    const std::filesystem::path script = dir / ("pointer-script-" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The id is the largest 32-bit signed value and must still be accepted.
    std::ofstream(script) << R"([{"t": 0, "type": "down", "x": 1, "y": 2, "id": 2147483647}])";
    std::string error;
    auto source = engine::ScriptedPointerSource::FromFile(script, error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->size(), 1u);
    std::filesystem::remove(script);
}

TEST_F(Pointer, EachFingerHasItsOwnPressHoldAndRelease) {
    // Gives the state of one finger in the probe's letters: D for pressed in this frame, h for
    // held, U for released.
    auto state = [](int finger) {
        std::string r;
        if (Input::GetFingerDown(finger)) r += "D";
        if (Input::GetFinger(finger)) r += "h";
        if (Input::GetFingerUp(finger)) r += "U";
        return r;
    };
    Input::QueueEvent({0, engine::PointerEventType::Down, {5, 6}, 3});
    Frame();
    EXPECT_EQ(state(3), "Dh");
    EXPECT_EQ(state(0), "");  // finger 0 (the mouse) is not down
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::fingerPosition(3), engine::Vector2(5, 6));
    Input::QueueEvent({0, engine::PointerEventType::Down, {1, 1}, 0});
    Frame();
    EXPECT_EQ(state(3), "h");
    EXPECT_EQ(state(0), "Dh");
    Input::QueueEvent({0, engine::PointerEventType::Up, {7, 8}, 3});
    Frame();
    EXPECT_EQ(state(3), "hU");
    // The release carries its own position, which can be read during that frame. One frame later
    // the finger has no position and the default vector is returned.
    EXPECT_EQ(Input::fingerPosition(3), engine::Vector2(7, 8));
    EXPECT_EQ(state(0), "h");
    Frame();
    EXPECT_EQ(state(3), "");
    EXPECT_EQ(Input::fingerPosition(3), engine::Vector2());

    // Only fingers 0 to 9 answer by index.
    Input::QueueEvent({0, engine::PointerEventType::Down, {1, 1}, 10});
    Input::QueueEvent({0, engine::PointerEventType::Down, {1, 1}, 9});
    Frame();
    EXPECT_EQ(state(10), "");
    EXPECT_EQ(state(-1), "");
    EXPECT_EQ(state(9), "Dh");
    // Fingers 0, 9 and 10 are down and finger 3 was released. Finger 10 counts as a touch although
    // its state cannot be asked for by index.
    EXPECT_EQ(Input::touchCount(), 3);
}

}  // namespace
