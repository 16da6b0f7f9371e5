#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// On the root object of every level piece: where the piece is entered and left, as offsets from
// the root in its own frame. When the piece comes in, the root places itself so that its start
// point meets the end point of the piece before it, and tells the scene handler its own end.
class SceneRoot : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<SceneRoot>& type);

    // The offsets turned by the root's current rotation.
    engine::Vector3 StartPoint() const;
    engine::Vector3 EndPoint() const;
    engine::Vector3 EndPointForward() const;

    // In world space: the root's position plus the offset (setting subtracts the position).
    engine::Vector3 StartPointEditor() const;
    void SetStartPointEditor(const engine::Vector3& world);
    engine::Vector3 EndPointEditor() const;
    void SetEndPointEditor(const engine::Vector3& world);
    engine::Vector3 EndPointForwardEditor() const { return m_endPointForward; }
    void SetEndPointForwardEditor(const engine::Vector3& forward) { m_endPointForward = forward; }

    void SetStartPoint(const engine::Vector3& offset) { m_startPosition = offset; }
    void SetEndPoint(const engine::Vector3& offset) { m_endPosition = offset; }
    void SetEndPointForward(const engine::Vector3& forward) { m_endPointForward = forward; }

    engine::Vector3 m_endPosition;
    engine::Vector3 m_startPosition;
    engine::Vector3 m_endPointForward = engine::Vector3::forward();

protected:
    void Awake() override;
};

}  // namespace TSGameplay
