/*
 * Pins down which text JsonSerializer writes for a value and which value it reads from a text. The
 * writing tests send tables of values through Encode, which turns a failure into a marker text,
 * and the reading tests send tables of texts through JsonDecode. Nested and RandomTables build
 * inputs too large to write by hand, the first for the nesting limit and the second for seeded
 * round trips. The last tests join both directions and separate values that survive from those
 * whose kind changes on the way. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/savedata/JsonSerializer.h"

namespace {

using TSCore::SaveData::JsonArray;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonSerializer;
using TSCore::SaveData::JsonValue;

// Adds the members through Set in the order given, which the tests for compact text rely on. Keys
// come in as C strings, so a key ends at its first NUL byte and cannot contain one.
JsonObject Obj(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    JsonObject o;
    for (const auto& [k, v] : members) o.Set(k, v);
    return o;
}

// A failed encode gives "<failed>" instead of an empty optional, so it shows up as an ordinary
// text mismatch in EXPECT_EQ. No expected text in the tables equals that marker.
std::string Encode(const JsonValue& v, bool pretty = false) {
    std::optional<std::string> text = JsonSerializer::JsonEncode(v, pretty);
    return text ? *text : "<failed>";
}

// ---- Writing ----

struct WriteCase {
    // Printed when the case fails, since the value alone would not tell similar numbers apart.
    const char* name;
    JsonValue value;
    std::string expected;
};

// Numbers follow one set of rules across the kinds: at most 15 significant digits, plain notation
// from 0.0001 up to just below 1e15, and an exponent of at least two digits outside that range.
// The long 9007199254740993 therefore becomes 9.00719925474099E+15. The float 0.0001f is really a
// little less than 1e-4, so it gets an exponent, while the double 0.0001 does not.
TEST(JsonEncodeTest, WritesEachKindByTheStoredRules) {
    // Beyond the float range the point is removed by shifting the exponent: -1.5e300 becomes
    // -15E+299, while 1e-300 has a single digit and stays 1E-300. The missing "." matters because
    // the reader takes it as the sign of a 64-bit float; with a "." the number would have to fit
    // 32 bits and could fail.
    const std::vector<WriteCase> cases = {
        {"null", JsonValue(), "null"},
        {"true", JsonValue(true), "true"},
        {"false", JsonValue(false), "false"},
        {"int zero", JsonValue(0), "0"},
        {"negative int", JsonValue(-17), "-17"},
        {"int max", JsonValue(std::numeric_limits<int32_t>::max()), "2147483647"},
        {"int min", JsonValue(std::numeric_limits<int32_t>::min()), "-2147483648"},
        {"long within 15 digits", JsonValue(int64_t{999999999999999}), "999999999999999"},
        {"negative long", JsonValue(int64_t{-4000000000}), "-4000000000"},
        {"long 1e15", JsonValue(int64_t{1000000000000000}), "1.0E+15"},
        {"long beyond 2^53", JsonValue(int64_t{9007199254740993}), "9.00719925474099E+15"},
        {"long min", JsonValue(std::numeric_limits<int64_t>::min()), "-9.22337203685478E+18"},
        {"whole float", JsonValue(2.0f), "2"},
        {"float tenth widened", JsonValue(0.1f), "0.100000001490116"},
        {"negative float", JsonValue(-1.5f), "-1.5"},
        {"negative zero", JsonValue(-0.0f), "0"},
        {"large whole float", JsonValue(3e9f), "3000000000"},
        {"float 1e20", JsonValue(1e20f), "1.00000002004088E+20"},
        {"small float", JsonValue(1e-5f), "9.99999974737875E-06"},
        {"float just below 1e-4", JsonValue(0.0001f), "9.99999974737875E-05"},
        {"double 1e-5", JsonValue(1e-5), "1.0E-05"},
        {"double 0.0001 stays fixed", JsonValue(0.0001), "0.0001"},
        {"double 1e15", JsonValue(1e15), "1.0E+15"},
        {"double 1.5e20", JsonValue(1.5e20), "1.5E+20"},
        {"three-digit exponent", JsonValue(1e-30), "1.0E-30"},
        // A 64-bit value beyond the float range keeps to a 64-bit float: an exponent and no ".".
        {"double below the float range", JsonValue(1e-300), "1E-300"},
        {"double above the float range", JsonValue(-1.5e300), "-15E+299"},
        {"double at the float maximum", JsonValue(3.4028234663852886e38), "3.40282346638529E+38"},
        {"double just past the float maximum", JsonValue(3.5e38), "35E+37"},
        {"float denormal stays dotted", JsonValue(1e-45), "1.0E-45"},
        {"negative small", JsonValue(-2.5e-7), "-2.5E-07"},
        {"rounds to 15 digits", JsonValue(1.0 / 3.0), "0.333333333333333"},
        {"rounds up", JsonValue(2.0 / 3.0), "0.666666666666667"},
        {"rounding hides binary noise", JsonValue(0.1 + 0.2), "0.3"},
        {"rounding to a whole value", JsonValue(123456789012345.6), "123456789012346"},
        {"rounding into the exponent form", JsonValue(999999999999999.9), "1.0E+15"},
        {"fixed with fraction", JsonValue(123456.789), "123456.789"},
        {"text of digits stays text", JsonValue("12"), "\"12\""},
        {"empty text", JsonValue(""), "\"\""},
        {"slash is not escaped", JsonValue("a/b"), "\"a/b\""},
        {"quote and backslash", JsonValue("\"\\"), R"("\"\\")"},
        {"named controls", JsonValue("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {"other controls and DEL", JsonValue("\x01\x1f\x7f"), R"("\u0001\u001f\u007f")"},
        {"NUL inside text", JsonValue(std::string("a\0b", 3)), R"("a\u0000b")"},
        {"two-byte UTF-8", JsonValue("Zo\xc3\xab"), R"("Zo\u00eb")"},
        {"three-byte UTF-8", JsonValue("\xe2\x82\xac"), R"("\u20ac")"},
        {"astral as a surrogate pair", JsonValue("\xf0\x9f\x98\x80"), R"("\ud83d\ude00")"},
        {"last code point", JsonValue("\xf4\x8f\xbf\xbf"), R"("\udbff\udfff")"},
        {"last of the first plane", JsonValue("\xef\xbf\xbf"), R"("\uffff")"},
        {"first astral code point", JsonValue("\xf0\x90\x80\x80"), R"("\ud800\udc00")"},
        {"empty object", JsonValue(JsonObject()), "{}"},
        {"empty array", JsonValue(JsonArray()), "[]"},
        {"members in insertion order", JsonValue(Obj({{"z", 1}, {"a", 2}})), R"({"z":1, "a":2})"},
        {"escaped key", JsonValue(Obj({{"k\"\xc3\xa9", 1}})), R"({"k\"\u00e9":1})"},
        {"nested",
         JsonValue(Obj({{"a", 1},
                        {"b", JsonValue(JsonArray{1, "x", nullptr, JsonValue(Obj({{"c", true}}))})},
                        {"d", JsonValue(JsonObject())}})),
         R"({"a":1, "b":[1, "x", null, {"c":true}], "d":{}})"},
    };
    // A mismatch does not end the loop, so one run lists all wrong cases by name.
    for (const auto& c : cases) EXPECT_EQ(Encode(c.value), c.expected) << c.name;
}

TEST(JsonEncodeTest, PrettyFormSortsKeysAndIndentsThreeSpacesPerLevel) {
    // Both levels are given in reverse, b before a and y before x, so plain insertion order cannot
    // pass for sorted order.
    JsonValue v(Obj({{"b", JsonValue(Obj({{"y", 1}, {"x", JsonValue(JsonArray{1, 2})}}))}, {"a", "s"}}));
    EXPECT_EQ(Encode(v, true),
              "{\n"
              "   \"a\": \"s\",\n"
              "   \"b\": {\n"
              "      \"x\": [1, 2],\n"
              "      \"y\": 1\n"
              "   }\n"
              "}");
    // An object inside an array sits one level deeper than the array.
    EXPECT_EQ(Encode(JsonValue(JsonArray{JsonValue(Obj({{"k", 1}}))}), true), "[{\n      \"k\": 1\n   }]");
    // An empty object keeps the line break after its opening brace and the one before its closing
    // brace, which leaves an empty line between them. The compact form is just {}.
    EXPECT_EQ(Encode(JsonValue(JsonObject()), true), "{\n\n}");
}

// Both layouts of JsonEncode and CanEncode must agree on each value, so that CanEncode can stand
// in for a trial encode.
TEST(JsonEncodeTest, FailsOnValuesJsonCannotHold) {
    // The malformed texts break UTF-8 in different ways. The bytes e0 80 af would give 0x2F, which
    // fits in one byte, so the three-byte form is overlong. The bytes ed a0 80 would give 0xD800,
    // a surrogate, and f4 90 80 80 would give 0x110000, one past the last code point.
    const std::vector<std::pair<const char*, JsonValue>> cases = {
        {"NaN float", JsonValue(std::numeric_limits<float>::quiet_NaN())},
        {"infinite double", JsonValue(std::numeric_limits<double>::infinity())},
        {"negative infinity", JsonValue(-std::numeric_limits<float>::infinity())},
        {"stray continuation byte", JsonValue("a\x80")},
        {"invalid byte", JsonValue("\xff")},
        {"overlong NUL", JsonValue("\xc0\x80")},
        {"overlong three-byte", JsonValue("\xe0\x80\xaf")},
        {"encoded surrogate", JsonValue("\xed\xa0\x80")},
        {"beyond U+10FFFF", JsonValue("\xf4\x90\x80\x80")},
        {"cut-off sequence", JsonValue("\xe2\x82")},
        {"bad key", JsonValue(Obj({{"\xfe", 1}}))},
        {"deep inside", JsonValue(Obj({{"a", JsonValue(JsonArray{1, std::nan("")})}}))},
    };
    for (const auto& [name, value] : cases) {
        std::string error;
        EXPECT_EQ(JsonSerializer::JsonEncode(value, false, &error), std::nullopt) << name;
        EXPECT_FALSE(error.empty()) << name;
        // No error string is passed here, so the failure has to be reported even when there is
        // nowhere to put the reason.
        EXPECT_EQ(JsonSerializer::JsonEncode(value, true), std::nullopt) << name << " (pretty)";
        // A string of its own, so that the message JsonEncode left in error cannot satisfy the
        // check on CanEncode.
        std::string checked;
        EXPECT_FALSE(JsonSerializer::CanEncode(value, &checked)) << name;
        EXPECT_FALSE(checked.empty()) << name;
    }
    // The counterpart to the failures: valid two-byte text and a finite fraction in a similar
    // nested shape pass.
    EXPECT_TRUE(JsonSerializer::CanEncode(JsonValue(Obj({{"a", JsonValue(JsonArray{1, "\xc3\xa9", 0.5})}}))));
}

// The reason starts with the path from the outermost container inwards, with member names in
// quotes and array positions counted from 0. Here the NaN sits under a, in the second element,
// under b, which gives "a" > [1] > "b". A failing value at the top has no path at all.
TEST(JsonEncodeTest, AFailureNamesWhereItHappened) {
    // The good member ok and the good element 1 come before the NaN, so the path has to name the
    // failing place and not merely the first one visited.
    const JsonValue nested(
        Obj({{"ok", 1}, {"a", JsonValue(JsonArray{1, JsonValue(Obj({{"b", std::nan("")}}))})}}));
    const std::vector<std::pair<JsonValue, std::string>> cases = {
        {nested, "key \"a\" > [1] > \"b\": the number nan cannot be written as JSON"},
        {JsonValue(Obj({{"s", "\xff"}})), "key \"s\": a string is not valid UTF-8"},
        // A member name that is not UTF-8 is shown escaped, so the line itself stays UTF-8.
        {JsonValue(Obj({{"k\xfe", 1}})), "key \"k\\xfe\": a string is not valid UTF-8"},
        {JsonValue(std::numeric_limits<double>::infinity()), "the number inf cannot be written as JSON"},
    };
    for (const auto& [value, reason] : cases) {
        for (bool pretty : {false, true}) {
            std::string error;
            EXPECT_EQ(JsonSerializer::JsonEncode(value, pretty, &error), std::nullopt);
            // Searching backwards from offset 0 can match only at offset 0, so this is a prefix
            // test. The message may go on after the reason.
            EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
        }
    }
}

// Builds from the inside out: the innermost container is empty and each pass wraps what exists so
// far. Nested(3, false) is [[[]]], because the starting value is level 1 and the loop runs twice.
// A depth below 1 still gives one container.
JsonValue Nested(int depth, bool objects) {
    JsonValue v = objects ? JsonValue(JsonObject()) : JsonValue(JsonArray{});
    for (int i = 1; i < depth; ++i) {
        if (objects) {
            JsonObject outer;
            // v gets a new value right after being moved from, here and in the array branch, so
            // its moved-from state is never read.
            outer.Set("a", std::move(v));
            v = JsonValue(std::move(outer));
        } else {
            JsonArray outer;
            outer.push_back(std::move(v));
            v = JsonValue(std::move(outer));
        }
    }
    return v;
}

// The limit itself is allowed and one more is refused, alike for the writer, its check and the
// reader (which the writer's own text at the limit must pass).
TEST(JsonEncodeTest, NestingUpToTheLimitIsWrittenAndReadOneMoreIsRefused) {
    const int limit = JsonSerializer::MAX_DEPTH;
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        const JsonValue deepest = Nested(limit, objects);
        std::optional<std::string> text = JsonSerializer::JsonEncode(deepest);
        // Stops the test on failure, because the text is dereferenced here and again when the
        // deeper text is built.
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(JsonSerializer::CanEncode(deepest));
        // An empty optional never equals a value, so a failed decode fails this check as well as a
        // wrong tree does.
        EXPECT_EQ(JsonSerializer::JsonDecode(*text), deepest);
        // JsonEncode also takes a bare object. It must count that object as level 1, just as when
        // the object arrives inside a JsonValue.
        if (objects) {
            EXPECT_TRUE(JsonSerializer::JsonEncode(deepest.AsObject()).has_value());
        }

        const JsonValue deeper = Nested(limit + 1, objects);
        std::string error;
        EXPECT_EQ(JsonSerializer::JsonEncode(deeper, false, &error), std::nullopt);
        EXPECT_NE(error.find("nested"), std::string::npos) << error;
        EXPECT_FALSE(JsonSerializer::CanEncode(deeper));
        if (objects) {
            EXPECT_EQ(JsonSerializer::JsonEncode(deeper.AsObject()), std::nullopt);
        }
        // The writer refuses to produce text this deep, so the text at the limit is wrapped by
        // hand in one more container.
        const std::string deeperText = objects ? "{\"a\":" + *text + "}" : "[" + *text + "]";
        EXPECT_EQ(JsonSerializer::JsonDecode(deeperText, &error), std::nullopt);
        EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    }
}

// ---- Reading ----

struct ReadCase {
    std::string text;
    std::optional<JsonValue> expected;  // nullopt: the decode fails
};

// The spelling alone picks the kind. Digits without "." or exponent are an int up to a magnitude
// of 2147483647 and a long above it, and they fail past the 64-bit range. A "." makes a 32-bit
// float, with or without an exponent, and an exponent without "." makes a 64-bit one. So 1.5E+3 is
// a float and 1e5 a double.
TEST(JsonDecodeTest, TypesNumbersByTheirText) {
    // The two ends of a float range are treated differently: a number too small becomes zero,
    // while one too large fails the decode. Near the bottom, 1.4e-45 has a "." and becomes the
    // smallest float, whereas 1e-45 has none and stays a double.
    const std::vector<ReadCase> cases = {
        {"5", JsonValue(5)},
        {"-5", JsonValue(-5)},
        {"-0", JsonValue(0)},
        {"5.0", JsonValue(5.0f)},
        {"0.1", JsonValue(0.1f)},
        {"0.100000001490116", JsonValue(0.1f)},
        {"1.5e3", JsonValue(1500.0f)},
        {"1.5E+3", JsonValue(1500.0f)},
        {"-2.5E-07", JsonValue(-2.5e-7f)},
        {"123456789", JsonValue(123456789)},
        {"1234567890", JsonValue(1234567890)},
        {"2147483647", JsonValue(2147483647)},
        {"-2147483647", JsonValue(-2147483647)},
        {"2147483648", JsonValue(int64_t{2147483648})},
        {"-2147483648", JsonValue(int64_t{-2147483648LL})},  // 11 characters, above the int magnitude
        {"12345678901", JsonValue(int64_t{12345678901})},
        {"123456789012", JsonValue(int64_t{123456789012})},
        {"9223372036854775807", JsonValue(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", JsonValue(std::numeric_limits<int64_t>::min())},
        {"9.00719925474099E+15", JsonValue(9.00719925474099e15f)},
        {"3.4028234e38", JsonValue(std::numeric_limits<float>::max())},
        {"1.4e-45", JsonValue(std::numeric_limits<float>::denorm_min())},
        {"1.0e-50", JsonValue(0.0f)},  // too small for a float: zero
        {"9223372036854775808", std::nullopt},
        // An exponent without "." is a 64-bit float, as other writers give it.
        {"1e5", JsonValue(1e5)},
        {"1E+15", JsonValue(1e15)},
        {"1E-05", JsonValue(1e-5)},
        {"1e-45", JsonValue(1e-45)},
        {"-0e0", JsonValue(-0.0)},
        {"123456789e1", JsonValue(1234567890.0)},
        {"15E+299", JsonValue(1.5e300)},
        {"1e-400", JsonValue(0.0)},  // too small for a 64-bit float: zero
        {"1e400", std::nullopt},     // beyond the 64-bit float range
        {"-1E+99999999999", std::nullopt},
        {"3.5e38", std::nullopt},  // beyond the float range
        {"-1.0e39", std::nullopt},
        {"1.0e99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<JsonValue> got = JsonSerializer::JsonDecode(c.text, &error);
        if (!c.expected) {
            EXPECT_EQ(got, std::nullopt) << c.text;
            // The message has to mention a number, so a case cannot pass by failing for some
            // unrelated reason.
            EXPECT_NE(error.find("number"), std::string::npos) << c.text << ": " << error;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.text << ": " << error;
        // The kind is printed because a wrong kind can hold the same amount, as an int 5 and a
        // float 5 do.
        EXPECT_EQ(*got, *c.expected) << c.text << " decoded as kind " << static_cast<int>(got->type());
    }
    // The sign of a zero survives, and a number inside a container fails the whole decode.
    std::optional<JsonValue> negativeZero = JsonSerializer::JsonDecode("-1.0e-50");
    ASSERT_TRUE(negativeZero && negativeZero->IsFloat());
    // Floating-point comparison treats -0.0 and 0.0 as equal, so only signbit shows that the sign
    // survived.
    EXPECT_TRUE(std::signbit(negativeZero->AsFloat()));
    // With its "." the number must fit a 32-bit float, whose maximum is about 3.4028e38. The same
    // amount spelled 35E+37 would be read as a double.
    EXPECT_EQ(JsonSerializer::JsonDecode(R"({"a":[1, 2, 3.5e38]})"), std::nullopt);
}

TEST(JsonDecodeTest, ReadsLiteralsStringsAndContainers) {
    const std::vector<ReadCase> cases = {
        {"true", JsonValue(true)},
        {"false", JsonValue(false)},
        {"null", JsonValue()},
        {R"("a\/b")", JsonValue("a/b")},
        {R"("\"\\\b\f\n\r\t")", JsonValue("\"\\\b\f\n\r\t")},
        {R"("\u00e9\u20AC")", JsonValue("\xc3\xa9\xe2\x82\xac")},
        {R"("\ud83d\ude00")", JsonValue("\xf0\x9f\x98\x80")},
        {R"("\uffff")", JsonValue("\xef\xbf\xbf")},
        {R"("\ud800\udc00")", JsonValue("\xf0\x90\x80\x80")},
        {R"("\u0000")", JsonValue(std::string(1, '\0'))},
        {"\"raw \xc3\xa9 UTF-8\"", JsonValue("raw \xc3\xa9 UTF-8")},
        {" \t\r\n[1, \"x\", null, {}]", JsonValue(JsonArray{1, "x", nullptr, JsonValue(JsonObject())})},
        {R"({"a":{"b":[true]}})",
         JsonValue(Obj({{"a", JsonValue(Obj({{"b", JsonValue(JsonArray{true})}}))}}))},
        // Only the first complete value counts.
        {R"({"a":1} and then anything)", JsonValue(Obj({{"a", 1}}))},
        {"[1]]", JsonValue(JsonArray{1})},
        {"5 x", JsonValue(5)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"{", std::nullopt},
        {"[1,]", std::nullopt},
        {R"({"a"})", std::nullopt},
        {"'a'", std::nullopt},
        {"+5", std::nullopt},
        {"\"\xff\"", std::nullopt},           // not UTF-8
        {"\"\xed\xa0\x80\"", std::nullopt},   // an encoded surrogate
        {R"("\ud800")", std::nullopt},        // lone high surrogate
        {R"("\udc00")", std::nullopt},        // lone low surrogate
        {R"("\ud800\u0041")", std::nullopt},  // high surrogate without its pair
        {R"({"\udc00":1})", std::nullopt},    // also in a member name
        {"\"tab\there\"", std::nullopt},      // raw control character
    };
    for (const auto& c : cases) {
        std::optional<JsonValue> got = JsonSerializer::JsonDecode(c.text);
        // Both sides are optionals, so this one check covers the texts that must fail as well as
        // those that must give a value.
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

// Position is checked as well as value, because members come back as a sequence. The replacement
// may be of another kind, here text in place of an int.
TEST(JsonDecodeTest, RepeatedMemberKeepsTheLastValueAtTheFirstPosition) {
    std::optional<JsonValue> got = JsonSerializer::JsonDecode(R"({"a":1, "b":2, "a":"last"})");
    ASSERT_TRUE(got && got->IsObject());
    const auto& members = got->AsObject().members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "a");
    EXPECT_EQ(members[0].second, JsonValue("last"));
    EXPECT_EQ(members[1].first, "b");
}

// A string_view carries a length and no terminator, so reading has to stop at that length. The
// buffer goes on with fitting characters: reading past the first four would find 45] and turn the
// expected failure into a success.
TEST(JsonDecodeTest, ReadsTextThatIsNotNulTerminated) {
    const std::string buffer = "[12345]999";
    EXPECT_EQ(JsonSerializer::JsonDecode(std::string_view(buffer).substr(0, 4)), std::nullopt);  // "[123"
    EXPECT_EQ(JsonSerializer::JsonDecode(std::string_view(buffer).substr(0, 7)), JsonValue(JsonArray{12345}));
    // A NUL byte ends nothing early inside a value and is ignored after it.
    EXPECT_EQ(JsonSerializer::JsonDecode(std::string_view("[1,\0 2]", 7)), std::nullopt);
    // The length is given explicitly because a view made from the literal alone would end at the
    // NUL. Five covers the three characters of the array, the NUL and the x.
    EXPECT_EQ(JsonSerializer::JsonDecode(std::string_view("[1]\0x", 5)), JsonValue(JsonArray{1}));
}

// A reader that recursed once for each bracket without counting would run out of stack on texts
// like the last two.
TEST(JsonDecodeTest, RefusesDeepNestingWithoutCrashing) {
    const int limit = JsonSerializer::MAX_DEPTH;
    // Gives as many closing brackets as opening ones, so arrays(3) is [[[]]].
    auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonSerializer::JsonDecode(arrays(limit)).has_value());
    std::string error;
    EXPECT_EQ(JsonSerializer::JsonDecode(arrays(limit + 1), &error), std::nullopt);
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;

    // These texts are never closed, so they are incomplete as well as too deep. What counts is
    // that the decode returns at all.
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
    EXPECT_EQ(JsonSerializer::JsonDecode(objects), std::nullopt);
    EXPECT_EQ(JsonSerializer::JsonDecode(std::string(1000000, '[')), std::nullopt);
}

TEST(JsonDecodeTest, ReportsWhereTheTextIsWrong) {
    std::string error;
    EXPECT_EQ(JsonSerializer::JsonDecode(R"({"a":tru})", &error), std::nullopt);
    // Offsets count from 0: the t of tru is at 5, and 8 is the closing brace, where the missing e
    // should have stood.
    EXPECT_NE(error.find("invalid value (at offset 8)"), std::string::npos) << error;
    EXPECT_EQ(JsonSerializer::JsonDecode("[1, 1.0E+39]", &error), std::nullopt);
    // The message quotes the number as spelled in the text. It speaks of 32 bits because the "."
    // made the number a float.
    EXPECT_NE(error.find("the number 1.0E+39 is beyond the range of a 32-bit float"), std::string::npos)
        << error;
}

// ---- Round trips ----

// Kinds and values that the reading rules give back exactly: ints, longs beyond the int range and
// below 1e15, floats that are not whole, text of any code point, bools, null, nested containers.
class RandomTables {
public:
    // The same seed gives the same engine output, so a failing seed named in a message can be run
    // again. The standard leaves the mapping done by distributions to each library, so the tables
    // may differ between platforms.
    explicit RandomTables(uint32_t seed) : m_rng(seed) {}

    JsonObject Table(int members, int depth) {
        JsonObject table;
        // The index makes repeated names unlikely but not impossible, since the random text before
        // it may itself end in digits. Both arguments draw from m_rng and the compiler chooses
        // which goes first, so a seed's table can also depend on the compiler.
        for (int i = 0; i < members; ++i) table.Set(Text(12) + std::to_string(i), Value(depth));
        return table;
    }

private:
    // Containers are cases 7 and 8. They can be drawn only while depth is above 0, and they pass
    // on depth - 1, which ends the recursion between Value and Table.
    JsonValue Value(int depth) {
        switch (Pick(depth > 0 ? 9 : 7)) {
            case 0:
                // The cast keeps the low 32 bits of a 64-bit draw, giving ints of both signs over
                // the whole range. Case 6 adds the small ones that seldom come up here.
                return JsonValue(static_cast<int32_t>(m_rng()));
            case 1: {
                // Within these inclusive bounds a long survives the trip. Just below them the text
                // would be read as an int, and from 1e15 on it is written with a "." and read as a
                // float.
                std::uniform_int_distribution<int64_t> magnitude(2147483648LL, 999999999999999LL);
                const int64_t v = magnitude(m_rng);
                return JsonValue(Pick(2) ? v : -v);
            }
            case 2:
                return JsonValue(NonWholeFloat());
            case 3:
                return JsonValue(Text(40));
            case 4:
                return JsonValue(Pick(2) == 1);
            case 5:
                return JsonValue();
            case 6:
                // The cast has to come before the subtraction: Pick returns an unsigned number,
                // and anything below 500 would wrap. The result runs from -500 to 499.
                return JsonValue(static_cast<int32_t>(Pick(1000)) - 500);
            case 7:
                return JsonValue(Table(static_cast<int>(Pick(5)), depth - 1));
            default: {
                JsonArray a;
                // The count is drawn once, before the loop, and runs from 0 to 4, so empty arrays
                // occur too.
                for (uint32_t i = Pick(5); i > 0; --i) a.push_back(Value(depth - 1));
                return JsonValue(std::move(a));
            }
        }
    }

    // Draws raw bit patterns until one fits, which reaches very small and very large exponents
    // alike. Whole floats are left out because 2.0f is written as 2 and read back as an int.
    float NonWholeFloat() {
        for (;;) {
            const uint32_t bits = static_cast<uint32_t>(m_rng());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            // Zero equals its own trunc and is rejected too, which keeps out -0.0f, whose sign the
            // text does not keep.
            if (std::isfinite(f) && f != std::trunc(f)) return f;
        }
    }

    // maxLength counts code points, not bytes. Each takes up to four bytes, so Text(12) can be 48
    // bytes long, and it can also be empty.
    std::string Text(uint32_t maxLength) {
        std::string s;
        for (uint32_t n = Pick(maxLength + 1); n > 0; --n) {
            uint32_t cp;
            switch (Pick(4)) {
                case 0:
                    // Includes the control characters and NUL, which the writer has to escape.
                    cp = Pick(128);
                    break;
                case 1:
                    cp = 32 + Pick(95);
                    break;
                case 2:
                    // Runs from 0x80 to 0xD7FF and stops before the surrogates, which the writer
                    // refuses.
                    cp = 0x80 + Pick(0xD800 - 0x80);
                    break;
                default:
                    // Either 0xE000 to 0xFFFF, just above the surrogates, or 0x10000 to 0x10FFFF,
                    // the last code point.
                    cp = Pick(2) ? 0xE000 + Pick(0x2000) : 0x10000 + Pick(0x100000);
                    break;
            }
            AppendUtf8(s, cp);
        }
        return s;
    }

    // Encodes without the serializer's help. For 0x20AC the three-byte branch gives 0xE0 | 2, 0x80
    // | 2 and 0x80 | 0x2C, which is e2 82 ac. The caller must not pass surrogates or values above
    // 0x10FFFF, as nothing here checks for them.
    static void AppendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Gives 0 to n - 1, both included. n must be at least 1, since for 0 the upper bound would
    // wrap to the largest uint32_t.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }

    // The single source for all draws, so one more Pick anywhere changes everything a seed
    // produces after it.
    std::mt19937_64 m_rng;
};

TEST(JsonRoundTripTest, RandomTablesReadBackEqual) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomTables random(seed);
        const JsonObject table = random.Table(60, 3);
        std::optional<std::string> text = JsonSerializer::JsonEncode(table);
        ASSERT_TRUE(text.has_value()) << "seed " << seed;
        std::optional<JsonValue> back = JsonSerializer::JsonDecode(*text);
        ASSERT_TRUE(back.has_value()) << "seed " << seed;
        ASSERT_TRUE(back->IsObject());
        EXPECT_EQ(back->AsObject(), table) << "seed " << seed;
        // Compares the text itself, which also covers member order. Equality of tables cannot
        // depend on order, or the sorted pretty text below would not read back equal to the
        // unsorted table.
        EXPECT_EQ(JsonSerializer::JsonEncode(back->AsObject()), text) << "seed " << seed;
        // The pretty form reads back to the same table too.
        std::optional<std::string> pretty = JsonSerializer::JsonEncode(table, true);
        ASSERT_TRUE(pretty.has_value());
        EXPECT_EQ(JsonSerializer::JsonDecode(*pretty), JsonValue(table)) << "seed " << seed;
    }
}

// What the reading rules do not give back as written.
TEST(JsonRoundTripTest, KindsTheTextDoesNotCarry) {
    // Each pair holds the value written and the value that must come back. The double 0.1, for
    // example, is written as 0.1, and its "." makes the reader return a 32-bit float.
    const std::vector<std::pair<JsonValue, std::optional<JsonValue>>> cases = {
        {JsonValue(2.0f), JsonValue(2)},  // whole float: an int
        {JsonValue(-0.0f), JsonValue(0)},
        {JsonValue(3e9f), JsonValue(int64_t{3000000000})},  // whole float past the int range: a long
        {JsonValue(int64_t{5}), JsonValue(5)},              // small long: an int
        {JsonValue(0.1), JsonValue(0.1f)},                  // double: a float
        {JsonValue(int64_t{9007199254740993}),
         JsonValue(9.00719925474099e15f)},  // long from 1e15 on: a float
        // A lone digit before the exponent gets ".0", so the text reads back (as a float).
        {JsonValue(int64_t{1000000000000000}), JsonValue(1e15f)},
        {JsonValue(1e-5), JsonValue(1e-5f)},
        // A double beyond the float range reads back as a double, so it is never lost to the range.
        {JsonValue(1e300), JsonValue(1e300)},
        {JsonValue(-2.5e-60), JsonValue(-2.5e-60)},
    };
    for (const auto& [written, read] : cases) {
        std::optional<std::string> text = JsonSerializer::JsonEncode(written);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(JsonSerializer::JsonDecode(*text), read) << *text;
    }
}

}  // namespace
