/*
 * Turns raw pointer, wheel and keyboard events into one steady picture per frame for game code to
 * query. Window events gather in queues; once per frame BeginFrame takes them, adds what the
 * pointer source has due, and offers each new press to the claimer. Claimed gestures go into a
 * list of their own, while the rest update the table of fingers from which the mouse, finger and
 * touch queries are answered. All of this lives in one unlocked global state, so queueing,
 * querying and the frame step belong on one thread. A scripted source can stand in for real
 * fingers, replaying a checked JSON timeline.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// A script is a few thousand events at most.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;
// The largest id that the cast to int in FromJson keeps unchanged.
constexpr uint64_t kMaxFingerId = INT32_MAX;

// One finger's state. The three flags are independent: a tap pressed and lifted within one frame
// ends with down and up both true and held false.
struct Pointer {
    int id = 0;
    Vector2 position;
    Vector2 lastPosition;
    bool held = false;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
    bool moved = false;
};

// Most input is kept twice: the queued half fills between frames, and the other half is what
// queries read. Only BeginFrame moves data across, so answers don't change while a frame's game
// code runs.
struct InputState {
    PointerSource* source = nullptr;
    std::vector<PointerEvent> queued;
    std::vector<PointerEvent> frameEvents;
    std::vector<Pointer> pointers;  // fingers known this frame
    Vector2 mouse;
    bool installed = false;
    Input::PointerClaim claim = nullptr;
    std::vector<int> claimed;  // pointers whose gesture the claimer took
    std::vector<PointerEvent> claimedEvents;
    std::vector<PointerEvent> gameEvents;
    Vector2 queuedScroll, scroll;
    std::string queuedText, text;
    std::vector<KeyEvent> queuedKeys, keys;
};
InputState s;

// Finds or creates the entry. Creating one may reallocate the list, so the reference holds only
// until the next call.
Pointer& PointerFor(int id) {
    for (auto& p : s.pointers)
        if (p.id == id) return p;
    s.pointers.push_back({});
    s.pointers.back().id = id;
    return s.pointers.back();
}

// Tests held and not mere presence, because a move without a press also leaves an entry for that
// frame.
bool GameHolds(int id) {
    for (auto& p : s.pointers)
        if (p.id == id && p.held) return true;
    return false;
}

const Pointer* Primary() {
    for (auto& p : s.pointers)
        if (p.id == 0) return &p;
    return nullptr;
}
}  // namespace

ScriptedPointerSource::ScriptedPointerSource(std::vector<PointerEvent> events) : m_events(std::move(events)) {
    // The sort is stable so that a down and an up with the same time keep their given order.
    std::stable_sort(m_events.begin(), m_events.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void ScriptedPointerSource::Add(const PointerEvent& event) {
    // Only the part not yet replayed is searched. With events at 1, 2 and 5 and the first two
    // played, adding one at 0.5 puts it before 5, so the next Poll delivers it late instead of
    // never. Equal times go after those already there.
    auto at = std::upper_bound(m_events.begin() + static_cast<long>(m_next), m_events.end(), event,
                               [](auto& a, auto& b) { return a.time < b.time; });
    m_events.insert(at, event);
}

// The small tolerance absorbs rounding: an event at 0.30000000000000004 is still due when the
// clock says 0.3. Each event is handed out once, as m_next only moves forward.
void ScriptedPointerSource::Poll(double now, std::vector<PointerEvent>& out) {
    while (m_next < m_events.size() && m_events[m_next].time <= now + 1e-9) out.push_back(m_events[m_next++]);
}

std::optional<ScriptedPointerSource> ScriptedPointerSource::FromFile(const std::filesystem::path& file,
                                                                     std::string& error) {
    std::string text, reason;
    switch (CheckedFiles::Read(file, text, reason, kMaxScriptBytes)) {
        case CheckedFiles::ReadOutcome::Read:
            return FromJson(text, file.string(), error);
        case CheckedFiles::ReadOutcome::Missing:
            reason = "there is no such file";
            break;
        case CheckedFiles::ReadOutcome::TooLarge:
        case CheckedFiles::ReadOutcome::Failed:
            break;
    }
    error = fmt::format("{}: cannot be read: {}", file.string(), reason);
    return std::nullopt;
}

std::optional<ScriptedPointerSource> ScriptedPointerSource::FromJson(const std::string& text,
                                                                     const std::string& origin,
                                                                     std::string& error) {
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test turns into an error message.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        error = fmt::format("{}: expected a JSON list of pointer events", origin);
        return std::nullopt;
    }
    std::vector<PointerEvent> events;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        // Fills in the error and yields nullopt, so each check can report and leave in one
        // statement. One bad entry rejects the whole script.
        auto bad = [&](const char* why) {
            error = fmt::format("{}: event {}: {}", origin, i, why);
            return std::nullopt;
        };
        if (!e.is_object()) return bad("not an object");
        // The order of the tests matters: indexing a const JSON object with a key it lacks is
        // undefined, so contains must come first.
        if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
            return bad("\"t\" must be a time in seconds, 0 or more");
        if (!e.contains("type") || !e["type"].is_string()) return bad("\"type\" must be down, move or up");
        PointerEvent ev;
        ev.time = e["t"].get<double>();
        std::string type = e["type"].get<std::string>();
        if (type == "down")
            ev.type = PointerEventType::Down;
        else if (type == "move")
            ev.type = PointerEventType::Move;
        else if (type == "up")
            ev.type = PointerEventType::Up;
        else
            return bad("\"type\" must be down, move or up");
        for (const char* axis : {"x", "y"})
            if (!e.contains(axis) || !e[axis].is_number()) return bad("\"x\" and \"y\" must be numbers");
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        // Without an id the event belongs to finger 0, which is also the mouse. The parser marks
        // only plain non-negative integers as unsigned, so both -1 and 1.0 are refused.
        if (e.contains("id")) {
            // Read as unsigned first: get<int> of 4294967297 would quietly become finger 1.
            if (!e["id"].is_number_unsigned() || e["id"].get<uint64_t>() > kMaxFingerId)
                return bad("\"id\" must be a finger number from 0 to 2147483647");
            ev.pointerId = static_cast<int>(e["id"].get<uint64_t>());
        }
        // A script out of order is almost surely a mistake; replaying it sorted would hide it.
        if (!events.empty() && ev.time < events.back().time) {
            error = fmt::format("{}: event {}: its time {} is before the time {} of the event before it",
                                origin, i, ev.time, events.back().time);
            return std::nullopt;
        }
        events.push_back(ev);
    }
    // Equal times pass the order check and keep the file's order. An empty list is valid and gives
    // a source that is finished from the start.
    return ScriptedPointerSource(std::move(events));
}

Vector2 Input::mousePosition() {
    return s.mouse;
}

bool Input::GetMouseButtonDown(int button) {
    const Pointer* p = button == 0 ? Primary() : nullptr;
    return p && p->down;
}
// Counts the release frame too, so a tap that begins and ends between two frames is still seen as
// pressed once.
bool Input::GetMouseButton(int button) {
    const Pointer* p = button == 0 ? Primary() : nullptr;
    return p && (p->held || p->up);
}
bool Input::GetMouseButtonUp(int button) {
    const Pointer* p = button == 0 ? Primary() : nullptr;
    return p && p->up;
}

namespace {
// Fingers numbered 10 and up get no answer here, though touches and frameEvents still show them.
const Pointer* Finger(int finger) {
    if (finger < 0 || finger >= Input::MAX_FINGERS) return nullptr;
    for (auto& p : s.pointers)
        if (p.id == finger) return &p;
    return nullptr;
}
}  // namespace

bool Input::GetFingerDown(int finger) {
    const Pointer* p = Finger(finger);
    return p && p->down;
}
bool Input::GetFinger(int finger) {
    const Pointer* p = Finger(finger);
    return p && (p->held || p->up);
}
bool Input::GetFingerUp(int finger) {
    const Pointer* p = Finger(finger);
    return p && p->up;
}
Vector2 Input::fingerPosition(int finger) {
    const Pointer* p = Finger(finger);
    return p && (p->held || p->up) ? p->position : Vector2{};
}
// Hands out the game's share, not the state's own frameEvents, which also holds claimed events.
// The contents change at the next BeginFrame.
const std::vector<PointerEvent>& Input::frameEvents() {
    return s.gameEvents;
}

Vector2 Input::mouseScrollDelta() {
    return s.scroll;
}
void Input::QueueScroll(const Vector2& delta) {
    s.queuedScroll += delta;
}
const std::string& Input::inputString() {
    return s.text;
}
void Input::QueueText(std::string_view text) {
    if (text.empty()) return;
    s.queuedText += text;
    // Key None marks a text entry, so a new one starts only after a real key. Queueing "a", "b",
    // LeftArrow, "c" gives three entries, "ab", LeftArrow and "c", while inputString reads "abc".
    if (s.queuedKeys.empty() || s.queuedKeys.back().key != KeyCode::None) s.queuedKeys.push_back({});
    s.queuedKeys.back().text += text;
}
const std::vector<KeyEvent>& Input::keyEvents() {
    return s.keys;
}
void Input::QueueKey(KeyCode key, bool shift, bool control) {
    // None is reserved for text entries; letting it in would make later text join a key press.
    if (key == KeyCode::None) return;
    if (key == KeyCode::Backspace) s.queuedText += '\b';
    if (key == KeyCode::Return) s.queuedText += '\n';
    s.queuedKeys.push_back({key, {}, shift, control});
}

// Leaves out a pointer known only from moves, such as a hovering mouse. GetTouch uses the same
// filter, so indexes from 0 to this count less one are valid there.
int Input::touchCount() {
    int n = 0;
    for (auto& p : s.pointers)
        if (p.held || p.down || p.up) ++n;
    return n;
}

Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& p : s.pointers) {
        if (!(p.held || p.down || p.up)) continue;
        // The index counts visible touches, not finger ids: with fingers 0 and 3 down, index 1 may
        // be finger 3. An index out of range falls through to a default Touch, which looks like
        // finger 0 beginning, so callers should check touchCount first.
        if (n++ != index) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.position - p.lastPosition;
        t.phase = p.down    ? TouchPhase::Began
                  : p.up    ? TouchPhase::Ended
                  : p.moved ? TouchPhase::Moved
                            : TouchPhase::Stationary;
        return t;
    }
    return {};
}

// The pointer is kept and polled every frame, so the source must stay alive until it is replaced
// or set to null.
void Input::SetSource(PointerSource* source) {
    s.source = source;
}
void Input::QueueEvent(const PointerEvent& event) {
    s.queued.push_back(event);
}

void Input::Install() {
    if (s.installed) return;
    s.installed = true;
    Runtime::Hook(FrameHook::Input).Subscribe([] { BeginFrame(); });
}

void Input::SetPointerClaim(PointerClaim claim) {
    s.claim = claim;
    // With nobody left to take them, remembered claims would keep swallowing those pointers'
    // events until release.
    if (!claim) s.claimed.clear();
}
const std::vector<PointerEvent>& Input::claimedEvents() {
    return s.claimedEvents;
}

// Forgets all input but keeps the wiring. The installed flag has to survive because the hook's
// subscription does: a second one would run BeginFrame twice a frame, and the second run would
// wipe what the first had gathered.
void Input::Reset() {
    PointerSource* source = s.source;
    bool installed = s.installed;
    PointerClaim claim = s.claim;
    s = InputState{};
    s.source = source;
    s.installed = installed;
    s.claim = claim;
}

void Input::BeginFrame() {
    // Fingers lifted last frame are gone; the rest start the frame unchanged.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.up || !p.held; });
    for (auto& p : s.pointers) {
        p.down = p.up = p.moved = false;
        // Movement is measured from here, so a touch's deltaPosition covers the whole frame
        // however many moves arrive in it.
        p.lastPosition = p.position;
    }
    s.frameEvents.clear();
    s.frameEvents.swap(s.queued);
    s.claimedEvents.clear();
    s.gameEvents.clear();
    s.scroll = s.queuedScroll;
    s.queuedScroll = {};
    // Swapping hands over the new text and leaves last frame's in the queue, hence the clear after
    // it. The buffers trade places and keep their memory.
    s.text.swap(s.queuedText);
    s.queuedText.clear();
    s.keys.swap(s.queuedKeys);
    s.queuedKeys.clear();
    // Polled events are appended after the window's queued ones; the two are not merged by time.
    if (s.source) s.source->Poll(Time::unscaledTimeAsDouble(), s.frameEvents);
    for (const PointerEvent& e : s.frameEvents) {
        // A claimed gesture stays with the claimer up to its release, wherever it moves.
        auto claimed = std::find(s.claimed.begin(), s.claimed.end(), e.pointerId);
        // A new press of a pointer still claimed means its release was lost: that gesture is over,
        // and the press is judged afresh (the claimer, asked again, lets go of the old one).
        if (claimed != s.claimed.end() && e.type == PointerEventType::Down) {
            s.claimed.erase(claimed);
            claimed = s.claimed.end();
        }
        // A pointer the game already holds stays the game's, or it would never see it lifted.
        if (claimed == s.claimed.end() && e.type == PointerEventType::Down && s.claim &&
            !GameHolds(e.pointerId) && s.claim(e)) {
            s.claimed.push_back(e.pointerId);
            // The push may have moved the list's storage, so the iterator is taken anew.
            claimed = s.claimed.end() - 1;
        }
        if (claimed != s.claimed.end()) {
            s.claimedEvents.push_back(e);
            // The release has already been stored for the claimer; only the pointer's next press
            // is open to the game again.
            if (e.type == PointerEventType::Up) s.claimed.erase(claimed);
            continue;
        }
        s.gameEvents.push_back(e);
        Pointer& p = PointerFor(e.pointerId);
        switch (e.type) {
            case PointerEventType::Down:
                p.down = p.held = true;
                // Resetting both positions keeps a press from counting as a jump from the old
                // place. Down at (100, 200) and a move to (110, 200) in the same frame give a
                // delta of (10, 0).
                p.position = p.lastPosition = e.position;
                break;
            case PointerEventType::Move:
                // Once set, the flag stays for the frame: moving away and back counts as moved,
                // though the delta is zero.
                p.moved = p.moved || p.position != e.position;
                p.position = e.position;
                break;
            case PointerEventType::Up:
                p.up = true;
                p.held = false;
                p.position = e.position;
                break;
        }
        // Claimed events never get this far, so the game's mouse position stands still during an
        // overlay gesture. It also keeps its last value after a release.
        if (e.pointerId == 0) s.mouse = e.position;
    }
}

}  // namespace engine
