#pragma once
#include <string>

#include "engine/base/Object.h"

namespace engine {

// Base of data assets: authored settings and lists loaded from assets/Resources/<path>.asset.json
// through Resources::Load. The resource cache owns the loaded ones.
class DataAsset : public Object {
public:
    // The path it was loaded from, without extension; empty for one made in code.
    const std::string& resourcePath() const { return m_resourcePath; }

private:
    friend class Resources;
    std::string m_resourcePath;
};

}  // namespace engine
