/*
 * Turns content values into numbers, enum values, vectors, rotations, colours and rectangles, and
 * refuses a wrong kind, size or range with a message through ReadContext. The templates in the
 * header call the detail functions with types and limits filled in, while the vector-like readers
 * share ReadFloats. Those readers fill a local copy and assign it to the field only once
 * everything has passed, so a failed read leaves the field as it was. Failures travel up as the
 * false that context.Fail returns, and callers must stop at the first one.
 */
#include "engine/content/ContentIO.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {
bool ExpectedNumber(const ContentValue& value, ReadContext& context) {
    return context.Fail(fmt::format("expected a number, got {}", value.KindName()));
}

bool ReadFloat(const ContentValue& value, ReadContext& context, float& out) {
    double d = 0;
    if (!value.GetDouble(d)) return ExpectedNumber(value, context);
    // Written as a negated comparison so that a value that is not a number, for which every
    // comparison is false, is refused along with infinity. 1e39 is refused as well, being above
    // FLT_MAX (about 3.4e38).
    if (!(std::fabs(d) <= FLT_MAX)) return context.Fail(fmt::format("{} is out of range for a float", d));
    out = static_cast<float>(d);
    return true;
}

// Reads [a, b, …] of exactly `names.size()` numbers, or an object of the named members (missing
// ones keep their value).
template <size_t N>
bool ReadFloats(const ContentValue& value, ReadContext& context, const char* const (&names)[N],
                float* (&out)[N], size_t minListSize = N) {
    // Numbers go straight through the pointers in `out`, so a failure at the third one leaves the
    // first two written. Callers must pass pointers into a temporary, not into the field.
    if (value.IsList()) {
        if (value.size() < minListSize || value.size() > N) {
            std::string expected =
                minListSize == N ? fmt::format("{}", N) : fmt::format("{} or {}", minListSize, N);
            return context.Fail(fmt::format("expected a list of {} numbers, got {}", expected, value.size()));
        }
        // Runs to the size of the list, not to N: with a shorter list that minListSize allows, the
        // last parts keep what the caller put there.
        for (size_t i = 0; i < value.size(); ++i) {
            // Lives until the end of the iteration, so an error inside ReadFloat is reported for
            // this element.
            auto scope = context.Index(i);
            if (!ReadFloat(value[i], context, *out[i])) return false;
        }
        return true;
    }
    if (value.IsObject()) {
        // Goes through the members given, not the names expected. An empty object therefore
        // succeeds and changes nothing, and a misspelt name is an error instead of being passed
        // over.
        for (std::string_view key : value.Keys()) {
            size_t i = 0;
            while (i < N && key != names[i]) ++i;
            if (i == N) {
                std::string known;
                for (const char* name : names)
                    known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", name);
                return context.Fail(fmt::format("unknown member \"{}\" (expected {})", key, known));
            }
            auto scope = context.Field(key);
            if (!ReadFloat(value.Find(key), context, *out[i])) return false;
        }
        return true;
    }
    return context.Fail(
        fmt::format("expected a list of {} numbers or an object, got {}", N, value.KindName()));
}
}  // namespace

bool detail::ReadInteger(const ContentValue& value, ReadContext& context, int64_t min, int64_t max,
                         int64_t& out) {
    if (!value.IsNumber()) return ExpectedNumber(value, context);
    int64_t v = 0;
    // When no int64 can be had, the value is read again as a double just to choose the message:
    // 2.5 is not a whole number, while 1e30 is whole but out of range.
    if (!value.GetInt64(v)) {
        double d = 0;
        value.GetDouble(d);
        if (d == std::trunc(d)) return context.Fail(fmt::format("{} is out of range ({}..{})", d, min, max));
        return context.Fail(fmt::format("expected a whole number, got {}", d));
    }
    // The limits are those of the field's own type: for an unsigned 8-bit field they are 0 and
    // 255, so 300 is refused here before the caller narrows it.
    if (v < min || v > max) return context.Fail(fmt::format("{} is out of range ({}..{})", v, min, max));
    out = v;
    return true;
}

