#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/input/KeyEvent.h"

namespace engine {

enum class PointerEventType { Down, Move, Up };

// One finger (or mouse) event; positions in pixels, y up.
struct PointerEvent {
    double time = 0;  // seconds on the game's unscaled clock
    PointerEventType type = PointerEventType::Down;
    Vector2 position;
    int pointerId = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Where pointer events come from: the window, or a script.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Appends the events due up to `now` (unscaled seconds).
    virtual void Poll(double now, std::vector<PointerEvent>& out) = 0;
};

// A timeline of pointer events, replayed by time; drives tests and the autoplay bot.
class ScriptedPointerSource final : public PointerSource {
public:
    ScriptedPointerSource() = default;
    explicit ScriptedPointerSource(std::vector<PointerEvent> events);
    // JSON list: [{"t": 1.5, "type": "down"|"move"|"up", "x": 270, "y": 480, "id": 0}, ...].
    // Events must be in time order. The file must be a regular file of at most 16 MiB. Error text in
    // `error` (file and entry index) and nullopt when it does not read.
    static std::optional<ScriptedPointerSource> FromFile(const std::filesystem::path& file,
                                                         std::string& error);
    static std::optional<ScriptedPointerSource> FromJson(const std::string& text, const std::string& origin,
                                                         std::string& error);

    void Add(const PointerEvent& event);
    void Poll(double now, std::vector<PointerEvent>& out) override;
    bool Finished() const { return m_next >= m_events.size(); }
    size_t size() const { return m_events.size(); }

private:
    std::vector<PointerEvent> m_events;  // sorted by time
    size_t m_next = 0;
};

// Pointer state of the current frame: what was pressed, held and released.
class Input {
public:
    static Vector2 mousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    // Per finger index, 0 to MAX_FINGERS - 1 (finger 0 is also the mouse); false for any other.
    static constexpr int MAX_FINGERS = 10;
    static bool GetFingerDown(int finger);
    static bool GetFinger(int finger);
    static bool GetFingerUp(int finger);
    // Where the finger is, or was last seen this frame; zero when it is not down.
    static Vector2 fingerPosition(int finger);
    // This frame's events the game sees (claimed pointers left out), in order: a press and its
    // release inside one frame both appear.
    static const std::vector<PointerEvent>& frameEvents();

    // The wheel's turn this frame (y positive away from the user); the window queues it.
    static Vector2 mouseScrollDelta();
    static void QueueScroll(const Vector2& delta);
    // Text typed this frame, UTF-8; a backspace is '\b' and return is '\n'. The window queues it.
    static const std::string& inputString();
    static void QueueText(std::string_view text);
    // This frame's keyboard in the order it came: typed text and editing keys, so a text box can
    // apply "ab", Left, "c" as "acb". Text queued in a row stays one entry.
    static const std::vector<KeyEvent>& keyEvents();
    // An editing key (the window queues them); Backspace and Return also reach inputString as
    // '\b' and '\n'.
    static void QueueKey(KeyCode key, bool shift = false, bool control = false);

    // The source polled at the start of every frame; null for none. Not owned.
    static void SetSource(PointerSource* source);
    // Events from outside a source (the window) wait for the next frame.
    static void QueueEvent(const PointerEvent& event);
    // Who may take a press before the game sees it (the immediate-mode overlay); null for none.
    // Asked at every press in the input step; when it answers true, that press, the pointer's moves
    // and its release all go to the claimer, and nothing of that pointer reaches the game's input
    // until it is lifted. A new press of a pointer still claimed (its release was lost) ends that
    // claim, and the claimer is asked about the new press like any other.
    using PointerClaim = bool (*)(const PointerEvent& press);
    static void SetPointerClaim(PointerClaim claim);
    // This frame's events of claimed pointers, in order.
    static const std::vector<PointerEvent>& claimedEvents();
    // Connects Input to the frame loop's input step.
    static void Install();
    static void Reset();

private:
    static void BeginFrame();
};

}  // namespace engine
