#include "engine/overlay/ImmediateOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// The vertices and indices go to the back end as ImGui lays them out.
static_assert(sizeof(ImDrawVert) == sizeof(OverlayVertex));
static_assert(offsetof(ImDrawVert, pos) == offsetof(OverlayVertex, x));
static_assert(offsetof(ImDrawVert, uv) == offsetof(OverlayVertex, u));
static_assert(offsetof(ImDrawVert, col) == offsetof(OverlayVertex, color));
static_assert(sizeof(ImDrawIdx) == sizeof(uint16_t));

// The atlas is drawn at many sizes (70-pixel titles, 24-pixel labels): baked large, scaled down.
constexpr float ATLAS_FONT_PIXELS = 64.0f;
constexpr size_t MAX_FONT_BYTES = size_t{32} << 20;
constexpr const char* FONT_FILES[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
// The font atlas's texture id in ImGui's draw commands; anything else draws untextured.
const ImTextureID FONT_TEXTURE = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1));
constexpr ImGuiWindowFlags CANVAS_FLAGS =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse;

struct State {
    ImGuiContext* context = nullptr;
    std::string fontData;  // the atlas's font keeps pointing into it
    std::unique_ptr<Texture2D> atlas;
    bool installed = false;
    bool hooked = false;
    bool inPass = false;
    ImGuiWindow* canvas = nullptr;
    int canvasDepth = 0;  // ImGui's window stack with the canvas open (its own window lies below)
    int controls = 0;
    std::vector<Rect> areas;            // this pass
    std::vector<Rect> lastAreas;        // the last finished pass
    std::vector<PointerEvent> pending;  // claimed events not given to ImGui yet
    bool gesture = false;               // a claimed press is down
    bool upFrameNeeded = false;         // a lost gesture was cancelled: the next press waits a frame
    // Scratch for the back end, kept so a steady overlay allocates nothing per frame.
    std::vector<OverlayVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<OverlayCommand> commands;
};

// Never destroyed: the atlas texture must not outlive the object table at exit.
State& S() {
    static State* s = new State();
    return *s;
}

Vector2 TopDown(const Vector2& p) {
    return {p.x, static_cast<float>(RenderWorld::height()) - p.y};
}

// A press whose release never came (the source lost it) ends without a click. ImGui must then see
// the button up for one frame before the next press counts as one.
void CancelGesture() {
    State& s = S();
    s.gesture = false;
    s.upFrameNeeded = true;
    if (!s.context || s.inPass) return;
    ImGui::SetCurrentContext(s.context);
    ImGui::GetIO().MouseDown[0] = false;
    ImGui::ClearActiveID();
}

bool Claim(const PointerEvent& press) {
    State& s = S();
    if (!s.installed || press.pointerId != 0) return false;
    // Still down, with no release on its way: the release was lost.
    const bool releaseQueued = std::any_of(s.pending.begin(), s.pending.end(), [](const PointerEvent& e) {
        return e.type == PointerEventType::Up;
    });
    if (s.gesture && !releaseQueued) {
        s.pending.clear();
        CancelGesture();
    }
    const Vector2 p = TopDown(press.position);
    for (const Rect& r : s.lastAreas)
        if (r.Contains(p, true)) return true;
    return false;
}

void LoadFont(ImGuiIO& io) {
    State& s = S();
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.FontDataOwnedByAtlas = false;
    std::string reason = "no Liberation Sans is installed";
    for (const char* file : FONT_FILES) {
        std::string why;
        if (CheckedFiles::Read(file, s.fontData, why, MAX_FONT_BYTES) != CheckedFiles::ReadOutcome::Read)
            continue;
        io.Fonts->Clear();
        io.Fonts->AddFontFromMemoryTTF(s.fontData.data(), static_cast<int>(s.fontData.size()),
                                       ATLAS_FONT_PIXELS, &config);
        if (io.Fonts->Build()) return;
        reason = fmt::format("{} is not a font ImGui can read", file);
    }
    Debug::LogWarning(fmt::format("The overlay writes in ImGui's own font: {}.", reason));
    io.Fonts->Clear();
    s.fontData.clear();
    ImFontConfig fallback;
    fallback.SizePixels = 26.0f;
    io.Fonts->AddFontDefault(&fallback);
    io.Fonts->Build();
}

