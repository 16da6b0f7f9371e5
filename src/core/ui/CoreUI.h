#pragma once
#include <string>

#include "core/ui/PopUpBase.h"
#include "engine/base/InterfaceRef.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace TSCore::UI {

class PopUpInfo;

// Opens the framework's own pop-ups, from the templates and canvas the scene's delegate names.
class CoreUI {
public:
    // What the scene supplies (its CoreUIInterface).
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual engine::GameObject* GetInfoPopUp() const = 0;
        virtual engine::GameObject* GetForceConnectionPopUp() const = 0;
        virtual engine::Canvas* GetCanvas() const = 0;
    };

    // A delegate that is an engine object is dropped once that object is destroyed (one warning).
    void Initialise(IDelegate* del);
    // Null (error logged) without a delegate or an information template.
    PopUpInfo* ShowInfoPopUp(PopUpBase::ClosedCallback closedCallback,
                             const std::string& overrideBodyText = "");
    // Null without a delegate.
    engine::Canvas* GetCanvas() const;

private:
    IDelegate* Delegate() const;

    engine::InterfaceRef<IDelegate> m_delegate;
};

}  // namespace TSCore::UI
