/*
 * Turns JsonValue trees into pure ASCII JSON text and parses such text back into trees. Encoding
 * is a recursive walk by Writer, which appends to one string and, when a step fails, collects the
 * path to the bad value on the way out. Decoding feeds RapidJSON's events to DecodeHandler, which
 * keeps unfinished containers on its own stack and types each number by its spelling, so the way
 * Writer spells a number decides the type it comes back as. CanEncode checks a value without
 * producing text. Encoding, decoding and checking share one nesting limit.
 */
#include "core/savedata/JsonSerializer.h"

#include "engine/base/Utf8.h"

#include <fmt/format.h>

// RapidJSON 1.1's stack computes "null + size" before its first allocation; clang's sanitizer
// reports that harmless arithmetic, so its check is turned off for RapidJSON's functions only.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace TSCore::SaveData {

namespace {

using engine::IsValidUtf8;

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr int64_t EXACT_INTEGER_LIMIT = 1000000000000000LL;  // 1e15: below it 15 digits are exact

// One instance serves one call: WriteValue or WriteObject fills the buffer, then the caller takes
// the text on success or calls FinishError on failure. After a false return m_out holds
// half-written text that must be dropped.
class Writer {
public:
    Writer(bool pretty, std::string* error) : m_pretty(pretty), m_error(error) {
        m_out.reserve(JsonSerializer::BUILDER_CAPACITY);
    }

    // Moves the buffer out, so it is meant to be called once, after a successful write.
    std::string Take() { return std::move(m_out); }

    // depth is the number of containers already open around this value; WriteObject and WriteArray
    // compare it with MAX_DEPTH before opening another.
    bool WriteValue(const JsonValue& value, int depth) {
        switch (value.type()) {
            case JsonValue::Type::Null:
                m_out += "null";
                return true;
            case JsonValue::Type::Bool:
                m_out += value.AsBool() ? "true" : "false";
                return true;
            case JsonValue::Type::Int:
                WriteInteger(value.AsInt());
                return true;
            case JsonValue::Type::Long: {
                const int64_t v = value.AsLong();
                // Larger magnitudes go through a double and keep 15 significant digits:
                // 1234567890123456789 is written as 1.23456789012346E+18.
                if (v > -EXACT_INTEGER_LIMIT && v < EXACT_INTEGER_LIMIT) {
                    WriteInteger(v);
                    return true;
                }
                return WriteDouble(static_cast<double>(v));
            }
            case JsonValue::Type::Float:
                // The digits are those of the widened value, so 0.1f is written as
                // 0.100000001490116.
                return WriteDouble(static_cast<double>(value.AsFloat()));
            case JsonValue::Type::Double:
                // This case asks for the range check at the end of WriteDouble; a Float needs
                // none, as its value came from a 32-bit float.
                return WriteDouble(value.AsDouble(), true);
            case JsonValue::Type::String:
                return WriteString(value.AsString());
            case JsonValue::Type::Object:
                return WriteObject(value.AsObject(), depth);
            case JsonValue::Type::Array:
                return WriteArray(value.AsArray(), depth);
        }
        return Fail("a value of unknown kind");
    }

