/*
 * Draws boxes, labels and buttons at caller-given pixel rectangles, straight into the draw list of
 * ImGui's current window. Calls that name a font size build a style and go on to the overload
 * taking one, which checks the pass, orders the rectangle's edges, then paints fill before text.
 * Boxes and buttons also report their rectangle to ImmediateOverlay, which claims later presses by
 * the areas of the last finished pass and feeds them to ImGui, where a button reads them back.
 */
#include "engine/overlay/GUI.h"

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/base/Debug.h"
#include "engine/overlay/ImmediateOverlay.h"

namespace engine {

namespace {

// The flag is shared by all callers, so only the first misplaced call is logged, whichever element
// made it.
bool InPass(const char* what) {
    if (ImmediateOverlay::InPass()) return true;
    static bool told = false;
    if (!told) {
        told = true;
        Debug::LogError(
            fmt::format("{} was called outside OnGUI (or without the overlay); it draws nothing.", what));
    }
    return false;
}

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5, then 128.
ImU32 Packed(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color Scaled(const Color& c, float f) {
    return Color(std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a);
}

// A rectangle of negative width or height covers the same pixels as its flipped form.
ImRect Box(const Rect& r) {
    // Edges at 100 and 60 come out as 60 and 100, the order ImGui's hit and clip tests need.
    const float x0 = std::min(r.xMin(), r.xMax()), x1 = std::max(r.xMin(), r.xMax());
    const float y0 = std::min(r.yMin(), r.yMax()), y1 = std::max(r.yMin(), r.yMax());
    return ImRect(x0, y0, x1, y1);
}

float FontPixels(const GUIStyle& style) {
    return static_cast<float>(style.fontSize > 0 ? style.fontSize : GUIStyle::DEFAULT_FONT_SIZE);
}

void Fill(ImDrawList& draw, const ImRect& r, const Color& color) {
    if (color.a > 0) draw.AddRectFilled(r.Min, r.Max, Packed(color));
}

// One text call writes its glyphs with 16-bit indices from one base: past 16,384 glyphs they would
// wrap. Longer text is cut (at a character boundary), and said once.
constexpr size_t MAX_TEXT_BYTES = 16000;

std::string_view Drawable(std::string_view text) {
    if (text.size() <= MAX_TEXT_BYTES) return text;
    static bool told = false;
    if (!told) {
        told = true;
        Debug::LogWarning(
            fmt::format("GUI text of {} bytes was cut to its first {} bytes.", text.size(), MAX_TEXT_BYTES));
    }
    // A glyph takes at least one byte and four vertices, so 16,000 bytes need at most 64,000
    // indices' reach. Stepping back over continuation bytes drops a split character whole: one
    // starting at byte 15,999 moves the cut there.
    size_t cut = MAX_TEXT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

void Text(ImDrawList& draw, const ImRect& r, std::string_view whole, const GUIStyle& style) {
    const std::string_view text = Drawable(whole);
    if (text.empty()) return;
    ImFont* font = ImmediateOverlay::font();
    const float size = FontPixels(style);
    const float pad = std::max(style.padding, 0.0f);
    // ImGui reads a wrap width of 0 as no wrapping, so a rectangle narrower than its padding still
    // gets 1.
    const float wrap = style.wordWrap ? std::max(r.GetWidth() - 2 * pad, 1.0f) : 0.0f;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    // Relies on the enum's row-by-row order: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    const float x = column == 0   ? r.Min.x + pad
                    : column == 1 ? (r.Min.x + r.Max.x - extent.x) * 0.5f
                                  : r.Max.x - pad - extent.x;
    const float y = row == 0   ? r.Min.y + pad
                    : row == 1 ? (r.Min.y + r.Max.y - extent.y) * 0.5f
                               : r.Max.y - pad - extent.y;
    const ImVec4 clip(r.Min.x, r.Min.y, r.Max.x, r.Max.y);
    draw.AddText(font, size, ImVec2(x, y), Packed(style.textColor), begin, end, wrap, &clip);
}

// Looked up at each use, because OnGUI code may have opened its own ImGui window; valid only
// inside the pass.
ImDrawList& Canvas() {
    return *ImGui::GetWindowDrawList();
}

}  // namespace

void GUI::Box(const Rect& position, std::string_view text, int fontSize) {
    Box(position, text, GUIStyle::box(fontSize));
}

void GUI::Box(const Rect& position, std::string_view text, const GUIStyle& style) {
    if (!InPass("GUI::Box")) return;
    // Qualified, since plain Box here means the member functions.
    const ImRect r = engine::Box(position);
    ImmediateOverlay::AddPointerArea(Rect::MinMaxRect(r.Min.x, r.Min.y, r.Max.x, r.Max.y));
    Fill(Canvas(), r, style.backgroundColor);
    Text(Canvas(), r, text, style);
}

void GUI::Label(const Rect& position, std::string_view text, int fontSize) {
    Label(position, text, GUIStyle::label(fontSize));
}

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    if (!InPass("GUI::Label")) return;
    const ImRect r = engine::Box(position);
    Fill(Canvas(), r, style.backgroundColor);
    Text(Canvas(), r, text, style);
}

bool GUI::Button(const Rect& position, std::string_view text, int fontSize) {
    return Button(position, text, GUIStyle::button(fontSize));
}

bool GUI::Button(const Rect& position, std::string_view text, const GUIStyle& style) {
    if (!InPass("GUI::Button")) return false;
    const ImRect r = engine::Box(position);
    ImmediateOverlay::AddPointerArea(Rect::MinMaxRect(r.Min.x, r.Min.y, r.Max.x, r.Max.y));
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The number is taken before the clipping test, so a button out of view still counts and later
    // ones keep their identity.
    const ImGuiID id = window->GetID(ImmediateOverlay::NextControl());
    bool hovered = false, held = false, pressed = false;
    if (ImGui::ItemAdd(r, id)) pressed = ImGui::ButtonBehavior(r, id, &hovered, &held);
    // A press dragged off the button is held but not hovered, and shows the plain fill.
    const Color fill = held && hovered ? Scaled(style.backgroundColor, 0.75f)
                       : hovered       ? Scaled(style.backgroundColor, 1.25f)
                                       : style.backgroundColor;
    Fill(Canvas(), r, fill);
    // A darker edge keeps buttons side by side apart.
    if (style.backgroundColor.a > 0)
        Canvas().AddRect(r.Min, r.Max, Packed(Scaled(style.backgroundColor, 0.6f)), 0.0f, 0, 2.0f);
    Text(Canvas(), r, text, style);
    return pressed;
}

}  // namespace engine
