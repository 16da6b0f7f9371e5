#pragma once
#include <string_view>

#include "core/CallSite.h"

namespace TSCore {

// The one error line a call into a service that is not there gives: before start-up registered it,
// or when start-up could not build it. Said once per call site, so a call in an Update does not
// flood the log; the caller then answers its neutral default.
class MissingService {
public:
    // `call` names the operation ("Tessel.GetInt"), `service` what was missing ("core services").
    // A site with no line (0) is the operation itself: said once per operation.
    static void Report(std::string_view call, std::string_view service, CallSite site);
    static void ResetForTests();
};

}  // namespace TSCore