    // The compact form follows the object's own iteration order, while the pretty form sorts by
    // key, so its text does not depend on that order. Pretty output indents three spaces per
    // level: at depth 1 the members get 3 * 1 + 3 = 6 spaces and the closing brace gets 3.
    bool WriteObject(const JsonObject& object, int depth) {
        if (depth >= JsonSerializer::MAX_DEPTH) return TooDeep();
        m_out += '{';
        if (m_pretty) {
            m_out += '\n';
            // Sorting pointers leaves the const object as it is and copies no keys or values.
            std::vector<const JsonObject::Member*> sorted;
            sorted.reserve(object.size());
            for (const auto& member : object) sorted.push_back(&member);
            std::sort(sorted.begin(), sorted.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
            for (size_t i = 0; i < sorted.size(); ++i) {
                if (i > 0) m_out += ",\n";
                m_out.append(static_cast<size_t>(3 * depth + 3), ' ');
                // A bad key is reported under its own name, just like a bad value, so the error
                // path shows which member to look at.
                if (!WriteString(sorted[i]->first)) return InMember(sorted[i]->first);
                m_out += ": ";
                if (!WriteValue(sorted[i]->second, depth + 1)) return InMember(sorted[i]->first);
            }
            m_out += '\n';
            m_out.append(static_cast<size_t>(3 * depth), ' ');
        } else {
            bool first = true;
            for (const auto& [key, value] : object) {
                if (!first) m_out += ", ";
                first = false;
                if (!WriteString(key)) return InMember(key);
                m_out += ':';
                if (!WriteValue(value, depth + 1)) return InMember(key);
            }
        }
        m_out += '}';
        return true;
    }

private:
    // Elements stay on one line even in pretty mode; line breaks inside an array come only from
    // objects in it.
    bool WriteArray(const JsonArray& array, int depth) {
        if (depth >= JsonSerializer::MAX_DEPTH) return TooDeep();
        m_out += '[';
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0) m_out += ", ";
            if (!WriteValue(array[i], depth + 1)) return InElement(i);
        }
        m_out += ']';
        return true;
    }

    void WriteInteger(int64_t v) {
        // The longest int64_t text is a sign and 19 digits, so 24 bytes always suffice and the
        // result needs no error check.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        m_out.append(buffer, result.ptr);
    }

    // At most 15 significant digits; fixed notation for magnitudes in [1e-4, 1e15) and an exponent
    // ("E", sign, two or more digits) outside it. Whole values carry no decimal point.
    // A 64-bit value (keepDouble) that the text with "." would take beyond a float's range, up or
    // down, is written with an exponent and no "." instead ("15E+299"), so it reads back as a
    // 64-bit float rather than failing or becoming zero.
    bool WriteDouble(double v, bool keepDouble = false) {
        // Must come first: NaN and infinity have no JSON spelling, and the digit extraction below
        // relies on the d.ddde±XX layout.
        if (!std::isfinite(v)) return Fail(fmt::format("the number {} cannot be written as JSON", v));
        // Whole values take the integer path, so 3.0 is written as 3 and reads back as a 32-bit
        // integer. The size test also keeps the cast to int64_t within range.
        if (v == std::trunc(v) && std::fabs(v) < static_cast<double>(EXACT_INTEGER_LIMIT)) {
            WriteInteger(static_cast<int64_t>(v));  // -0 is written as 0
            return true;
        }
        // d.dddddddddddddde±XX, rounded to 15 significant digits; its exponent is the one after rounding.
        char buffer[32];
        // For -0.00012345 the buffer holds -1.23450000000000e-04. The sign is noted and skipped,
        // fifteen digits are gathered without the point, the exponent becomes -4, and dropping
        // trailing zeros leaves count = 5. The fixed branch then writes the sign, "0.", three
        // zeros and 12345.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 14);
        const char* p = buffer;
        const bool negative = *p == '-';
        if (negative) ++p;
        char digits[15];
        digits[0] = *p++;
        ++p;  // '.'
        std::copy(p, p + 14, digits + 1);
        p += 14;
        ++p;  // 'e'
        const bool negativeExponent = *p++ == '-';
        int exponent = 0;
        std::from_chars(p, result.ptr, exponent);
        if (negativeExponent) exponent = -exponent;
        // At least one digit always stays. It is not zero, because zero itself took the
        // whole-number path above.
        size_t count = 15;
        while (count > 1 && digits[count - 1] == '0') --count;

        if (negative) m_out += '-';
        // Tested on the rounded exponent: 999999999999999.9 has rounded up to 1.00000000000000e+15
        // by now, so it is written as 1.0E+15.
        if (exponent > -5 && exponent < 15) {
            if (exponent >= 0) {
                const size_t integerDigits = static_cast<size_t>(exponent) + 1;
                // A value with a fraction can still round to a whole one: 100000000000000.1 leaves
                // one digit for 15 integer places, so 14 zeros are appended.
                if (count <= integerDigits) {
                    m_out.append(digits, count);
                    m_out.append(integerDigits - count, '0');
                } else {
                    m_out.append(digits, integerDigits);
                    m_out += '.';
                    m_out.append(digits + integerDigits, count - integerDigits);
                }
            } else {
                m_out += "0.";
                m_out.append(static_cast<size_t>(-exponent - 1), '0');
                m_out.append(digits, count);
            }
        } else {
            const size_t start = m_out.size();
            m_out += digits[0];
            m_out += '.';
            if (count > 1)
                m_out.append(digits + 1, count - 1);
            else
                m_out += '0';  // older readers take "1E+15" for a broken whole number
            WriteExponent(exponent);
            // The decoder reads any text with a point as a 32-bit float. For 1.25e-60 the first
            // attempt, 1.25E-60, does not fit one, so it is cut off and replaced by the bare
            // digits 125 with the exponent lowered by count - 1 = 2, giving 125E-62.
            if (keepDouble && !ReadsAsFloat(std::string_view(m_out).substr(start))) {
                m_out.resize(start);
                m_out.append(digits, count);
                WriteExponent(exponent - static_cast<int>(count - 1));
            }
        }
        return true;
    }

