/*
 * Delivers a named call in three steps: find the target root, take a snapshot of its components as
 * Refs, then invoke the described method on those whose parameter kind equals the message's. The
 * return value tells whether anything was called; the options only decide whether a missing object
 * or receiver is logged. A handler with the wrong parameter kind is logged under either option.
 */
#include "engine/content/ObjectMessage.h"

#include <vector>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// Inactive roots and those awaiting destruction are passed over, so a later root of the same name
// can still answer. Children are not searched.
GameObject* FindActiveRoot(std::string_view name) {
    for (Scene* scene : SceneManager::AllLoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == name && root->activeInHierarchy() && !root->IsDestroyRequested()) return root;
    return nullptr;
}
}  // namespace

bool ObjectMessage::Send(std::string_view objectName, std::string_view methodName,
                         std::optional<std::string> argument, SendMessageOptions options) {
    const bool required = options == SendMessageOptions::RequireReceiver;
    GameObject* target = FindActiveRoot(objectName);
    if (!target) {
        if (required)
            Debug::LogError(fmt::format("SendMessage {}: there is no active root object named \"{}\"",
                                        methodName, objectName));
        return false;
    }
    // Only presence counts: an empty text is still a String argument, not None.
    const CallArgumentKind wanted = argument ? CallArgumentKind::String : CallArgumentKind::None;
    CallArgument call;
    call.kind = wanted;
    if (argument) call.stringValue = std::move(*argument);

    // A handler may add or destroy components; walk the ones there now, each checked before its call.
    std::vector<Ref<Component>> components;
    for (const auto& component : target->components()) components.emplace_back(component.get());
    bool delivered = false;
    bool misfit = false;  // said already, as its own error
    for (const Ref<Component>& component : components) {
        if (!component || component->IsDestroyRequested()) continue;
        const TypeInfo* type = TypeRegistry::FindFor(*component);
        const MethodInfo* method = type ? type->FindMethod(methodName) : nullptr;
        if (!method) continue;
        // The kinds must be equal, with no conversion: the text "5" does not reach a handler
        // taking Int. The loop goes on, since another component may fit.
        if (method->parameter != wanted) {
            Debug::LogError(fmt::format("SendMessage {} to \"{}\": {}.{} takes {}, the message carries {}",
                                        methodName, objectName, type->name(), methodName,
                                        CallArgumentKindName(method->parameter),
                                        CallArgumentKindName(wanted)));
            misfit = true;
            continue;
        }
        method->access->Invoke(component.Get(), call);
        delivered = true;
    }
    // After a misfit the sender already has an error line, so a second one about no receiver would
    // mislead.
    if (!delivered && !misfit && required)
        Debug::LogError(fmt::format("SendMessage {} has no receiver on \"{}\"", methodName, objectName));
    return delivered;
}

}  // namespace engine
