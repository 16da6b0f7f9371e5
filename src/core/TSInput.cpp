/*
 * Forwards static touch queries to the core access group, fetched anew on each call because
 * start-up may register it later. A null group answers false.
 */
#include "core/TSInput.h"

#include "core/Umbrella.h"

namespace TSCore {

bool TSInput::GetMouseButtonDown(int fingerIndex) {
    CoreAccess* core = Umbrella::Core();
    return core && core->GetMouseButtonDown(fingerIndex);
}
bool TSInput::GetMouseButton(int fingerIndex) {
    CoreAccess* core = Umbrella::Core();
    return core && core->GetMouseButton(fingerIndex);
}
bool TSInput::GetMouseButtonUp(int fingerIndex) {
    CoreAccess* core = Umbrella::Core();
    return core && core->GetMouseButtonUp(fingerIndex);
}

}  // namespace TSCore
