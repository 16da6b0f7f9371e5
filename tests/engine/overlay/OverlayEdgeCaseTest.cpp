// The overlay used carelessly: OnGUI code that destroys things or loads scenes during the pass,
// GUI calls at the wrong time, text and sizes of any kind, a lost release, a window of no size.
#include <climits>
#include <functional>
#include <string>

#include <imgui.h>

#include "OverlayFixture.h"
#include "engine/input/Input.h"
#include "engine/overlay/GUI.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/scene/Behaviour.h"

namespace enginetest {
namespace {

using engine::GUI;
using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Rect;

// What one OnGUI does to the world; its state lives outside the object, which may be gone.
struct Record {
    int passes = 0;
};

class Vandal : public engine::Behaviour {
public:
    enum class Act { Nothing, DestroySelfNow, DestroySelfLater, DestroyOtherNow, LoadScene, Uninstall };
    Act act = Act::Nothing;
    Record* record = nullptr;
    engine::Ref<engine::GameObject> other;

protected:
    void OnGUI() override {
        Record* r = record;
        ++r->passes;
        GUI::Box(Rect(0, 0, 10, 10), "before");
        switch (act) {
            case Act::Nothing:
                break;
            case Act::DestroySelfNow:
                engine::GameObject::DestroyImmediate(gameObject());
                // Nothing of this object may be touched from here on.
                GUI::Label(Rect(0, 0, 10, 10), "after");
                return;
            case Act::DestroySelfLater:
                engine::Object::Destroy(gameObject());
                break;
            case Act::DestroyOtherNow:
                if (engine::GameObject* o = other.Get()) engine::GameObject::DestroyImmediate(o);
                break;
            case Act::LoadScene:
                engine::SceneManager::LoadScene("Empty");
                break;
            case Act::Uninstall:
                engine::ImmediateOverlay::Uninstall();
                break;
        }
        GUI::Button(Rect(0, 20, 10, 10), "after");
    }
};

class OverlayEdgeTest : public OverlayFixture {
protected:
    Vandal* MakeVandal(Vandal::Act act, Record* record) {
        auto* v = engine::GameObject::Create("GUI")->AddComponent<Vandal>();
        v->act = act;
        v->record = record;
        return v;
    }
};

TEST_F(OverlayEdgeTest, OnGuiThatDestroysDuringThePass) {
    Record self, later, killer, victim, after;
    MakeVandal(Vandal::Act::DestroySelfNow, &self);
    MakeVandal(Vandal::Act::DestroySelfLater, &later);
    Vandal* k = MakeVandal(Vandal::Act::DestroyOtherNow, &killer);
    Vandal* v = MakeVandal(Vandal::Act::Nothing, &victim);
    k->other = v->gameObject();
    MakeVandal(Vandal::Act::Nothing, &after);
    Frames(3);
    EXPECT_EQ(self.passes, 1);
    EXPECT_EQ(later.passes, 1) << "destroyed at the end of its frame";
    EXPECT_EQ(killer.passes, 3);
    EXPECT_EQ(victim.passes, 0) << "destroyed before its turn in the pass";
    EXPECT_EQ(after.passes, 3) << "the pass goes on past the holes";
    EXPECT_FALSE(engine::ImmediateOverlay::InPass());
}

TEST_F(OverlayEdgeTest, OnGuiThatLoadsAScene) {
    engine::SceneManager::SetSceneLoader([](engine::Scene&, const std::string&) { return true; });
    Record loader;
    MakeVandal(Vandal::Act::LoadScene, &loader);
    Frame();
    engine::SceneManager::SetSceneLoader(nullptr);
    EXPECT_EQ(loader.passes, 1);
    Frames(2);
    EXPECT_EQ(loader.passes, 1) << "its scene was unloaded at the end of the frame";
    EXPECT_FALSE(engine::ImmediateOverlay::InPass());
    EXPECT_TRUE(engine::ImmediateOverlay::pointerAreas().empty()) << "nothing drawn since";
}

TEST_F(OverlayEdgeTest, UninstallFromOnGuiEndsThePassAndInstallWorksAgain) {
    Record quitter, after;
    Vandal* q = MakeVandal(Vandal::Act::Uninstall, &quitter);
    MakeVandal(Vandal::Act::Nothing, &after);
    ErrorLog log;
    Frames(2);
    EXPECT_EQ(quitter.passes, 1);
    EXPECT_FALSE(engine::ImmediateOverlay::installed());
    q->act = Vandal::Act::Nothing;
    engine::ImmediateOverlay::Install();
    Frames(2);
    EXPECT_EQ(quitter.passes, 3);
    EXPECT_EQ(after.passes, 3);
    EXPECT_EQ(engine::ImmediateOverlay::pointerAreas().size(), 4u);
}

// Behaviour code that draws from Update: nothing is drawn, no button answers, no area is taken.
class UpdateDrawer : public engine::Behaviour {
public:
    bool answered = false;

protected:
    void Update() override {
        GUI::Box(Rect(0, 0, 500, 500), "from Update");
        answered = answered || GUI::Button(Rect(0, 0, 500, 500), "from Update");
    }
};

TEST_F(OverlayEdgeTest, GuiCallsFromUpdateDrawNothing) {
    ErrorLog log;
    auto* d = engine::GameObject::Create("Bad")->AddComponent<UpdateDrawer>();
    Frames(2);
    Pointer(PointerEventType::Down, 10, 10);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the press is the game's";
    Pointer(PointerEventType::Up, 10, 10);
    Frame();
    EXPECT_FALSE(d->answered);
    EXPECT_TRUE(engine::ImmediateOverlay::pointerAreas().empty());
}

// Runs the given drawing in its OnGUI.
class Drawer : public engine::Behaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) draw();
    }
};

