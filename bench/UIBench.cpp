// A canvas of 300 or 3,000 elements (100 or 1,000 rows of a background image, a label and an icon
// in a masked vertical layout; 300 is the size of a debug menu): CPU time of the UI pass when
// nothing changed and after one label's text changed, and heap allocations per unchanged frame. The null back
// end counts the draws, so the figures are the UI's own CPU work, not the rasteriser's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// Sets up the whole UI scene in the constructor and takes the engine state down in the destructor,
// so a benchmark function holds one Menu for its whole run, steps it with Frame() and then reads
// UIRenderer's figures for that frame. The clock, scenes and render world it installs are global
// to the engine, so only one Menu may be alive at a time.
struct Menu {
    engine::ManualClock clock;
    engine::Text* firstLabel = nullptr;
    int elements = 0;

    explicit Menu(int rows) {
        // Time is handed the address of a member, so the clock must be detached before this object
        // dies.
        engine::Time::SetClock(&clock);
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Bench");
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 1080, 1920);
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1242, 2208});
        scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);
        auto* list = Element(root, "List");
        list->SetAnchorMin({0, 0});
        list->SetAnchorMax({1, 1});
        list->SetSizeDelta({0, 0});
        list->gameObject()->AddComponent<engine::RectMask2D>();
        auto* layout = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        layout->SetPadding({10, 10, 10, 10});
        layout->SetSpacing(2);
        // Rows keep their own height of 40. With 100 rows the content is 100 * 40 + 99 * 2 + 20 =
        // 4218 units tall, against a reference height of 2208, so the list runs well past its
        // mask.
        layout->SetChildControlHeight(false);
        layout->SetChildForceExpandHeight(false);
        for (int i = 0; i < rows; ++i) {
            auto* row = Element(list->gameObject(), "Row");
            row->SetSizeDelta({0, 40});
            row->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.2f, 0.2f, 0.2f, 0.8f));
            auto* label = Element(row->gameObject(), "Label");
            label->SetAnchorMin({0, 0});
            label->SetAnchorMax({1, 1});
            label->SetSizeDelta({-60, 0});
            auto* text = label->gameObject()->AddComponent<engine::Text>();
            text->SetFontSize(24);
            text->SetText("Setting number " + std::to_string(i) + " <b>on</b>");
            // Keeps row 0's label, the one BM_OneTextChanged rewrites.
            if (!firstLabel) firstLabel = text;
            auto* icon = Element(row->gameObject(), "Icon");
            icon->SetAnchorMin({1, 0.5f});
            icon->SetAnchorMax({1, 0.5f});
            icon->SetSizeDelta({30, 30});
            icon->SetAnchoredPosition({-25, 0});
            icon->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.9f, 0.7f, 0.1f, 1));
        }
        // Settling has to happen here, before any measured loop, because BM_UnchangedCanvas fails
        // on a single allocation.
        for (int i = 0; i < 5; ++i) Frame();  // glyphs, batches and list capacities settle
    }
    ~Menu() {
        engine::Runtime::Reset();
        engine::UIRenderer::Clear();
        engine::RenderWorld::Shutdown();
        // Detached last, while the clock member still exists.
        engine::Time::SetClock(nullptr);
    }
    // Counts what it creates. The canvas root is made without it, so the total is the list plus
    // three per row: 301 for 100 rows.
    engine::RectTransform* Element(engine::GameObject* parent, const char* name) {
        engine::GameObject* o = engine::GameObject::Create(name);
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(parent->transform(), false);
        ++elements;
        return rt;
    }
    void Frame() {
        const double dt = 1.0 / 60.0;
        // The clock moves by the same step that is passed to the runtime, so the two agree on
        // elapsed time.
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
};

void BM_UnchangedCanvas(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    double seconds = 0;
    long long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The counter is read on both sides of Frame(), so it takes in the whole engine frame, not
        // the UI pass alone.
        const long long before = bench::Allocations();
        menu.Frame();
        allocations += bench::Allocations() - before;
        // Summed from the UI pass's own timing; the time the benchmark library reports covers the
        // full loop body.
        seconds += engine::UIRenderer::secondsLastFrame();
        ++frames;
    }
    state.counters["elements"] = menu.elements;
    state.counters["ui_ms"] = seconds * 1000.0 / static_cast<double>(frames);
    // Taken from the last frame, not averaged like the figures beside it.
    state.counters["draws"] = engine::UIRenderer::batchesLastFrame();
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // One allocation in any measured frame turns the run into an error.
    if (allocations != 0) state.SkipWithError("an unchanged UI frame allocated");
}
BENCHMARK(BM_UnchangedCanvas)->Arg(100)->Arg(1000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

void BM_OneTextChanged(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    double seconds = 0;
    int64_t frames = 0;
    // Built before the loop so that making the strings is not timed. The first equals row 0's
    // starting text; alternating by parity makes each later frame differ from the one before.
    const std::string texts[2] = {"Setting number 0 <b>on</b>", "Setting number 0 <b>off</b>"};
    for (auto _ : state) {
        menu.firstLabel->SetText(texts[frames % 2]);
        menu.Frame();
        seconds += engine::UIRenderer::secondsLastFrame();
        ++frames;
    }
    state.counters["elements"] = menu.elements;
    state.counters["ui_ms"] = seconds * 1000.0 / static_cast<double>(frames);
}
BENCHMARK(BM_OneTextChanged)->Arg(100)->Arg(1000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
