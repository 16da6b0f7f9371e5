/*
 * Answers both ambient cross-promotion requests with false and ignores the container or behaviour
 * passed, so a null pointer changes nothing.
 */
#include "core/CrossPromotionAccess.h"

namespace TSCore {

bool CrossPromotionAccess::TryShowCrossPromotionAmbient(engine::Transform* containerTransform) {
    (void)containerTransform;
    return false;
}

bool CrossPromotionAccess::TryShowCrossPromotionAmbient(engine::Behaviour* ambientBehaviour) {
    (void)ambientBehaviour;
    return false;
}

}  // namespace TSCore
