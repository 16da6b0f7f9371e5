#include "core/BaseBehaviour.h"

#include <algorithm>

namespace TSCore {

void BaseBehaviour::ImageRequest(const std::string& /*url*/, ImageCallback /*callback*/,
                                 ImageFailedCallback failedCallback,
                                 ImageProgressCallback /*progressCallback*/, const std::string& cancelKey,
                                 float /*requestTimeout*/) {
    if (std::find(m_imageRequests.begin(), m_imageRequests.end(), cancelKey) == m_imageRequests.end())
        m_imageRequests.push_back(cancelKey);
    // The url is never opened: there is no downloader behind this call.
    if (failedCallback) failedCallback(IMAGE_REQUESTS_UNAVAILABLE);
}

void BaseBehaviour::CancelImageRequests() {
    // Nothing is in flight without a downloader; forgetting the keys is all that cancelling takes.
    m_imageRequests.clear();
}

void BaseBehaviour::HandleDestroy() {
    engine::Behaviour::HandleDestroy();
    CancelImageRequests();
}

}  // namespace TSCore