TEST_F(OverlayEdgeTest, TextAndSizesOfAnyKind) {
    const std::string texts[] = {
        "",
        std::string("\xff\xfe\xfd bad bytes \xc0\xaf", 17),
        std::string("cut short \xe2\x82", 12),
        std::string("nul\0inside", 10),
        std::string(200000, 'W'),
        std::string(60000, '\n'),
    };
    const int sizes[] = {0, -5, 1, 3000, INT_MAX, INT_MIN};
    ErrorLog log;
    bool answered = false;
    std::string text;
    int size = 0;
    auto* d = engine::GameObject::Create("Any")->AddComponent<Drawer>();
    d->draw = [&] {
        GUI::Box(Rect(0, 0, W, H), text, size);
        GUI::Label(Rect(0, 0, W, H), text, size);
        answered = answered || GUI::Button(Rect(0, 0, W, H), text, size);
        engine::GUIStyle wrapped = engine::GUIStyle::label(size);
        wrapped.padding = NAN;
        wrapped.alignment = static_cast<engine::GUIStyle::Alignment>(-7);
        GUI::Label(Rect(W, H, -W, -H), text, wrapped);
    };
    for (const std::string& t : texts)
        for (int s : sizes) {
            text = t;
            size = s;
            Frame();
        }
    EXPECT_FALSE(answered);
    EXPECT_EQ(engine::ImmediateOverlay::pointerAreas().size(), 2u);
    // Tiny text filling a large target: more glyphs than one draw list's 16-bit indices reach.
    engine::RenderWorld::SetTargetSize(2048, 2048);
    d->draw = [&] { GUI::Label(Rect(0, 0, 2048, 2048), std::string(300000, 'W'), 1); };
    Frames(2);
}