    // Pads to two digits: -5 gives E-05, 300 gives E+300.
    void WriteExponent(int exponent) {
        m_out += 'E';
        m_out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) m_out += '0';
        WriteInteger(magnitude);
    }

    // Makes the same from_chars call as TypeNumber, so writer and reader agree on what fits a
    // float; the two must change together.
    static bool ReadsAsFloat(std::string_view text) {
        float f = 0;
        return std::from_chars(text.data(), text.data() + text.size(), f).ec == std::errc();
    }

    // Copies runs of plain printable ASCII in one append and flushes the pending run when a
    // character needs an escape. Everything outside 32 to 126 is escaped, so the output does not
    // depend on how a reader treats non-ASCII bytes. Invalid UTF-8 fails the whole write instead
    // of being replaced.
    bool WriteString(std::string_view text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t n = text.size();
        m_out += '"';
        size_t runStart = 0;
        for (size_t i = 0; i < n;) {
            const unsigned c = p[i];
            if (c >= 32 && c <= 126 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            m_out.append(text.data() + runStart, i - runStart);
            if (c < 0x80) {
                switch (c) {
                    case '"':
                        m_out += "\\\"";
                        break;
                    case '\\':
                        m_out += "\\\\";
                        break;
                    case '\b':
                        m_out += "\\b";
                        break;
                    case '\f':
                        m_out += "\\f";
                        break;
                    case '\n':
                        m_out += "\\n";
                        break;
                    case '\r':
                        m_out += "\\r";
                        break;
                    case '\t':
                        m_out += "\\t";
                        break;
                    default:
                        WriteCodeUnit(c);
                        break;
                }
                ++i;
            } else {
                size_t length = 0;
                const int32_t cp = engine::DecodeUtf8(text, i, length);
                if (cp < 0) return Fail(fmt::format("a string is not valid UTF-8 (at byte {})", i));
                if (cp >= 0x10000) {
                    // JSON escapes are 16 bits wide, so larger code points need a surrogate pair.
                    // For U+1F600, v is 0xF600: the first unit is 0xD800 + 0x3D = 0xD83D and the
                    // second 0xDC00 + 0x200 = 0xDE00.
                    const auto v = static_cast<unsigned>(cp - 0x10000);
                    WriteCodeUnit(0xD800 + (v >> 10));
                    WriteCodeUnit(0xDC00 + (v & 0x3FF));
                } else {
                    WriteCodeUnit(static_cast<unsigned>(cp));
                }
                i += length;
            }
            // The next run starts after the character just escaped, so its raw bytes are not
            // copied as well.
            runStart = i;
        }
        m_out.append(text.data() + runStart, n - runStart);
        m_out += '"';
        return true;
    }

    void WriteCodeUnit(unsigned unit) {
        char escape[6] = {'\\',
                          'u',
                          HEX_DIGITS[(unit >> 12) & 0xF],
                          HEX_DIGITS[(unit >> 8) & 0xF],
                          HEX_DIGITS[(unit >> 4) & 0xF],
                          HEX_DIGITS[unit & 0xF]};
        m_out.append(escape, sizeof escape);
    }

    bool TooDeep() {
        return Fail(fmt::format("the value is nested deeper than {} levels", JsonSerializer::MAX_DEPTH));
    }

    // Answers false so that a failing step can return the call directly. The reason is dropped
    // when the caller passed no error string.
    bool Fail(std::string reason) {
        if (m_error) *m_error = std::move(reason);
        return false;
    }

    // A failure inside a container names where it happened, outermost first:
    // key "a" > [2]: the number nan cannot be written as JSON
    bool InMember(std::string_view key) { return Within(fmt::format("\"{}\"", engine::PrintableUtf8(key))); }
    bool InElement(size_t index) { return Within(fmt::format("[{}]", index)); }
    // Called while the recursion unwinds, so the deepest step is stored first and FinishError has
    // to walk the list backwards.
    bool Within(std::string step) {
        if (m_error) m_steps.push_back(std::move(step));
        return false;
    }

public:
    // The reason of a failure, with the place it happened when that was inside a container.
    void FinishError() {
        if (!m_error || m_steps.empty()) return;
        // Limits the path to its outermost steps. With ten steps, m_steps[9] down to m_steps[2]
        // are printed and the two innermost are replaced by an ellipsis.
        constexpr size_t SHOWN = 8;
        std::string path;
        for (size_t i = 0; i < m_steps.size() && i < SHOWN; ++i) {
            if (i > 0) path += " > ";
            path += m_steps[m_steps.size() - 1 - i];
        }
        if (m_steps.size() > SHOWN) path += " > ...";
        *m_error = fmt::format("key {}: {}", path, *m_error);
    }

private:
    std::string m_out;
    std::vector<std::string> m_steps;  // where a failure happened, innermost first
    bool m_pretty;
    // May be null; a failure then shows only in the return value, and no path is collected.
    std::string* m_error;
};

