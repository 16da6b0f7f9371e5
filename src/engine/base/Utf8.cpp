/*
 * Decodes UTF-8 one sequence at a time and builds validation and log escaping on that decoder.
 * Both callers advance by the length it hands back; on a failure the validator gives up, while the
 * printer escapes one byte and tries again at the next.
 */
#include "engine/base/Utf8.h"

namespace engine {

// Needs at < text.size(), as the first byte is read unchecked. Use length only after a
// non-negative result, because a bad lead byte leaves it untouched.
int32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const size_t available = text.size() - at;
    const unsigned c = p[0];
    if (c < 0x80) {
        length = 1;
        return static_cast<int32_t>(c);
    }
    // Range for the next continuation byte. The lead byte can narrow it for the second byte only;
    // the loop then restores the full range.
    unsigned lo = 0x80, hi = 0xBF;
    int32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = static_cast<int32_t>(c & 0x1F);
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = static_cast<int32_t>(c & 0x0F);
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = static_cast<int32_t>(c & 0x07);
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return -1;
    }
    if (available < length) return -1;
    for (size_t i = 1; i < length; ++i) {
        const unsigned b = p[i];
        if (b < lo || b > hi) return -1;
        lo = 0x80;
        hi = 0xBF;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | static_cast<int32_t>(b & 0x3F);
    }
    return cp;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        if (DecodeUtf8(text, i, length) < 0) return false;
        i += length;
    }
    return true;
}

std::string PrintableUtf8(std::string_view text, size_t limit) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        size_t length = 0;
        const int32_t code = DecodeUtf8(text, i, length);
        // The failure value -1 is also below 0x20, so malformed bytes land here too.
        if (code < 0x20 || code == 0x7F) {
            const auto byte = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace engine
