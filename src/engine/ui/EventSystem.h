#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;
struct PointerEvent;
template <class T>
class TypeBuilder;

// Sends this frame's pointer events to the UI, in the frame's UI-events step (after input, before
// Update): it raycasts against graphics top-most first and calls down, up and click handlers. The
// first live one in the scene is `current`.
class EventSystem final : public Behaviour {
public:
    static void Describe(TypeBuilder<EventSystem>& type);
    ~EventSystem() override;

    static EventSystem* current();

    // Set on the press, so the press frame's Update and LateUpdate see it.
    GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* selected) { m_selected = selected; }

    // The top-most raycast-target graphic under a pixel position: canvases by sorting order, then
    // later siblings over earlier ones; canvas groups that block no raycasts and masks that clip
    // the point leave theirs out. Null when nothing is hit.
    static Graphic* Raycast(const Vector2& position);

    // How far (pixels) a pressed pointer moves before it drags.
    float dragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float pixels);

    // Connects the event system to the frame loop; idempotent.
    static void Install();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        int pointerId = 0;
        Ref<GameObject> press;
        Vector2 pressPosition;
        Vector2 position;
        Ref<GameObject> drag;  // what would take the drag
        bool dragging = false;
    };
    // False when a handler destroyed or disabled this system: the frame's dispatch stops there.
    bool Move(const Ref<EventSystem>& self, const PointerEvent& e, GameObject* over);
    static bool Running(const Ref<EventSystem>& self) { return self && self->IsLive(); }
    // Null when the pointer is not known (a hover, or a release with no press).
    PointerState* Find(int pointerId);
    void Process();
    void Validate();
    PointerState& StateFor(int pointerId);

    Ref<GameObject> m_selected;
    std::vector<PointerState> m_pointers;
    float m_DragThreshold = 10.0f;
};

}  // namespace engine
