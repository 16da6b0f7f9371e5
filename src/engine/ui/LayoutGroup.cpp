/*
 * Base for groups that position child rects: it stores padding and alignment, gathers the
 * children, writes their rects and answers how large an element wants to be. A setter, or enabling
 * or disabling the group, marks the children of its own rect dirty. PreferredSizeOf can recurse
 * through nested groups, so during a layout walk each group keeps its last answer.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& type) {
    type.Base<Behaviour>().Abstract();
    type.Enum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                           {"UpperCenter", TextAnchor::UpperCenter},
                           {"UpperRight", TextAnchor::UpperRight},
                           {"MiddleLeft", TextAnchor::MiddleLeft},
                           {"MiddleCenter", TextAnchor::MiddleCenter},
                           {"MiddleRight", TextAnchor::MiddleRight},
                           {"LowerLeft", TextAnchor::LowerLeft},
                           {"LowerCenter", TextAnchor::LowerCenter},
                           {"LowerRight", TextAnchor::LowerRight}});
    type.Field("m_PaddingLeft", &LayoutGroup::m_PaddingLeft);
    type.Field("m_PaddingRight", &LayoutGroup::m_PaddingRight);
    type.Field("m_PaddingTop", &LayoutGroup::m_PaddingTop);
    type.Field("m_PaddingBottom", &LayoutGroup::m_PaddingBottom);
    type.Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
}

void LayoutGroup::SetPadding(const RectOffset& p) {
    m_PaddingLeft = p.left, m_PaddingRight = p.right, m_PaddingTop = p.top, m_PaddingBottom = p.bottom;
    Changed();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
    m_ChildAlignment = a;
    Changed();
}

void LayoutGroup::Changed() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetChildrenDirty();
}

void LayoutGroup::CollectChildren(RectTransform& self) {
    m_children.clear();
    Transform* t = self.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        // The object's own active flag is tested, so a child switched off takes no slot in the
        // list.
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) m_children.push_back(rt);
    }
}

void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height) {
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    child.SetSizeDelta({width, height});
    const Vector2 pivot = child.pivot();
    // The anchored position locates the pivot from the parent's top left corner with y pointing
    // up, hence the negated y. For x 10, y 20, size 100 by 40 and pivot (0.5, 0.5) it is (60,
    // -40).
    child.SetAnchoredPosition({x + width * pivot.x, -y - height * (1 - pivot.y)});
}

namespace {

// Raised before a walk starts, so a group whose stored walk is still 0 can't match the first one.
unsigned g_walk = 0;
bool g_walking = false;

}  // namespace

void LayoutGroup::BeginLayoutWalk() {
    ++g_walk;
    g_walking = true;
}

void LayoutGroup::EndLayoutWalk() {
    g_walking = false;
}

bool LayoutGroup::inLayoutWalk() {
    return g_walking;
}

Vector2 LayoutGroup::PreferredSizeOf(RectTransform& element) {
    if (auto* group = element.GetComponent<LayoutGroup>(); group && group->IsLive()) {
        // Outside a walk nothing is cached, since scripts may change children between two calls.
        if (!g_walking) return group->PreferredSize(element);
        const Vector2 size{element.rect().width, element.rect().height};
        // The size is part of the key because a parent may resize this group within the same walk,
        // which can change its answer.
        if (group->m_preferredWalk != g_walk || group->m_preferredFor != size) {
            group->m_preferred = group->PreferredSize(element);
            group->m_preferredWalk = g_walk;
            group->m_preferredFor = size;
        }
        return group->m_preferred;
    }
    if (auto* text = element.GetComponent<Text>(); text && text->IsLive())
        return {text->preferredWidth(), text->preferredHeight()};
    // Its own size: the size delta where the anchors meet (known before layout), else the last rect.
    const Vector2 a0 = element.anchorMin(), a1 = element.anchorMax(), d = element.sizeDelta();
    // Each axis is chosen alone: anchors (0, 1) and (1, 1) give the rect's width but the size
    // delta's height.
    return {a0.x == a1.x ? d.x : element.rect().width, a0.y == a1.y ? d.y : element.rect().height};
}

}  // namespace engine