// Whether a number text that does not fit a float (32 or 64 bits) lies below its range rather than
// above it: the decimal order of its first significant digit plus its exponent.
bool BelowFloatRange(std::string_view text) {
    // In 0.0012e-50 the two zeros after the point and the digit 1 bring order to -3, and -3 - 50
    // is negative, so the number is too small. In 123.4e40 the digits 2 and 3 raise order to 2,
    // and 2 + 40 is positive, so it is too large.
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long order = 0;
    bool fraction = false, significant = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
        } else if (!significant) {
            if (fraction) --order;
            if (text[i] != '0') significant = true;
        } else if (!fraction) {
            ++order;
        }
    }
    // With zeros alone there is no first significant digit, and the value counts as zero whatever
    // the exponent says.
    if (!significant) return true;
    long exponent = 0;
    bool negative = false;
    if (i < text.size()) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The cap keeps exponent * 10 from overflowing a 32-bit long, however many exponent digits the
    // text has.
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
    return order + (negative ? -exponent : exponent) < 0;
}

// Succeeds only when the number fills the whole text and fits T; from_chars alone would accept
// "12x" and stop at the x.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Types a number by its text: "." makes a 32-bit float; otherwise an exponent makes a 64-bit float
// (what other writers give for 1e-45 or 1E+15); otherwise up to 9 characters a 32-bit integer, 10
// or 11 a 64-bit integer narrowed to 32 bits when it fits, 12 or more a 64-bit integer.
std::optional<JsonValue> TypeNumber(std::string_view text, std::string& reason) {
    // One pass: the text holds only digits, signs, ".", "e" and "E".
    bool point = false, exponent = false;
    for (const char c : text) {
        point |= c == '.';
        // Setting bit 0x20 turns 'E' (0x45) into 'e' (0x65), so one comparison covers both.
        exponent |= (c | 0x20) == 'e';
    }
    // The point is tested before the exponent, so 1.5E+3 becomes a 32-bit float while 15E+2
    // becomes a 64-bit one. WriteDouble depends on this order when it leaves the point out.
    if (point) {
        float f = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), f);
        if (result.ptr == text.data() + text.size()) {
            if (result.ec == std::errc()) return JsonValue(f);
            if (result.ec == std::errc::result_out_of_range) {
                // Too small to tell from zero is zero; too large has no float.
                if (BelowFloatRange(text)) return JsonValue(text.front() == '-' ? -0.0f : 0.0f);
                reason = fmt::format("the number {} is beyond the range of a 32-bit float", text);
                return std::nullopt;
            }
        }
        reason = fmt::format("the number {} is not a valid float", text);
        return std::nullopt;
    }
    if (exponent) {
        double d = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), d);
        if (result.ptr == text.data() + text.size()) {
            if (result.ec == std::errc()) return JsonValue(d);
            if (result.ec == std::errc::result_out_of_range) {
                if (BelowFloatRange(text)) return JsonValue(text.front() == '-' ? -0.0 : 0.0);
                reason =
                    fmt::format("the number {} is beyond the range of a 64-bit float", text.substr(0, 40));
                return std::nullopt;
            }
        }
        reason = fmt::format("the number {} is not a valid 64-bit float", text.substr(0, 40));
        return std::nullopt;
    }
    // Nine characters reach at most 999999999, which always fits 32 bits.
    if (text.size() <= 9) {
        int32_t i = 0;
        if (ParseWhole(text, i)) return JsonValue(i);
    } else {
        int64_t l = 0;
        if (ParseWhole(text, l)) {
            // The length includes the sign. 2147483647 is narrowed and 2147483648 stays 64-bit; so
            // does -2147483648, because the lower bound stops one short of the smallest int32_t.
            if (text.size() <= 11 && l >= -2147483647 && l <= 2147483647)
                return JsonValue(static_cast<int32_t>(l));
            return JsonValue(l);
        }
    }
    reason = fmt::format("the number {} is not a valid {}-bit integer", text.substr(0, 40),
                         text.size() <= 9 ? 32 : 64);
    return std::nullopt;
}

