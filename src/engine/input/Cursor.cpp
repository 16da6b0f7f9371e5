/*
 * Remembers the wanted pointer visibility and passes it to the attached callback on attaching and
 * on each real change.
 */
#include "engine/input/Cursor.h"

namespace engine {

namespace {
bool s_visible = true;
Cursor::Apply s_apply = nullptr;
}  // namespace

void Cursor::SetVisible(bool visible) {
    if (visible == s_visible) return;
    s_visible = visible;
    if (s_apply) s_apply(visible);
}

bool Cursor::visible() {
    return s_visible;
}

void Cursor::AttachWindow(Apply apply) {
    s_apply = apply;
    if (s_apply) s_apply(s_visible);
}

}  // namespace engine
