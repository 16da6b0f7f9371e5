#pragma once
#include <string>

#include "core/ui/PopUpBase.h"

namespace engine {
class Text;
}

namespace TSCore::UI {

// The framework's information pop-up: a body text and the base's close.
class PopUpInfo : public PopUpBase {
public:
    static void Describe(engine::TypeBuilder<PopUpInfo>& type);

    // Replaces the body text only when the override is not empty and there is a body text.
    void Init(const std::string& bodyTextOverride);

    engine::Ref<engine::Text> m_bodyText;
};

}  // namespace TSCore::UI