// Builds values from the reader's events; containers under construction are kept on an explicit
// stack, so nesting costs no call depth here either.
class DecodeHandler {
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    bool Null() { return Add(JsonValue()); }
    bool Bool(bool b) { return Add(JsonValue(b)); }
    // Numbers always come as text (RawNumber); these never fire with the flags used.
    bool Int(int) { return Fail("unexpected number event"); }
    bool Uint(unsigned) { return Fail("unexpected number event"); }
    bool Int64(int64_t) { return Fail("unexpected number event"); }
    bool Uint64(uint64_t) { return Fail("unexpected number event"); }
    bool Double(double) { return Fail("unexpected number event"); }

    // When TypeNumber refuses the text it has already put its reason in m_reason; the false answer
    // stops the parse, and Decode reports that reason.
    bool RawNumber(const Ch* text, SizeType length, bool) {
        std::optional<JsonValue> number = TypeNumber(std::string_view(text, length), m_reason);
        return number && Add(std::move(*number));
    }

    // The reader copies string bytes as they are; checking the result here also catches what its
    // escapes made (RapidJSON turns a lone low surrogate escape into an encoded surrogate).
    bool String(const Ch* text, SizeType length, bool) {
        std::string_view s(text, length);
        if (!IsValidUtf8(s)) return Fail("a string is not valid UTF-8 or holds an unpaired surrogate");
        return Add(JsonValue(std::string(s)));
    }

    bool Key(const Ch* text, SizeType length, bool) {
        std::string_view s(text, length);
        if (!IsValidUtf8(s)) return Fail("a member name is not valid UTF-8 or holds an unpaired surrogate");
        // The name waits in the innermost frame until its value is complete; Add then joins the
        // two. A nested container has a frame of its own, so it cannot overwrite a waiting name.
        m_frames.back().key.assign(s);
        return true;
    }

