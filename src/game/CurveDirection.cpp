/*
 * Turns a direction chosen by name in the scene into a fixed unit vector, with z as forward and x
 * as right.
 */
#include "game/CurveDirection.h"

void CurveDirection::Describe(engine::TypeBuilder<CurveDirection>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_directionType", &CurveDirection::m_directionType);
    type.Enum<DirectionType>({{"Forward", DirectionType::Forward},
                              {"Backward", DirectionType::Backward},
                              {"Left", DirectionType::Left},
                              {"Right", DirectionType::Right}});
}

engine::Vector3 CurveDirection::GetDirection() const {
    switch (m_directionType) {
        case DirectionType::Forward:
            return {0, 0, 1};
        case DirectionType::Backward:
            return {0, 0, -1};
        case DirectionType::Left:
            return {-1, 0, 0};
        case DirectionType::Right:
            return {1, 0, 0};
    }
    // Reached when the field holds a number that is no member, such as 7; callers that normalize
    // or divide by the length must allow for zero.
    return engine::Vector3::zero();
}
