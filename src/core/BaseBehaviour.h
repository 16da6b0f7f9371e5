#pragma once
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Texture2D;
}

namespace TSCore {

// Base of the framework's components: keeps track of the web-image requests a component started,
// so they can be called off when it goes away.
class BaseBehaviour : public engine::Behaviour {
public:
    using ImageCallback = engine::Delegate<void(engine::Texture2D* image)>;
    using ImageFailedCallback = engine::Delegate<void(const std::string& error)>;
    using ImageProgressCallback = engine::Delegate<void(float progress)>;

    static constexpr const char* DEFAULT_CANCEL_KEY = "default_url";
    static constexpr const char* IMAGE_REQUESTS_UNAVAILABLE = "web image requests are not available";

    // Starts a web-image download and remembers its cancel key. This build has no image downloader,
    // so the request fails at once, inside this call, through failedCallback; the other two
    // callbacks never run.
    void ImageRequest(const std::string& url, ImageCallback callback, ImageFailedCallback failedCallback,
                      ImageProgressCallback progressCallback,
                      const std::string& cancelKey = DEFAULT_CANCEL_KEY, float requestTimeout = -1.0f);

    // Cancel keys of the requests this component started and has not cancelled yet.
    const std::vector<std::string>& ImageRequestKeys() const { return m_imageRequests; }

protected:
    // Calls off every request this component started and forgets their keys.
    void CancelImageRequests();

    // Derived classes keep overriding OnDestroy as usual; the requests are cancelled after it.
    void HandleDestroy() override;

private:
    std::vector<std::string> m_imageRequests;
};

}  // namespace TSCore
