#pragma once

namespace TSCore {

// Where a framework call was made from. As a defaulted last parameter it takes the caller's file
// and line (the builtins are evaluated where the default argument is used).
struct CallSite {
    const char* file;
    int line;
    constexpr CallSite(const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE())
        : file(callerFile), line(callerLine) {}
};

}  // namespace TSCore
