#pragma once
#include "engine/content/PersistentCalls.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

template <class T>
class TypeBuilder;

// A selectable that raises its on-click when pressed and released over it while interactable.
class Button final : public Selectable, public IPointerClickHandler {
public:
    static void Describe(TypeBuilder<Button>& type);

    PersistentCalls<>& onClick() { return m_OnClick; }
    void OnPointerClick(const PointerEventData& data) override;

private:
    PersistentCalls<> m_OnClick;
};

}  // namespace engine
