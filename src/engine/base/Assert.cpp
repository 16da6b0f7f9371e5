#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* condition, const char* what, const char* file, int line) {
    // Straight to stderr: the log may be what is broken, and its listeners may be switched off.
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
