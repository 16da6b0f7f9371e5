/*
 * Opens and closes full screens as a stack of instances under the root canvas. The push and
 * replace calls turn a path into a template where needed and meet in Open, which checks the
 * request, instantiates, edits the stack and hands the previous top to SwapFrom. Screens leaving
 * the stack wait in m_screensToDestory until SwapFrom hides the old top and destroys them.
 * SetRootCanvas has to come before the first screen is opened. Since outside code may destroy a
 * screen, Prune runs before stack changes and on Update.
 */
#include "core/ui/ScreenManager.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace TSCore::UI {

void ScreenManager::Describe(engine::TypeBuilder<ScreenManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_canvas", &ScreenManager::m_canvas);
    type.Field("m_canvasScaler", &ScreenManager::m_canvasScaler);
}

void ScreenManager::SetRootCanvas(engine::Canvas* canvas) {
    m_canvas = canvas;
    // The scaler is looked up again with the canvas, so the two stay a pair; passing null clears
    // both.
    m_canvasScaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
}

Screen* ScreenManager::PushScreen(std::string_view screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    // GetScreenModel has already logged a missing template, so returning here avoids a second
    // error from Open.
    return model ? Open(model, Op::Push, pushBehind, 0, "PushScreen") : nullptr;
}
Screen* ScreenManager::PushScreen(const Screen* screen, bool pushBehind) {
    return Open(screen, Op::Push, pushBehind, 0, "PushScreen");
}
Screen* ScreenManager::ReplaceScreen(std::string_view screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    return model ? Open(model, Op::Replace, pushBehind, 0, "ReplaceScreen") : nullptr;
}
Screen* ScreenManager::ReplaceScreen(const Screen* screen, bool pushBehind) {
    return Open(screen, Op::Replace, pushBehind, 0, "ReplaceScreen");
}
Screen* ScreenManager::ReplaceAllScreens(std::string_view screenDir) {
    const Screen* model = GetScreenModel(screenDir);
    // Level 0 keeps nothing of the old stack. An empty stack is still refused by Open, so the
    // first screen has to be pushed.
    return model ? Open(model, Op::ReplaceAtLevel, false, 0, "ReplaceAllScreens") : nullptr;
}
Screen* ScreenManager::ReplaceAllScreens(const Screen* screen) {
    return Open(screen, Op::ReplaceAtLevel, false, 0, "ReplaceAllScreens");
}
Screen* ScreenManager::ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel) {
    const Screen* model = GetScreenModel(screenDir);
    return model ? Open(model, Op::ReplaceAtLevel, false, stackLevel, "ReplaceScreenAtStackLevel") : nullptr;
}
Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen* screen, int stackLevel) {
    return Open(screen, Op::ReplaceAtLevel, false, stackLevel, "ReplaceScreenAtStackLevel");
}

void ScreenManager::Prune() {
    // Noted before the erase, because afterwards a destroyed top leaves no trace. When just a
    // lower screen is gone, the top is already showing and needs no change.
    const bool topGone = !m_screenStack.empty() && !m_screenStack.back();
    std::erase_if(m_screenStack, [](const engine::Ref<Screen>& s) { return !s; });
    // The screen under one destroyed from outside is the top now: it is shown, as after a pop.
    if (Screen* top = GetCurrentScreen(); top && topGone) top->gameObject()->SetActive(true);
}

void ScreenManager::Update() {
    Prune();
}