// More vertices than 16-bit indices reach, from several elements: what is drawn last is still
// drawn where it belongs.
TEST_F(OverlayEdgeTest, AnOverlayOfVeryManyVerticesDrawsEveryElementInItsPlace) {
    REQUIRE_OFFSCREEN();
    MakeCamera(engine::Color(0, 0, 1, 1));
    auto* d = engine::GameObject::Create("Dense")->AddComponent<Drawer>();
    d->draw = [&] {
        engine::GUIStyle faint = engine::GUIStyle::label(1);
        faint.textColor = engine::Color(1, 1, 1, 1.0f / 255);
        for (int i = 0; i < 4; ++i) GUI::Label(Rect(0, 0, W, H), std::string(15000, 'W'), faint);
        engine::GUIStyle green = engine::GUIStyle::box();
        green.backgroundColor = engine::Color(0, 1, 0, 1);
        GUI::Box(Rect(W - 10, H - 10, 10, 10), "", green);
    };
    Frame();
    const auto f = Read();
    const auto corner = f.At(W - 5, 5), away = f.At(5, H - 5);
    EXPECT_LT(corner[0], 10);
    EXPECT_GT(corner[1], 245) << "the box, bottom right";
    EXPECT_LT(away[1], 10) << "and nowhere else";
}

TEST_F(OverlayEdgeTest, ALostReleaseDoesNotKeepThePointerFromTheGame) {
    int clicks = 0;
    auto* d = engine::GameObject::Create("Button")->AddComponent<Drawer>();
    d->draw = [&] { clicks += GUI::Button(Rect(0, 0, 20, 20), "B") ? 1 : 0; };
    Frame();
    Pointer(PointerEventType::Down, 10, H - 10);  // on the button
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Its release never comes; the next press lands on the game.
    Pointer(PointerEventType::Down, 40, 40);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "a new press is judged afresh";
    Pointer(PointerEventType::Up, 40, 40);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(clicks, 0) << "the lost gesture never clicks";
    // The button still works afterwards.
    Pointer(PointerEventType::Down, 10, H - 10);
    Frame();
    Pointer(PointerEventType::Up, 10, H - 10);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // A press on the button whose release is lost, then another press on it: one click, for the
    // second gesture.
    Pointer(PointerEventType::Down, 10, H - 10);
    Frame();
    Pointer(PointerEventType::Down, 12, H - 12);
    Frame();
    Pointer(PointerEventType::Up, 12, H - 12);
    Frames(2);
    EXPECT_EQ(clicks, 2);
}

// A minimised window leaves a render target of no size (one pixel); windows of OnGUI code placed
// once keep their places through it, and elements laid out from the size follow it.
TEST_F(OverlayEdgeTest, AWindowMinimisedAndRestoredKeepsTheOverlayInPlace) {
    int clicks = 0;
    auto* d = engine::GameObject::Create("Button")->AddComponent<Drawer>();
    d->draw = [&] {
        // Pinned to the bottom-right corner, as an assert dialog's buttons are laid out from the size.
        const float w = static_cast<float>(engine::RenderWorld::width());
        const float h = static_cast<float>(engine::RenderWorld::height());
        clicks += GUI::Button(Rect(w - 20, h - 20, 20, 20), "B") ? 1 : 0;
        ImGui::SetNextWindowPos(ImVec2(10, 30), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(40, 40), ImGuiCond_FirstUseEver);
        ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
    };
    auto developerWindow = [] {
        for (const Rect& r : engine::ImmediateOverlay::pointerAreas())
            if (r.width == 40 && r.height == 40) return r;
        return Rect(-1, -1, 0, 0);
    };
    Frames(3);
    ASSERT_EQ(developerWindow(), Rect(10, 30, 40, 40));
    engine::RenderWorld::SetTargetSize(0, 0);
    Frames(3);
    engine::RenderWorld::SetTargetSize(W, H);
    Frame();
    EXPECT_EQ(developerWindow(), Rect(10, 30, 40, 40)) << "not pushed into the corner of a one-pixel screen";
    Pointer(PointerEventType::Down, 5, H - 5);  // top left, where nothing is
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Pointer(PointerEventType::Up, 5, H - 5);
    Frame();
    Pointer(PointerEventType::Down, W - 10, 10);  // on the button, bottom right
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Pointer(PointerEventType::Up, W - 10, 10);
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace enginetest
