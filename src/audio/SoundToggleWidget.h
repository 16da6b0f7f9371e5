#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/ui/IPointerClickHandler.h"

namespace engine {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace TSAudio {

// One switch for all sound: a press sets music and sound effects both to the opposite of the
// current music switch. m_on shows while music is on, m_off otherwise.
class SoundToggleWidget : public TSCore::BaseBehaviour, public engine::IPointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<SoundToggleWidget>& type);

    void SetImages(engine::GameObject* on, engine::GameObject* off);
    void Toggle();
    void OnPointerClick(const engine::PointerEventData& data) override;

protected:
    void Start() override;

private:
    void Refresh();

    engine::Ref<engine::GameObject> m_on;
    engine::Ref<engine::GameObject> m_off;
};

}  // namespace TSAudio
