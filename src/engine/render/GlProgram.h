#pragma once
#include <string>

namespace engine {

// Compiles and links the shader programs of the GL back ends. Shaders are written once for GL 3.3
// core and GLES 3.0; the version line (and the GLES precision) goes in front at run time.
class GlProgram {
public:
    GlProgram() = delete;

    static std::string Header(bool gles, const char* precision = "highp");
    // The linked program, or 0 with `error` naming `what` and the driver's log. The shader
    // objects are released either way.
    static unsigned Build(const std::string& header, const char* vertexSource, const char* fragmentSource,
                          const char* what, std::string& error);
};

}  // namespace engine
