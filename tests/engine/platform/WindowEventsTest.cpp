// SDL's window and pointer events, pushed into SDL's own queue, reach the application and Input.
#include <SDL.h>

#include <string>

#include "EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/Sdl.h"
#include "engine/platform/WindowEvents.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace enginetest {
namespace {

// Keeps every pause message in order, so a repeated one shows up as an extra entry.
class PauseProbe : public engine::Behaviour {
public:
    std::vector<bool> calls;

protected:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Events travel in two stages. Pump takes them from SDL's queue and passes them on: pause and quit
// can be read from Application straight after it, while the tests run a Frame before they read
// Input. Pushing an event without a Pump therefore changes nothing the tests look at.
class WindowEventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        // Skipping leaves SetUp here, but TearDown still runs, so m_sdl records whether there is
        // something to release.
        if (!engine::Sdl::Acquire(SDL_INIT_EVENTS, error)) GTEST_SKIP() << "SDL events: " << error;
        m_sdl = true;
        engine::Input::Install();
        engine::WindowEvents::Reset();
        // A drawable of 200 by 400 pixels with 2 pixels to a window unit; the pointer positions
        // expected below are worked out from these numbers.
        engine::WindowEvents::SetDrawable(200, 400, 2.0f);
    }
    void TearDown() override {
        engine::WindowEvents::Reset();
        // The pause state is static and a test may end paused, so it is lifted for the next one.
        engine::Application::SetPaused(false);
        if (m_sdl) engine::Sdl::Release(SDL_INIT_EVENTS);
        EngineTest::TearDown();
    }
    // SDL_PushEvent copies the event into the queue, so a local one is enough.
    static void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    bool m_sdl = false;
};

// Being minimised and lacking focus are two separate reasons to pause. The application pauses at
// the first and resumes only when both are gone.
TEST_F(WindowEventsTest, MinimiseAndFocusLossPauseOnceAndReturnResumes) {
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<PauseProbe>();
    Frame();
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);  // already paused: no second call
    // Both events are handled in this one call, and the probe must still hear of a single pause.
    engine::WindowEvents::Pump();
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    PushWindow(SDL_WINDOWEVENT_RESTORED);  // still without focus
    engine::WindowEvents::Pump();
    EXPECT_TRUE(engine::Application::isPaused());
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine::WindowEvents::Pump();
    EXPECT_FALSE(engine::Application::isPaused());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    // Focus loss alone pauses too.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    engine::WindowEvents::Pump();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false, true}));
}

TEST_F(WindowEventsTest, ClosingTheWindowAsksForTheQuitPath) {
    // SDL can report closing either as a quit event or as a close event of the window; both have
    // to end in the same state.
    for (bool byWindowEvent : {false, true}) {
        // The first pass leaves the quit request and the closed mark set, so both are cleared
        // before the second.
        engine::Application::ResetForTests();
        engine::WindowEvents::Reset();
        EXPECT_FALSE(engine::Application::isQuitRequested());
        EXPECT_FALSE(engine::WindowEvents::closed());
        if (byWindowEvent) {
            PushWindow(SDL_WINDOWEVENT_CLOSE);
        } else {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        engine::WindowEvents::Pump();
        EXPECT_TRUE(engine::Application::isQuitRequested());
        EXPECT_TRUE(engine::WindowEvents::closed());  // the run says the window was closed
    }
    // Takes the quit request back, so that it does not reach later tests.
    engine::Application::ResetForTests();
}

// Window positions count from the top and pointer positions from the bottom. The mouse at (10, 50)
// becomes x 10 * 2 = 20 and y 400 - 50 * 2 = 300; a finger at (0.5, 0.25) becomes x 0.5 * 200 =
// 100 and y 400 - 0.25 * 400 = 300.
TEST_F(WindowEventsTest, MouseAndFirstFingerArePointerZeroInPixelsYUp) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;  // window units; the drawable has 2 pixels per unit
    e.button.y = 50;
    SDL_PushEvent(&e);
    engine::WindowEvents::Pump();
    Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vector2(20, 300));
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    engine::WindowEvents::Pump();
    Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));

    // A finger: positions are fractions of the drawable; a second finger is pointer 1 and does not
    // move pointer 0.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL's finger ids are not pointer numbers; a finger gets the lowest free pointer, here 0 for
    // finger 7 and 1 for finger 8.
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    SDL_PushEvent(&f);
    SDL_Event g = f;
    g.tfinger.fingerId = 8;
    g.tfinger.x = 0.9f;
    SDL_PushEvent(&g);
    engine::WindowEvents::Pump();
    Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    // Still the first finger's place, although the second came down later, at x 0.9 * 200 = 180.
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vector2(100, 300));
    EXPECT_TRUE(engine::Input::GetFingerDown(1));
    EXPECT_EQ(engine::Input::fingerPosition(1), engine::Vector2(180, 300));

    // Lifting the first frees pointer 0 for the next finger while the second stays pointer 1.
    SDL_Event up = f;
    up.type = SDL_FINGERUP;
    SDL_PushEvent(&up);
    SDL_Event h = f;
    h.tfinger.fingerId = 9;
    // The lift gets a frame of its own before the new finger is pushed, so release and press do
    // not fall into the same frame.
    engine::WindowEvents::Pump();
    Frame();
    SDL_PushEvent(&h);
    engine::WindowEvents::Pump();
    Frame();
    EXPECT_TRUE(engine::Input::GetFingerDown(0));
    EXPECT_TRUE(engine::Input::GetFinger(1));
    // Finger 8 is still held but did not press again: it was not moved to another pointer when the
    // first finger left.
    EXPECT_FALSE(engine::Input::GetFingerDown(1));
}