Screen* ScreenManager::Open(const Screen* model, Op op, bool pushBehind, int stackLevel, const char* what) {
    // Screens destroyed by someone else leave the stack first.
    Prune();
    const std::string name = std::string("ScreenManager.") + what;
    if (!model) {
        engine::Debug::LogError(name + ": no screen template");
        return nullptr;
    }
    if (!m_canvas) {
        engine::Debug::LogError(name + ": no root canvas set");
        return nullptr;
    }
    const int count = GetScreenStackCount();
    // Both replace operations need an existing screen. This and the other checks come before
    // instantiation, so a refused call creates no object.
    if (op != Op::Push && count == 0) {
        engine::Debug::LogError(name + ": the screen stack is empty");
        return nullptr;
    }
    // A level equal to the count is allowed: nothing is removed, and the call works like a push.
    if (op == Op::ReplaceAtLevel && (stackLevel < 0 || stackLevel > count)) {
        engine::Debug::LogError(name + ": stack level " + std::to_string(stackLevel) + " is outside 0.." +
                                std::to_string(count));
        return nullptr;
    }
    // Null also covers a template whose new object carries no Screen.
    Screen* instance = Instantiate(model);
    if (!instance) {
        engine::Debug::LogError(name + ": the screen template could not be instantiated");
        return nullptr;
    }
    // The new screen's own callbacks may have opened, closed or destroyed screens meanwhile: the
    // stack is taken as it is now.
    std::erase_if(m_screenStack, [](const engine::Ref<Screen>& s) { return !s; });
    // Read after instantiation, since a screen opened or closed by the new one's callbacks changes
    // which screen must be hidden.
    Screen* prev = GetCurrentScreen();
    if (op == Op::Replace && prev) {
        m_screenStack.pop_back();
        m_screensToDestory.push_back(prev);
    } else if (op == Op::ReplaceAtLevel) {
        // With three screens and level 1, the top two are queued and the new one becomes the
        // second. If callbacks left fewer screens than stackLevel, the loop removes nothing.
        while (GetScreenStackCount() > stackLevel) {
            m_screensToDestory.push_back(m_screenStack.back());
            m_screenStack.pop_back();
        }
    }
    m_screenStack.push_back(instance);
    // Taking the previous screen's sibling index puts the new one just before it in the canvas
    // order. The stack order is unaffected: the new screen is still the top.
    if (pushBehind && prev) instance->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
    SwapFrom(prev);
    return instance;
}

Screen* ScreenManager::Instantiate(const Screen* model) {
    engine::GameObject* object = engine::Instantiate(model->gameObject(), m_canvas->transform(), false);
    if (!object) return nullptr;
    Screen* screen = object->GetComponent<Screen>();
    // The object already hangs under the canvas, so without a Screen to track it by, it would stay
    // there as an orphan.
    if (!screen) engine::Object::Destroy(object);
    return screen;
}

void ScreenManager::PopScreen() {
    // Pruning first makes the back entry a live screen; otherwise the pop could use up an entry
    // that was already destroyed.
    Prune();
    if (m_screenStack.empty()) {
        engine::Debug::LogError("ScreenManager.PopScreen: the screen stack is empty");
        return;
    }
    Screen* prev = m_screenStack.back().Get();
    m_screenStack.pop_back();
    m_screensToDestory.push_back(prev);
    SwapFrom(prev);
    // The screen below was hidden when the popped one went over it.
    if (Screen* top = GetCurrentScreen()) top->gameObject()->SetActive(true);
}

// The previous screen is hidden whether it stays on the stack (push) or is queued for destruction
// (replace, pop). The queue is then emptied, so a screen is not handed to Destroy again by the
// next change.
void ScreenManager::SwapFrom(Screen* prev) {
    if (prev) prev->gameObject()->SetActive(false);
    for (engine::Ref<Screen>& queued : m_screensToDestory)
        if (queued) engine::Object::Destroy(queued->gameObject());
    m_screensToDestory.clear();
}

Screen* ScreenManager::GetCurrentScreen() const {
    // A screen destroyed from outside is skipped until the stack is pruned.
    for (auto it = m_screenStack.rbegin(); it != m_screenStack.rend(); ++it)
        if (Screen* s = it->Get()) return s;
    return nullptr;
}

Screen* ScreenManager::GetScreenModel(std::string_view templatePath) const {
    Screen* model = engine::Resources::Load<Screen>(templatePath);
    if (!model)
        engine::Debug::LogError("ScreenManager: no screen template at \"" + std::string(templatePath) + "\"");
    return model;
}

engine::Canvas* ScreenManager::GetCanvas() const {
    return m_canvas.Get();
}

engine::Vector2 ScreenManager::GetCanvasRefResolution() const {
    return m_canvasScaler ? m_canvasScaler->referenceResolution() : engine::Vector2(0, 0);
}

engine::Vector2 ScreenManager::GetCanvasResolution() const {
    if (!m_canvas) return {0, 0};
    const engine::RectTransform* rt = m_canvas->GetComponent<engine::RectTransform>();
    if (!rt) return {0, 0};
    const engine::Rect r = rt->rect();
    return {r.width, r.height};
}

}  // namespace TSCore::UI
