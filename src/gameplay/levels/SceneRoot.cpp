/*
 * Places a level piece as it wakes and hands it to the scene handler. The handler's next-root
 * position and forward are the shared state: Awake reads them to turn and move this root, then
 * registers it, so pieces must wake in the order they are chained.
 */
#include "gameplay/levels/SceneRoot.h"

#include "engine/base/Quaternion.h"
#include "engine/scene/Transform.h"
#include "gameplay/levels/SceneHandler.h"

namespace TSGameplay {

void SceneRoot::Describe(engine::TypeBuilder<SceneRoot>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_endPosition", &SceneRoot::m_endPosition);
    type.Field("m_startPosition", &SceneRoot::m_startPosition);
    type.Field("m_endPointForward", &SceneRoot::m_endPointForward);
}

engine::Vector3 SceneRoot::StartPoint() const {
    return transform()->rotation() * m_startPosition;
}
engine::Vector3 SceneRoot::EndPoint() const {
    return transform()->rotation() * m_endPosition;
}
engine::Vector3 SceneRoot::EndPointForward() const {
    return transform()->rotation() * m_endPointForward;
}

engine::Vector3 SceneRoot::StartPointEditor() const {
    return transform()->position() + m_startPosition;
}
void SceneRoot::SetStartPointEditor(const engine::Vector3& world) {
    m_startPosition = world - transform()->position();
}
engine::Vector3 SceneRoot::EndPointEditor() const {
    return transform()->position() + m_endPosition;
}
void SceneRoot::SetEndPointEditor(const engine::Vector3& world) {
    m_endPosition = world - transform()->position();
}

void SceneRoot::Awake() {
    SceneHandler* handler = SceneHandler::Instance();
    if (!handler) return;
    engine::Transform* t = transform();
    // A zero forward gives no direction to look along, so the root then keeps its own rotation.
    if (handler->IsUsingOrientation() && handler->OrientationForNextRoot().sqrMagnitude() > 0)
        t->SetRotation(engine::Quaternion::LookRotation(handler->OrientationForNextRoot()));
    // The rotation must be set first, because StartPoint turns the offset by it. With the target
    // at (0,0,10) and a turned start offset of (0,0,-5), the root lands at (0,0,15).
    t->SetPosition(handler->PositionForNextRoot() - StartPoint());
    handler->RegisterRoot(this);
}

}  // namespace TSGameplay
