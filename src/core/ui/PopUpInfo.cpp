/*
 * Shows the information pop-up's text, keeping the one already in the body unless a caller passes
 * a non-empty replacement.
 */
#include "core/ui/PopUpInfo.h"

#include "engine/ui/Text.h"

namespace TSCore::UI {

void PopUpInfo::Describe(engine::TypeBuilder<PopUpInfo>& type) {
    type.Base<PopUpBase>();
    type.Field("m_bodyText", &PopUpInfo::m_bodyText);
}

void PopUpInfo::Init(const std::string& bodyTextOverride) {
    if (!bodyTextOverride.empty() && m_bodyText) m_bodyText->SetText(bodyTextOverride);
}

}  // namespace TSCore::UI
