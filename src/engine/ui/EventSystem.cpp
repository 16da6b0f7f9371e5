#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/base/Rect.h"
#include "engine/content/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Systems {
    std::vector<EventSystem*> live;  // in the order they were enabled
    bool installed = false;
};
Systems& S() {
    static Systems s;
    return s;
}

Rect WorldRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

// Walks one canvas in drawing order; the last hit is the top-most.
void Hit(Transform& t, const Vector2& p, Graphic*& hit) {
    GameObject* o = t.gameObject();
    if (!o->activeSelf()) return;
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->IsLive() && !group->blocksRaycasts())
        return;
    auto* rt = o->GetComponent<RectTransform>();
    if (auto* mask = o->GetComponent<RectMask2D>();
        mask && mask->IsLive() && rt && !WorldRect(*rt).Contains(p))
        return;
    if (auto* g = o->GetComponent<Graphic>();
        g && g->IsLive() && g->raycastTarget() && rt && WorldRect(*rt).Contains(p))
        hit = g;
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        if (auto* nested = child->GetComponent<Canvas>(); nested && nested->IsLive()) continue;
        Hit(*child, p, hit);
    }
}

template <class I>
I* LiveHandler(GameObject* o) {
    for (const auto& c : o->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->IsLive()) continue;
        if (auto* h = dynamic_cast<I*>(c.get())) return h;
    }
    return nullptr;
}

// The element that takes an event: the hit object or its nearest ancestor with a handler.
template <class I>
GameObject* HandlerFor(GameObject* o) {
    for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (LiveHandler<I>(o)) return o;
    return nullptr;
}

// Every live handler on the object; a handler may destroy or disable others, so they are gathered
// first and checked again before each call.
template <class I, class F>
void Execute(GameObject* o, F&& call) {
    if (!o) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
        Component* c = target.Get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && b->IsLive()) call(*dynamic_cast<I*>(c));
    }
}

}  // namespace

void EventSystem::Describe(TypeBuilder<EventSystem>& type) {
    type.Base<Behaviour>();
    type.Field("m_DragThreshold", &EventSystem::m_DragThreshold);
    type.AfterLoad(&EventSystem::Validate);
}

void EventSystem::Validate() {
    if (!std::isfinite(m_DragThreshold) || m_DragThreshold < 0) m_DragThreshold = 10.0f;
}

EventSystem::~EventSystem() {
    std::erase(S().live, this);
}

EventSystem* EventSystem::current() {
    return S().live.empty() ? nullptr : S().live.front();
}

void EventSystem::OnEnable() {
    Install();
    if (std::find(S().live.begin(), S().live.end(), this) == S().live.end()) S().live.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(S().live, this);
    m_pointers.clear();
}

void EventSystem::Install() {
    if (S().installed) return;
    S().installed = true;
    Runtime::Hook(FrameHook::UIEvents).Subscribe([] {
        if (EventSystem* system = current()) system->Process();
    });
}

Graphic* EventSystem::Raycast(const Vector2& position) {
    const std::vector<Canvas*>& canvases = Canvas::canvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* hit = nullptr;
        Hit(*(*it)->transform(), position, hit);
        if (hit) return hit;
    }
    return nullptr;
}

EventSystem::PointerState& EventSystem::StateFor(int pointerId) {
    if (PointerState* p = Find(pointerId)) return *p;
    m_pointers.push_back({});
    m_pointers.back().pointerId = pointerId;
    return m_pointers.back();
}