    bool StartObject() { return Open(JsonValue(), true); }
    bool EndObject(SizeType) { return Close(); }
    bool StartArray() { return Open(JsonValue(JsonArray()), false); }
    bool EndArray(SizeType) { return Close(); }

    JsonValue& Root() { return m_root; }
    const std::string& Reason() const { return m_reason; }

private:
    // One container still being read. isObject decides which fields are in use: key and members
    // for an object, container for an array.
    struct Frame {
        JsonValue container;  // an array being filled, or null for an object
        std::string key;
        std::vector<JsonObject::Member> members;  // an object's members, indexed once at its end
        bool isObject = false;
    };

    bool Open(JsonValue container, bool isObject) {
        // The number of open frames is the depth, so this refuses the same nesting that Writer
        // refuses, and text written at the limit can be read back.
        if (m_frames.size() >= static_cast<size_t>(JsonSerializer::MAX_DEPTH))
            return Fail(fmt::format("nested deeper than {} levels", JsonSerializer::MAX_DEPTH));
        m_frames.push_back(Frame{std::move(container), {}, {}, isObject});
        return true;
    }

    bool Close() {
        Frame& top = m_frames.back();
        // The value is moved out before pop_back, because top refers to the frame that is about to
        // go. Add then sees the parent on top, or no frame at all when this was the outermost
        // container.
        JsonValue done = top.isObject ? JsonValue(JsonObject::FromMembers(std::move(top.members)))
                                      : std::move(top.container);
        m_frames.pop_back();
        return Add(std::move(done));
    }

    // Puts a finished value where it belongs: it becomes the root when no container is open, and
    // otherwise goes into the innermost one. Scalars and closed containers both come through here.
    bool Add(JsonValue value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame& top = m_frames.back();
        if (top.isObject) {
            top.members.emplace_back(std::move(top.key), std::move(value));
            // A moved-from string has an unspecified value, so it is emptied before the frame is
            // used for the next member.
            top.key.clear();
        } else {
            top.container.AsArray().push_back(std::move(value));
        }
        return true;
    }

    // The false answer makes RapidJSON stop with its termination code, which tells Decode to use
    // this reason instead of the library's message.
    bool Fail(std::string reason) {
        m_reason = std::move(reason);
        return false;
    }

    std::vector<Frame> m_frames;
    JsonValue m_root;
    std::string m_reason;
};

}  // namespace

// The caller gets complete text or nothing: on failure the half-built text goes away with the
// writer, after FinishError has added the path to the reason.
std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& value, bool isPretty,
                                                      std::string* error) {
    Writer writer(isPretty, error);
    if (!writer.WriteValue(value, 0)) {
        writer.FinishError();
        return std::nullopt;
    }
    return writer.Take();
}

// Writes a table without wrapping it in a JsonValue first. The object starts at depth 0, just as
// it would through the other overload.
std::optional<std::string> JsonSerializer::JsonEncode(const JsonObject& object, bool isPretty,
                                                      std::string* error) {
    Writer writer(isPretty, error);
    if (!writer.WriteObject(object, 0)) {
        writer.FinishError();
        return std::nullopt;
    }
    return writer.Take();
}