bool detail::ReadEnum(const ContentValue& value, ReadContext& context, std::type_index type, int64_t min,
                      int64_t max, int64_t& out) {
    // Null when the enum has no described names. Text cannot be resolved then, but a number still
    // can.
    const TypeRegistry::EnumNames* names = TypeRegistry::FindEnumNames(type);
    std::string_view text;
    if (value.GetString(text)) {
        if (!names)
            return context.Fail(fmt::format("{} has no member names described; give its number",
                                            TypeRegistry::PlainClassName(type)));
        for (auto& [name, number] : *names) {
            // The match is exact, upper and lower case included; a miss lists the known names in
            // the error.
            if (name == text) {
                out = number;
                return true;
            }
        }
        std::string known;
        for (auto& entry : *names) known += fmt::format("{}{}", known.empty() ? "" : ", ", entry.first);
        return context.Fail(fmt::format("\"{}\" is not a member of {} ({})", text,
                                        TypeRegistry::PlainClassName(type), known));
    }
    if (!value.IsNumber())
        return context.Fail(fmt::format("expected a member name or number, got {}", value.KindName()));
    // `out` is already set when the names are checked below, so after a failure it may hold the
    // refused number. With members 0, 1 and 4, a 3 passes the range, lands in `out` and then
    // fails. The caller reads into a temporary for that reason.
    if (!ReadInteger(value, context, min, max, out)) return false;
    // With names described, a number must still be one of them; undescribed enums take any value.
    if (names) {
        for (auto& entry : *names)
            if (entry.second == out) return true;
        return context.Fail(fmt::format("{} is not a value of {}", out, TypeRegistry::PlainClassName(type)));
    }
    return true;
}

bool detail::ReadStruct(void* self, const TypeInfo& type, const ContentValue& value, ReadContext& context) {
    // Called through a plain function so that the header's templates need no more than a forward
    // declaration of TypeInfo.
    return type.ReadFields(self, value, context);
}

void detail::CopyStruct(const void* from, void* to, const TypeInfo& type, CopyContext& context) {
    type.CopyFields(from, to, context);
}

bool detail::FailWrongReference(ReadContext& context, std::type_index wanted, const Object* got) {
    return context.Fail(fmt::format("expected a reference to {}, got {}", TypeRegistry::TypeName(wanted),
                                    context.Describe(got)));
}

bool detail::ExpectList(const ContentValue& value, ReadContext& context) {
    if (value.IsList()) return true;
    return context.Fail(fmt::format("expected a list, got {}", value.KindName()));
}

bool ContentIO<bool>::Read(bool& out, const ContentValue& value, ReadContext& context) {
    if (value.GetBool(out)) return true;
    return context.Fail(fmt::format("expected true/false, got {}", value.KindName()));
}

bool ContentIO<float>::Read(float& out, const ContentValue& value, ReadContext& context) {
    return ReadFloat(value, context, out);
}

bool ContentIO<double>::Read(double& out, const ContentValue& value, ReadContext& context) {
    if (value.GetDouble(out)) return true;
    return ExpectedNumber(value, context);
}

bool ContentIO<std::string>::Read(std::string& out, const ContentValue& value, ReadContext& context) {
    std::string_view text;
    if (!value.GetString(text)) return context.Fail(fmt::format("expected text, got {}", value.KindName()));
    // The view refers to text held elsewhere; the field gets its own copy.
    out = std::string(text);
    return true;
}

bool ContentIO<Vector2>::Read(Vector2& out, const ContentValue& value, ReadContext& context) {
    static const char* const names[] = {"x", "y"};
    // Starting from the current value is what lets an object name just some members: {"y": 2} on
    // (5, 7) gives (5, 2). A list must give both numbers. The other vectors work the same way.
    Vector2 v = out;
    float* parts[] = {&v.x, &v.y};
    if (!ReadFloats(value, context, names, parts)) return false;
    out = v;
    return true;
}