EventSystem::PointerState* EventSystem::Find(int pointerId) {
    for (auto& p : m_pointers)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

void EventSystem::SetDragThreshold(float pixels) {
    if (std::isfinite(pixels) && pixels >= 0) m_DragThreshold = pixels;
}

void EventSystem::Process() {
    // Handlers may destroy or disable this system (or load a scene): after every call it is asked
    // whether it still runs, and pointer states are looked up again rather than held.
    const Ref<EventSystem> self = this;
    bool laidOut = false;
    auto layout = [&laidOut] {
        // Rects must be current before the first hit test of the frame.
        if (!laidOut) Canvas::ForceUpdateCanvases(), laidOut = true;
    };
    const std::vector<PointerEvent> events = Input::frameEvents();
    for (PointerEvent e : events) {
        // A position that is not a number is nowhere: such a press or move is dropped, and such a
        // release still lets the press go where the pointer was last seen.
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
            const PointerState* known = Find(e.pointerId);
            if (e.type != PointerEventType::Up || !known) continue;
            e.position = known->position;
        }
        layout();
        if (!Running(self)) return;
        Graphic* hit = Raycast(e.position);
        GameObject* over = hit ? hit->gameObject() : nullptr;
        // Handlers may destroy what is under the pointer: after them it is read through this.
        const Ref<GameObject> overRef = over;
        if (e.type == PointerEventType::Move) {
            if (!Move(self, e, over)) return;
            continue;
        }
        PointerEventData data;
        data.pointerId = e.pointerId;
        data.position = e.position;
        data.pointerCurrentRaycast = over;
        if (e.type == PointerEventType::Down) {
            // A press whose release never came (the source lost it) is let go first.
            if (PointerState* old = Find(e.pointerId)) {
                if (GameObject* stale = old->press.Get()) {
                    old->press = nullptr;
                    PointerEventData up = data;
                    up.pointerPress = stale;
                    Execute<IPointerUpHandler>(stale, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                    if (!Running(self)) return;
                    over = overRef.Get();
                    data.pointerCurrentRaycast = over;
                }
            }
            GameObject* press = HandlerFor<IPointerDownHandler>(over);
            if (!press) press = HandlerFor<IPointerClickHandler>(over);
            PointerState& state = StateFor(e.pointerId);
            state.press = press;
            state.pressPosition = state.position = e.position;
            state.drag = HandlerFor<IDragHandler>(over);
            state.dragging = false;
            data.pressPosition = e.position;
            data.pointerPress = press;
            m_selected = press;
            Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
            if (!Running(self)) return;
        } else {
            // Last moves before the lift count for the drag.
            if (const PointerState* known = Find(e.pointerId); known && e.position != known->position)
                if (!Move(self, e, over)) return;
            const PointerState* known = Find(e.pointerId);
            if (!known) continue;
            over = overRef.Get();
            data.pointerCurrentRaycast = over;
            // The up goes to what was pressed, wherever the finger is lifted; the click only when
            // it is lifted over that same element and no drag took the gesture.
            GameObject* press = known->press.Get();
            GameObject* drag = known->dragging ? known->drag.Get() : nullptr;
            const Ref<GameObject> dragRef = drag;
            data.pressPosition = known->pressPosition;
            data.pointerPress = press;
            data.pointerDrag = drag;
            data.dragging = known->dragging;
            std::erase_if(m_pointers, [&](const PointerState& p) { return p.pointerId == e.pointerId; });
            if (press) {
                const Ref<GameObject> pressRef = press;
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                if (!Running(self)) return;
                over = overRef.Get();
                data.pointerCurrentRaycast = over;
                if (pressRef && over && HandlerFor<IPointerClickHandler>(over) == press)
                    Execute<IPointerClickHandler>(press,
                                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
                if (!Running(self)) return;
            }
            if (GameObject* d = dragRef.Get())
                Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
            if (!Running(self)) return;
        }
    }
    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel != Vector2{} && std::isfinite(wheel.x) && std::isfinite(wheel.y)) {
        layout();
        if (!Running(self)) return;
        Graphic* hit = Raycast(Input::mousePosition());
        PointerEventData data;
        data.position = Input::mousePosition();
        data.pointerCurrentRaycast = hit ? hit->gameObject() : nullptr;
        data.scrollDelta = wheel;
        GameObject* target = HandlerFor<IScrollHandler>(data.pointerCurrentRaycast);
        Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
    }
}

bool EventSystem::Move(const Ref<EventSystem>& self, const PointerEvent& e, GameObject* over) {
    // A pointer that is not down has nothing to drag (and a hover keeps no state).
    PointerState* state = Find(e.pointerId);
    if (!state) return true;
    const Vector2 delta = e.position - state->position;
    state->position = e.position;
    GameObject* drag = state->drag.Get();
    if (!drag) return true;
    const Ref<GameObject> dragRef = drag;
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.position;
    data.pressPosition = state->pressPosition;
    data.pointerCurrentRaycast = over;
    data.pointerDrag = drag;
    data.delta = delta;
    if (!state->dragging) {
        if ((e.position - state->pressPosition).magnitude() < m_DragThreshold) return true;
        state->dragging = true;
        data.dragging = true;
        // A drag taken by something other than what was pressed (a list under its rows) ends the
        // press: the pressed element gets its up and never a click.
        if (GameObject* press = state->press.Get(); press && press != drag) {
            state->press = nullptr;
            data.pointerPress = press;
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            if (!Running(self)) return false;
            if (!(state = Find(e.pointerId))) return true;
        }
        data.pointerPress = state->press.Get();
        if (!dragRef) return true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        if (!Running(self)) return false;
        if (!(state = Find(e.pointerId))) return true;
    }
    data.dragging = true;
    data.pointerPress = state->press.Get();
    if (!dragRef) return true;
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    return Running(self);
}

}  // namespace engine
