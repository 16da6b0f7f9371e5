#include "core/CoreInputInterface.h"

#include <string>

namespace TSCore {

namespace {
// Each finger costs three flags a frame; a phone tracks ten at most.
std::string CheckFingerCount(const int& count) {
    return count < 0 || count > 64 ? "the finger count must be between 0 and 64" : "";
}
}  // namespace

void CoreInputInterface::Describe(engine::TypeBuilder<CoreInputInterface>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_maxFingerCount", &CoreInputInterface::m_maxFingerCount, &CheckFingerCount);
    type.Field("m_stopInputDuringAds", &CoreInputInterface::m_stopInputDuringAds);
    type.Field("m_popUpsToStopInput", &CoreInputInterface::m_popUpsToStopInput);
}

}  // namespace TSCore