namespace {
// Applies the conditions under which Writer fails (a number that is not finite, invalid UTF-8, too
// much nesting) without building text, so a new failure in Writer needs a matching test here. It
// stops at the first problem and, unlike Writer, gives no path to it.
bool CheckWritable(const JsonValue& value, int depth, std::string* error) {
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    switch (value.type()) {
        case JsonValue::Type::Float:
        case JsonValue::Type::Double:
            if (!std::isfinite(value.NumberAsDouble()))
                return fail(fmt::format("the number {} cannot be written as JSON", value.NumberAsDouble()));
            return true;
        case JsonValue::Type::String:
            if (!IsValidUtf8(value.AsString())) return fail("the text is not valid UTF-8");
            return true;
        case JsonValue::Type::Object:
        case JsonValue::Type::Array:
            // Same comparison as in WriteObject and WriteArray; it also bounds this function's own
            // recursion.
            if (depth >= JsonSerializer::MAX_DEPTH)
                return fail(
                    fmt::format("the value is nested deeper than {} levels", JsonSerializer::MAX_DEPTH));
            if (value.IsArray()) {
                for (const JsonValue& element : value.AsArray())
                    if (!CheckWritable(element, depth + 1, error)) return false;
                return true;
            }
            for (const auto& [key, member] : value.AsObject()) {
                if (!IsValidUtf8(key)) return fail("a member name is not valid UTF-8");
                if (!CheckWritable(member, depth + 1, error)) return false;
            }
            return true;
        // Null, booleans and integers of either width always have a JSON spelling.
        default:
            return true;
    }
}
}  // namespace

// Starts at depth 0, so the value is measured as a document of its own and not as a member of some
// table.
bool JsonSerializer::CanEncode(const JsonValue& value, std::string* error) {
    return CheckWritable(value, 0, error);
}

namespace {
// Shared by both entry points; the flags and the stream type decide whether strings are unescaped
// in a separate buffer or in the text itself. An error is either a reason from DecodeHandler,
// recognised by the termination code, or RapidJSON's own message for a syntax error. Both get the
// offset added.
template <unsigned FLAGS, class Stream>
std::optional<JsonValue> Decode(Stream& stream, std::string* error) {
    DecodeHandler handler;
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<FLAGS>(stream, handler);
    if (result.IsError()) {
        if (error) {
            if (result.Code() == rapidjson::kParseErrorTermination && !handler.Reason().empty()) {
                *error = fmt::format("{} (at offset {})", handler.Reason(), result.Offset());
            } else {
                // RapidJSON's messages are sentences such as "Invalid value."; dropping the full
                // stop and the capital lets the text follow a prefix like "not JSON: ".
                std::string message = rapidjson::GetParseError_En(result.Code());
                if (!message.empty() && message.back() == '.') message.pop_back();
                if (!message.empty())
                    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
                *error = fmt::format("{} (at offset {})", message, result.Offset());
            }
        }
        return std::nullopt;
    }
    // The handler ends with this call, so its tree is moved out, not copied.
    return std::move(handler.Root());
}

// Iterative: the reader's own nesting lives on the heap. UTF-8 is checked by the handler.
constexpr unsigned DECODE_FLAGS = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag |
                                  rapidjson::kParseIterativeFlag;
}  // namespace

// Leaves the text untouched and needs no closing zero, since the stream knows its length. Reading
// stops once the outermost object or array closes, so "{} x" gives an empty object and no error.
std::optional<JsonValue> JsonSerializer::JsonDecode(std::string_view text, std::string* error) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    return Decode<DECODE_FLAGS>(stream, error);
}

std::optional<JsonValue> JsonSerializer::JsonDecodeInPlace(std::span<char> text, std::string* error) {
    // The empty test has to come first, as back() needs at least one byte. The copying path leaves
    // out the last byte, which is taken to be the terminator, so callers must append one, as
    // BucketRecord::Decode does.
    if (text.empty() || text.back() != '\0' ||
        std::find(text.begin(), text.end() - 1, '\0') != text.end() - 1) {
        // The reader stops at the first zero byte; text holding one elsewhere goes the copying way.
        return JsonDecode(std::string_view(text.data(), text.empty() ? 0 : text.size() - 1), error);
    }
    // This stream carries no length and finds the end by the zero byte, which is why the check
    // above is needed. Unescaped strings are written over the text, so the caller must not use the
    // buffer's contents afterwards. The returned tree does not point into it, because the handler
    // copies each string.
    rapidjson::InsituStringStream stream(text.data());
    return Decode<DECODE_FLAGS | rapidjson::kParseInsituFlag>(stream, error);
}

}  // namespace TSCore::SaveData
