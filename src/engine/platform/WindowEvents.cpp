/*
 * Turns SDL's window, mouse, touch, wheel and keyboard events into queued engine input, pause
 * changes and quit requests. Pump and Wait take events from SDL and hand them to Handle, which
 * updates the shared state and calls Input or Application. SetDrawable supplies the size and scale
 * used to convert positions, so it must run before events are handled whenever the window differs
 * from the defaults. The state also remembers which pointers are down, so that losing the window
 * can release them and the real release, if it still comes, is ignored.
 */
#include "engine/platform/WindowEvents.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// Everything the event handling remembers between calls. The mouse has no slot of its own: it acts
// as pointer 0, the same id the first finger takes.
struct State {
    int width = 540;
    int height = 960;
    float scale = 1.0f;
    // SDL's id of the finger that is each pointer (0 to MAX_FINGERS - 1); -1 for none.
    int64_t fingers[Input::MAX_FINGERS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Where each pointer was last seen (pixels, y down), for the lift when the window goes away.
    float lastX[Input::MAX_FINGERS] = {};
    float lastY[Input::MAX_FINGERS] = {};
    bool mouseDown = false;
    bool minimised = false;
    bool focused = true;
    bool closed = false;
};
State s;

// Takes pixels with y down, as SDL counts, and queues them with y up: in a window 960 high, y 100
// becomes 860. The last position is stored before the flip, so LiftHeldPointers can pass it back
// in and have it flipped just once.
void Pointer(PointerEventType type, float x, float y, int id = 0) {
    s.lastX[id] = x;
    s.lastY[id] = y;
    PointerEvent e;
    e.time = Time::unscaledTimeAsDouble();
    e.type = type;
    e.position = Vector2(x, static_cast<float>(s.height) - y);
    e.pointerId = id;
    Input::QueueEvent(e);
}

// The pointer a finger is; -1 when it is not down.
int FingerSlot(int64_t finger) {
    // Callers use this both to find a finger's pointer id and to tell whether its press is still
    // open.
    for (int i = 0; i < Input::MAX_FINGERS; ++i)
        if (s.fingers[i] == finger) return i;
    return -1;
}

// A new finger takes the lowest free pointer; beyond ten fingers the rest are ignored.
int TakeFingerSlot(int64_t finger) {
    for (int i = 0; i < Input::MAX_FINGERS; ++i) {
        // A negative entry marks a free slot. The slot number becomes the pointer id, so a finger
        // keeps its id until it lifts, and the next new finger may reuse it.
        if (s.fingers[i] < 0) {
            s.fingers[i] = finger;
            return i;
        }
    }
    return -1;
}

// A release while the window is minimised or unfocused never reaches it: a finger or button held
// when the window goes away is let go then, so the game does not come back still pressed.
void LiftHeldPointers() {
    // Each mark is cleared as its Up is queued, so a second call finds nothing held. That matters
    // when minimising also brings a focus loss and UpdatePause runs twice.
    if (s.mouseDown) {
        s.mouseDown = false;
        Pointer(PointerEventType::Up, s.lastX[0], s.lastY[0]);
    }
    for (int i = 0; i < Input::MAX_FINGERS; ++i) {
        if (s.fingers[i] < 0) continue;
        s.fingers[i] = -1;
        Pointer(PointerEventType::Up, s.lastX[i], s.lastY[i], i);
    }
}

// Either condition alone pauses, so a window that is restored but still without focus stays paused
// until focus returns. Held pointers are released before SetPaused is called.
void UpdatePause() {
    const bool paused = s.minimised || !s.focused;
    if (paused) LiftHeldPointers();
    Application::SetPaused(paused);
}
}  // namespace

void WindowEvents::SetDrawable(int width, int height, float pixelsPerPoint) {
    s.width = width;
    s.height = height;
    // A zero or negative scale would collapse or mirror mouse positions, so it falls back to 1. A
    // scale of 2 doubles the DPI given to Screen.
    s.scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
    Screen::SetDpi(Screen::DEFAULT_DPI * s.scale);
}

bool WindowEvents::closed() {
    return s.closed;
}

void WindowEvents::Reset() {
    // Also puts the size and scale back to their defaults, so SetDrawable is needed again for any
    // other window. Screen keeps the DPI it was last given.
    s = State{};
}

void WindowEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void WindowEvents::Wait(double seconds) {
    SDL_Event event;
    // The timeout is cut to whole milliseconds: 0.0165 s waits at most 16 ms, and anything under
    // 0.001 s becomes 0. The event that ends the wait has already left SDL's queue, so it is
    // handled here before Pump drains the rest.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(seconds * 1000.0)) == 1) Handle(event);
    Pump();
}

