#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"

// An axis picked in the scene, as a unit vector of the object's local frame.
class CurveDirection : public TSCore::BaseBehaviour {
public:
    enum class DirectionType { Forward = 0, Backward = 1, Left = 2, Right = 3 };

    static void Describe(engine::TypeBuilder<CurveDirection>& type);

    // Zero for a value outside the four members.
    engine::Vector3 GetDirection() const;

    DirectionType m_directionType = DirectionType::Forward;
};
