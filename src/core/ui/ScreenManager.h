#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneSingleton.h"
#include "core/ui/Screen.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"

namespace engine {
class Canvas;
class CanvasScaler;
}  // namespace engine

namespace TSCore::UI {

// The stack of full screens on the root canvas; only the top one is shown. Screens are
// instances of templates (loaded from Resources by path, or given). A pushed screen hides the one
// below it; a replaced or popped one is destroyed, and after a pop the new top is shown again.
// A call that cannot be carried out (empty stack, no template at the path, no root canvas) logs
// an error, changes nothing and answers null.
class ScreenManager : public SceneSingleton<ScreenManager> {
public:
    static void Describe(engine::TypeBuilder<ScreenManager>& type);

    void SetRootCanvas(engine::Canvas* canvas);

    Screen* PushScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* PushScreen(const Screen* screen, bool pushBehind = false);
    Screen* ReplaceScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* ReplaceScreen(const Screen* screen, bool pushBehind = false);
    Screen* ReplaceAllScreens(std::string_view screenDir);
    Screen* ReplaceAllScreens(const Screen* screen);
    // Keeps the bottom stackLevel screens (0..count) and puts a new instance above them.
    Screen* ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const Screen* screen, int stackLevel);
    void PopScreen();

    // Null when the stack is empty.
    Screen* GetCurrentScreen() const;
    // Bottom first; the last is the current screen.
    const std::vector<engine::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    // The Screen of the template at that resource path; null (error logged) when there is none.
    Screen* GetScreenModel(std::string_view templatePath) const;

    engine::Canvas* GetCanvas() const;
    // (0, 0) without a scaler.
    engine::Vector2 GetCanvasRefResolution() const;
    // The root canvas's rect size; (0, 0) without a canvas.
    engine::Vector2 GetCanvasResolution() const;

protected:
    void Init() override {}
    void Update() override;

private:
    enum class Op { Push, Replace, ReplaceAtLevel };
    Screen* Open(const Screen* model, Op op, bool pushBehind, int stackLevel, const char* what);
    Screen* Instantiate(const Screen* model);
    void SwapFrom(Screen* prev);
    // Drops screens destroyed from outside; shows the new top when the old one went that way.
    void Prune();

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::CanvasScaler> m_canvasScaler;
    std::vector<engine::Ref<Screen>> m_screenStack;
    std::vector<engine::Ref<Screen>> m_screensToDestory;
};

}  // namespace TSCore::UI