void MakeContext() {
    State& s = S();
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No files: the overlay keeps no layout between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Draw lists may pass 65,536 vertices (a long text in a small font): they come in runs.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    LoadFont(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Rows as ImGui's coordinates have them (top first): only the overlay samples this texture.
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    s.atlas = std::make_unique<Texture2D>(width, height, std::move(rgba));
    s.atlas->name = "Overlay font";
    io.Fonts->SetTexID(FONT_TEXTURE);
    io.Fonts->ClearTexData();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    style.WindowRounding = 0;
}

// Hands ImGui the claimed pointer: moves up to and including the next press or release, the rest
// waits for the next frame. Without a claimed press the pointer is nowhere over the overlay.
void FeedPointer(ImGuiIO& io) {
    State& s = S();
    for (const PointerEvent& e : Input::claimedEvents())
        if (e.pointerId == 0) s.pending.push_back(e);
    bool released = false;
    size_t used = 0;
    while (used < s.pending.size()) {
        const PointerEvent& e = s.pending[used++];
        const Vector2 p = TopDown(e.position);
        io.MousePos = ImVec2(p.x, p.y);
        if (e.type == PointerEventType::Down) {
            if (s.gesture) CancelGesture();  // a press with no release before it
            if (s.upFrameNeeded) {
                --used;  // given next frame, after ImGui has seen the button up
                break;
            }
            io.MouseDown[0] = s.gesture = true;
            break;
        }
        if (e.type == PointerEventType::Up) {
            io.MouseDown[0] = s.gesture = false;
            released = true;
            break;
        }
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(used));
    s.upFrameNeeded = false;
    if (!s.gesture && !released) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

void BeginPass() {
    State& s = S();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    const auto width = static_cast<float>(RenderWorld::width());
    const auto height = static_cast<float>(RenderWorld::height());
    // A minimised window leaves a target of one pixel: ImGui is told there is no display, so the
    // windows of OnGUI code keep their places and sizes instead of being squeezed into that pixel.
    io.DisplaySize = width <= 1 || height <= 1 ? ImVec2(0, 0) : ImVec2(width, height);
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    FeedPointer(io);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("##gui", nullptr, CANVAS_FLAGS);
    s.canvas = ImGui::GetCurrentWindow();
    s.canvasDepth = s.context->CurrentWindowStack.Size;
    s.controls = 0;
    s.areas.clear();
    s.inPass = true;
}

void Draw(RenderBackend& backend) {
    State& s = S();
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    const uint32_t atlas = RenderWorld::TextureHandle(s.atlas.get());
    const float width = data->DisplaySize.x, height = data->DisplaySize.y;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        s.indices.assign(list->IdxBuffer.Data, list->IdxBuffer.Data + list->IdxBuffer.Size);
        // A list of more vertices than 16-bit indices reach comes in runs, each with indices
        // counted from its own first vertex: each run is drawn on its own.
        const int count = list->CmdBuffer.Size;
        for (int first = 0, next = 0; first < count; first = next) {
            const unsigned int offset = list->CmdBuffer[first].VtxOffset;
            while (next < count && list->CmdBuffer[next].VtxOffset == offset) ++next;
            const auto total = static_cast<unsigned int>(list->VtxBuffer.Size);
            const unsigned int end = next < count && list->CmdBuffer[next].VtxOffset > offset
                                         ? list->CmdBuffer[next].VtxOffset
                                         : total;
            if (offset >= total) continue;
            s.vertices.resize(std::min(end, total) - offset);
            std::memcpy(static_cast<void*>(s.vertices.data()), list->VtxBuffer.Data + offset,
                        s.vertices.size() * sizeof(OverlayVertex));
            s.commands.clear();
            for (int i = first; i < next; ++i) {
                const ImDrawCmd& cmd = list->CmdBuffer[i];
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                const float x0 = std::clamp(cmd.ClipRect.x, 0.0f, width),
                            y0 = std::clamp(cmd.ClipRect.y, 0.0f, height);
                const float x1 = std::clamp(cmd.ClipRect.z, 0.0f, width),
                            y1 = std::clamp(cmd.ClipRect.w, 0.0f, height);
                if (x1 <= x0 || y1 <= y0) continue;
                OverlayCommand c;
                c.texture = cmd.TextureId == FONT_TEXTURE ? atlas : 0;
                // Scissor rectangles count from the bottom edge.
                c.clip = PixelRect{static_cast<int>(x0), static_cast<int>(height - y1),
                                   static_cast<int>(x1 - x0 + 0.5f), static_cast<int>(y1 - y0 + 0.5f)};
                c.firstIndex = cmd.IdxOffset;
                c.indexCount = cmd.ElemCount;
                s.commands.push_back(c);
            }
            if (!s.commands.empty()) backend.DrawOverlay(s.vertices, s.indices, s.commands);
        }
    }
}

// ImGui's account of what OnGUI code left pushed, on the console.
void LogRecovery(void*, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Debug::LogError(fmt::format("OnGUI: {}.", text));
}

void CloseWindows() {
    State& s = S();
    s.inPass = false;
    // Windows and styles left open by OnGUI code are closed here rather than failing ImGui's checks.
    ImGuiContext& g = *s.context;
    while (g.CurrentWindowStack.Size > s.canvasDepth) {
        ImGuiWindow* window = g.CurrentWindow;
        Debug::LogError(
            fmt::format("OnGUI left the ImGui window \"{}\" open (a Begin without its End); it was closed.",
                        window->Name));
        ImGui::ErrorCheckEndWindowRecover(LogRecovery);
        if (window->Flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    if (g.CurrentWindowStack.Size == s.canvasDepth) {
        ImGui::ErrorCheckEndWindowRecover(LogRecovery);
        ImGui::End();  // the canvas
    }
}

void EndPass() {
    State& s = S();
    CloseWindows();
    ImGui::Render();
    // Windows that OnGUI code opened with ImGui itself take the pointer too; ImGui's own fallback
    // window ("Debug") is not one, and is left inactive by Render when nothing was written to it.
    for (ImGuiWindow* window : s.context->Windows)
        if (window != s.canvas && window->Active && !window->Hidden && !window->IsFallbackWindow &&
            !(window->Flags & ImGuiWindowFlags_ChildWindow))
            s.areas.emplace_back(window->Pos.x, window->Pos.y, window->Size.x, window->Size.y);
    s.lastAreas.swap(s.areas);
    if (RenderBackend* backend = RenderWorld::backend()) Draw(*backend);
}

}  // namespace

void ImmediateOverlay::Install() {
    State& s = S();
    if (s.installed) return;
    if (!s.context) MakeContext();
    ImGui::SetCurrentContext(s.context);
    if (!s.hooked) {
        s.hooked = true;
        Runtime::Hook(FrameHook::GUIBegin).Subscribe([] {
            if (S().installed) BeginPass();
        });
        Runtime::Hook(FrameHook::GUIEnd).Subscribe([] {
            if (S().installed && S().inPass) EndPass();
        });
    }
    s.installed = true;
    Reset();
    Input::SetPointerClaim(Claim);
    Runtime::SetImmediateModeEnabled(true);
}

void ImmediateOverlay::Uninstall() {
    State& s = S();
    if (!s.installed) return;
    if (s.inPass) {
        // Asked from inside OnGUI: the frame is closed so the next Install starts clean.
        CloseWindows();
        ImGui::EndFrame();
    }
    Reset();
    s.installed = false;
    Input::SetPointerClaim(nullptr);
    Runtime::SetImmediateModeEnabled(false);
}

bool ImmediateOverlay::installed() {
    return S().installed;
}

void ImmediateOverlay::Reset() {
    State& s = S();
    s.lastAreas.clear();
    s.pending.clear();
    s.gesture = false;
    s.upFrameNeeded = false;
    if (s.context && !s.inPass) {
        ImGui::SetCurrentContext(s.context);
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[0] = false;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        // The press ImGui remembers ends without a click.
        ImGui::ClearActiveID();
    }
}

bool ImmediateOverlay::InPass() {
    return S().inPass;
}

const std::vector<Rect>& ImmediateOverlay::pointerAreas() {
    return S().lastAreas;
}

void ImmediateOverlay::AddPointerArea(const Rect& area) {
    S().areas.push_back(area);
}

int ImmediateOverlay::NextControl() {
    return S().controls++;
}

ImFont* ImmediateOverlay::font() {
    return S().context ? ImGui::GetFont() : nullptr;
}

}  // namespace engine
