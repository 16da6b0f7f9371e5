/*
 * Keeps the haptics manager it is given, without owning it.
 */
#include "core/HapticsAccess.h"

namespace TSCore {

HapticsAccess::HapticsAccess(TSHaptics::HapticsManager* hapticsManager) {
    if (!m_hapticsManager) m_hapticsManager = hapticsManager;
}

}  // namespace TSCore