// A release made while the window is away never reaches it: what is held when it goes is let go
// then, where it was last, and the late release is not made a second time.
TEST_F(WindowEventsTest, WhatIsHeldWhenTheWindowGoesAwayIsLetGoOnce) {
    for (Uint8 away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}) {
        SCOPED_TRACE(away == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "focus lost");
        // The pass before ends paused and with the window away, so all of that is undone first.
        engine::WindowEvents::Reset();
        engine::WindowEvents::SetDrawable(200, 400, 2.0f);
        engine::Application::SetPaused(false);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = 10;
        down.button.y = 50;
        SDL_PushEvent(&down);
        // Moves the held pointer from (10, 50) to (30, 100), so that the place of the press and
        // the last place can be told apart.
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 30;
        move.motion.y = 100;
        SDL_PushEvent(&move);
        engine::WindowEvents::Pump();
        Frame();
        ASSERT_TRUE(engine::Input::GetMouseButton(0));
        // No button event is pushed here: the release seen below has to come from the window going
        // away.
        PushWindow(away);
        engine::WindowEvents::Pump();
        Frame();
        EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
        // The last place of the pointer, 30 * 2 = 60 and 400 - 100 * 2 = 200, not the (20, 300)
        // where it was pressed.
        EXPECT_EQ(engine::Input::mousePosition(), engine::Vector2(60, 200));
        // The late release that may still arrive; the button has already been let go, so it must
        // have no effect.
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&up);
        engine::WindowEvents::Pump();
        Frame();
        EXPECT_FALSE(engine::Input::GetMouseButtonUp(0)) << "released twice";

        // Two fingers, back in the window.
        engine::WindowEvents::Reset();
        engine::Application::SetPaused(false);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.fingerId = 7;
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.25f;
        SDL_PushEvent(&finger);
        // Same position as the first finger; only the id makes it a second pointer.
        SDL_Event second = finger;
        second.tfinger.fingerId = 8;
        SDL_PushEvent(&second);
        engine::WindowEvents::Pump();
        Frame();
        ASSERT_TRUE(engine::Input::GetFinger(0));
        ASSERT_TRUE(engine::Input::GetFinger(1));
        PushWindow(away);
        engine::WindowEvents::Pump();
        Frame();
        EXPECT_TRUE(engine::Input::GetFingerUp(0));
        EXPECT_TRUE(engine::Input::GetFingerUp(1));
        // The late lift of the second finger, whose release was already made when the window went
        // away.
        SDL_Event lift = second;
        lift.type = SDL_FINGERUP;
        SDL_PushEvent(&lift);
        engine::WindowEvents::Pump();
        Frame();
        EXPECT_FALSE(engine::Input::GetFingerUp(1)) << "released twice";
    }
}

TEST_F(WindowEventsTest, TheWheelAndTypedTextReachInputForOneFrame) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -2;
    SDL_PushEvent(&w);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // One plain letter followed by a two-byte UTF-8 character, so the text must pass through byte
    // for byte. SDL_strlcpy keeps it within the event's fixed array.
    SDL_strlcpy(t.text.text, "h\xC3\xA9", sizeof t.text.text);
    SDL_PushEvent(&t);
    SDL_Event k{};
    // Backspace and Return are pushed as key events and not as text, yet must appear in
    // inputString as \b and \n, in the order they were pushed.
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&k);
    k.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&k);
    engine::WindowEvents::Pump();
    Frame();
    EXPECT_EQ(engine::Input::mouseScrollDelta(), engine::Vector2(0, -2));
    EXPECT_EQ(engine::Input::inputString(), "h\xC3\xA9\b\n");
    // A frame without new events must clear both, or the same scroll and text would be read twice.
    Frame();
    EXPECT_EQ(engine::Input::mouseScrollDelta(), engine::Vector2());
    EXPECT_EQ(engine::Input::inputString(), "");
}

}  // namespace
}  // namespace enginetest