bool ContentIO<Vector3>::Read(Vector3& out, const ContentValue& value, ReadContext& context) {
    static const char* const names[] = {"x", "y", "z"};
    Vector3 v = out;
    float* parts[] = {&v.x, &v.y, &v.z};
    if (!ReadFloats(value, context, names, parts)) return false;
    out = v;
    return true;
}

bool ContentIO<Vector4>::Read(Vector4& out, const ContentValue& value, ReadContext& context) {
    static const char* const names[] = {"x", "y", "z", "w"};
    Vector4 v = out;
    float* parts[] = {&v.x, &v.y, &v.z, &v.w};
    if (!ReadFloats(value, context, names, parts)) return false;
    out = v;
    return true;
}

bool ContentIO<Quaternion>::Read(Quaternion& out, const ContentValue& value, ReadContext& context) {
    if (ContentValue euler = value.Find("euler"); euler.exists()) {
        // The angles must stand alone, since together with "x" or "w" it would be unclear which
        // rotation is meant.
        if (value.size() != 1)
            return context.Fail("a rotation gives either \"euler\" or \"x\", \"y\", \"z\", \"w\"");
        auto scope = context.Field("euler");
        Vector3 angles;
        if (!ContentIO<Vector3>::Read(angles, euler, context)) return false;
        out = Quaternion::Euler(angles);
        return true;
    }
    static const char* const names[] = {"x", "y", "z", "w"};
    // Unlike the vectors, an object does not build on the current value: part of an old rotation
    // mixed with new members would be some unrelated rotation. All four are required below; that
    // check comes after ReadFloats so that a wrong name gets its own error first.
    Quaternion q = value.IsObject() ? Quaternion(0, 0, 0, 0) : out;
    float* parts[] = {&q.x, &q.y, &q.z, &q.w};
    if (!ReadFloats(value, context, names, parts)) return false;
    if (value.IsObject() && value.size() != 4)
        return context.Fail(
            "a rotation needs all of \"x\", \"y\", \"z\" and \"w\" (or \"euler\": [x, y, z])");
    // Summed in double because the square of a large float can pass the float range. A length up
    // to 1e-6 is refused, as it gives no usable rotation: [0, 0, 0, 2] becomes [0, 0, 0, 1], but
    // [0, 0, 0, 1e-7] is an error.
    double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!(length > 1e-6) || !std::isfinite(length))
        return context.Fail("a rotation quaternion cannot be zero");
    // Written by hand, a quaternion is seldom exactly unit length.
    out = q.normalized();
    return true;
}

bool ContentIO<Color>::Read(Color& out, const ContentValue& value, ReadContext& context) {
    std::string_view text;
    if (value.GetString(text)) {
        // Seven characters are the # and six digits, nine add two for alpha. Checking the length
        // first keeps other forms such as "#FFF" from reaching FromHex.
        if (text.size() != 7 && text.size() != 9)
            return context.Fail(fmt::format("\"{}\" is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", text));
        std::optional<Color> color = Color::FromHex(text);
        if (!color)
            return context.Fail(fmt::format("\"{}\" is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", text));
        out = *color;
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // Alpha starts at 1, not at the field's old value, so leaving it out means opaque. Members
    // missing from an object count as 0: {"r": 1} gives (1, 0, 0, 1) whatever the field held.
    Color c = value.IsObject() ? Color(0, 0, 0, 1) : Color(out.r, out.g, out.b, 1);
    float* parts[] = {&c.r, &c.g, &c.b, &c.a};
    // The 3 allows a list without alpha.
    if (!ReadFloats(value, context, names, parts, 3)) return false;
    out = c;
    return true;
}

bool ContentIO<Rect>::Read(Rect& out, const ContentValue& value, ReadContext& context) {
    static const char* const names[] = {"x", "y", "width", "height"};
    // Members left out keep their value, so {"width": 5} changes the width alone. Signs are not
    // checked: a negative width or height is accepted.
    Rect r = out;
    float* parts[] = {&r.x, &r.y, &r.width, &r.height};
    if (!ReadFloats(value, context, names, parts)) return false;
    out = r;
    return true;
}

}  // namespace engine