void WindowEvents::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Stays set until Reset.
            s.closed = true;
            Application::Quit();
            break;
        case SDL_APP_LOWMEMORY:
            Application::lowMemory().Raise();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    s.minimised = true;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    s.minimised = false;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    s.focused = false;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    s.focused = true;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    s.closed = true;
                    Application::Quit();
                    break;
                default:
                    break;
            }
            break;
        // Touch on a phone also arrives as a synthetic mouse; those are left to the touch events.
        case SDL_MOUSEBUTTONDOWN:
            // Mouse positions come in window points and are scaled to pixels: x 100 at scale 2
            // becomes 200.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                s.mouseDown = true;
                Pointer(PointerEventType::Down, static_cast<float>(event.button.x) * s.scale,
                        static_cast<float>(event.button.y) * s.scale);
            }
            break;
        // A release already made when the window went away is not made twice.
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                s.mouseDown) {
                s.mouseDown = false;
                Pointer(PointerEventType::Up, static_cast<float>(event.button.x) * s.scale,
                        static_cast<float>(event.button.y) * s.scale);
            }
            break;
        case SDL_MOUSEMOTION:
            // Moves are queued whether or not the button is held, which also keeps pointer 0's
            // last position current.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                Pointer(PointerEventType::Move, static_cast<float>(event.motion.x) * s.scale,
                        static_cast<float>(event.motion.y) * s.scale);
            break;
        // Touch positions are 0..1 of the window.
        case SDL_FINGERDOWN:
            // A second down for a finger already tracked is ignored, so it cannot occupy two
            // slots. At width 540, a touch at x 0.5 lands on pixel 270.
            if (FingerSlot(event.tfinger.fingerId) < 0) {
                const int slot = TakeFingerSlot(event.tfinger.fingerId);
                if (slot >= 0)
                    Pointer(PointerEventType::Down, event.tfinger.x * static_cast<float>(s.width),
                            event.tfinger.y * static_cast<float>(s.height), slot);
            }
            break;
        case SDL_FINGERMOTION:
            // A finger without a slot, either beyond the limit or already lifted when the window
            // went away, is skipped.
            if (const int slot = FingerSlot(event.tfinger.fingerId); slot >= 0)
                Pointer(PointerEventType::Move, event.tfinger.x * static_cast<float>(s.width),
                        event.tfinger.y * static_cast<float>(s.height), slot);
            break;
        case SDL_FINGERUP:
            if (const int slot = FingerSlot(event.tfinger.fingerId); slot >= 0) {
                // Frees the slot for the next finger; the local copy still names the pointer for
                // the Up below.
                s.fingers[slot] = -1;
                Pointer(PointerEventType::Up, event.tfinger.x * static_cast<float>(s.width),
                        event.tfinger.y * static_cast<float>(s.height), slot);
            }
            break;
        case SDL_MOUSEWHEEL: {
            float x = static_cast<float>(event.wheel.x), y = static_cast<float>(event.wheel.y);
            // SDL reports reversed values when the system flips the scroll direction; negating
            // both axes undoes that, so y -1 becomes 1.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
            Input::QueueScroll({x, y});
            break;
        }
        case SDL_TEXTINPUT:
            Input::QueueText(event.text.text);
            break;
        // Editing keys reach text boxes in order with the typed text (held keys repeat).
        case SDL_KEYDOWN: {
            const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            // The GUI key (Command on a Mac) counts as control, so shortcuts work with either.
            const bool control = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            KeyCode key = KeyCode::None;
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    key = KeyCode::Backspace;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    key = KeyCode::Return;
                    break;
                case SDLK_DELETE:
                    key = KeyCode::Delete;
                    break;
                case SDLK_LEFT:
                    key = KeyCode::LeftArrow;
                    break;
                case SDLK_RIGHT:
                    key = KeyCode::RightArrow;
                    break;
                case SDLK_HOME:
                    key = KeyCode::Home;
                    break;
                case SDLK_END:
                    key = KeyCode::End;
                    break;
                case SDLK_a:
                    // A plain "a" is typed text and arrives through SDL_TEXTINPUT; only with
                    // control held is it passed on as a key.
                    key = control ? KeyCode::A : KeyCode::None;
                    break;
                default:
                    break;
            }
            // Keys not listed above are queued too, as KeyCode::None with their modifiers.
            Input::QueueKey(key, shift, control);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
