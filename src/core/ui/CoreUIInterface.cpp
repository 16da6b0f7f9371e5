/*
 * Describes the component to the engine's type system, tying its three references to the field
 * names they are registered under.
 */
#include "core/ui/CoreUIInterface.h"

#include "engine/ui/Canvas.h"

namespace TSCore::UI {

void CoreUIInterface::Describe(engine::TypeBuilder<CoreUIInterface>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_infoPopUpTemplate", &CoreUIInterface::m_infoPopUpTemplate);
    type.Field("m_forceConnectionPopUpTemplate", &CoreUIInterface::m_forceConnectionPopUpTemplate);
    type.Field("m_canvas", &CoreUIInterface::m_canvas);
}

}  // namespace TSCore::UI
