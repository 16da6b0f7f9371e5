/*
 * Checks BucketRecord, which turns a table into the text of a save record and back. The plain form
 * is the table's own JSON; the compressed form is an object whose "data" holds that JSON, gzipped
 * and then written as Base64. Records from fixture files are decoded here, and a record encoded
 * here is taken apart with nlohmann's parser, zlib and a separate Base64 reader, so that an error
 * shared by the encoder and the decoder cannot cancel out. The remaining tests cover the size
 * limit, tables that cannot be written, and the reason given for each kind of bad record.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/savedata/Base64.h"
#include "core/savedata/BucketRecord.h"
#include "core/savedata/Gzip.h"
#include "core/savedata/JsonSerializer.h"
#include "savedata/ZeroBomb.h"

namespace {

namespace fs = std::filesystem;
using TSCore::SaveData::Base64;
using TSCore::SaveData::BucketRecord;
using TSCore::SaveData::Gzip;
using TSCore::SaveData::JsonArray;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonValue;
using Json = nlohmann::json;

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line endings as they are in the file. A file that cannot be opened gives
    // an empty string, which then fails in the parser or the decoder.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value from the fixtures' tagged notation: {"int": 5}, {"float": 0.5}, {"object": {...}}, ...
JsonValue FromTagged(const Json& tagged) {
    // The tag carries the type that bare JSON loses: 5 could be an int or a long, and 2 an int or
    // a float. Just the first member is read, so a tagged value has to be an object with one
    // member.
    const std::string kind = tagged.begin().key();
    const Json& v = tagged.begin().value();
    if (kind == "null") return JsonValue();
    if (kind == "bool") return JsonValue(v.get<bool>());
    if (kind == "int") return JsonValue(v.get<int32_t>());
    if (kind == "long") return JsonValue(v.get<int64_t>());
    // Read as a double and then narrowed, so 0.1 in a fixture becomes the same float as 0.1f in
    // code.
    if (kind == "float") return JsonValue(static_cast<float>(v.get<double>()));
    if (kind == "string") return JsonValue(v.get<std::string>());
    if (kind == "array") {
        JsonArray a;
        for (const auto& e : v) a.push_back(FromTagged(e));
        return JsonValue(std::move(a));
    }
    // Reached for "object" and for any tag not named above.
    JsonObject o;
    for (const auto& [key, e] : v.items()) o.Set(key, FromTagged(e));
    return JsonValue(std::move(o));
}

// Collects the values most likely to change on the way: a whole float, floats without an exact
// decimal form, an integer beyond 32 bits, digits kept as a string, null, and a mixed nested
// array. The order of the Set calls matters, because one test compares the written text character
// by character.
JsonObject SampleTable() {
    JsonObject t;
    t.Set("stats_boot_count", 3);
    t.Set("music_volume", 0.8f);
    t.Set("whole_float", 2.0f);
    t.Set("tenth", 0.1f);
    t.Set("stats_install_time", "638712345678901234");
    t.Set("player_name", "Zo\xc3\xab \xf0\x9f\x8f\x83 \"q\"\t/");
    t.Set("nothing", nullptr);
    t.Set("big", int64_t{12345678901});
    JsonObject nested;
    nested.Set("a", JsonValue(JsonArray{1, 2.5f, "x", true, nullptr}));
    t.Set("nested", std::move(nested));
    return t;
}

TEST(BucketRecordTest, ReadsRecordsWrittenByOtherTools) {
    const fs::path dir = fs::path(TESSEL_TEST_DATA_DIR) / "records";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path path = entry.path();
        // Skips the .expected.json files that lie in the same directory. For a record x.txt the
        // expected table and form are in x.expected.json.
        if (path.extension() != ".txt") continue;
        ++count;
        const std::string name = path.stem().string();
        const Json expected = Json::parse(ReadFile(dir / (name + ".expected.json")));
        JsonObject table;
        for (const auto& [key, tagged] : expected["table"].items()) table.Set(key, FromTagged(tagged));

        std::string error;
        BucketRecord::Form form{};
        std::optional<JsonObject> got = BucketRecord::Decode(ReadFile(path), error, &form);
        ASSERT_TRUE(got.has_value()) << name << ": " << error;
        EXPECT_EQ(*got, table) << name;
        EXPECT_EQ(form,
                  expected["form"] == "plain" ? BucketRecord::Form::Plain : BucketRecord::Form::Compressed)
            << name;
    }
    // Without a lower bound, a directory with no records in it would let the loop pass without
    // checking anything.
    EXPECT_GE(count, 7) << "fixtures in " << dir;
}

// Standard Base64, written here again so the check does not lean on the code it checks.
std::vector<uint8_t> ReferenceBase64(const std::string& text) {
    // A character's place in this string is its 6-bit value. Characters outside it are not caught,
    // so the input has to be valid Base64.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        // Old bits may run off the top of the 32, since at most 12 unread ones matter. For "Zg==",
        // Z is 25 and g is 32, so bits is 25 * 64 + 32 = 1632 with 12 counted; shifting right by 4
        // gives 102, the letter f, and the 4 bits left over are dropped at the "=".
        bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

// True when a value read by another JSON reader holds what the table held (numbers by value).
::testing::AssertionResult Same(const Json& j, const JsonValue& v, const std::string& at) {
    // The path grows with the recursion, so a failure names the exact spot, such as
    // table.nested.a[1].
    auto fail = [&] { return ::testing::AssertionFailure() << "differs at " << at << ": " << j.dump(); };
    switch (v.type()) {
        case JsonValue::Type::Null:
            return j.is_null() ? ::testing::AssertionSuccess() : fail();
        case JsonValue::Type::Bool:
            return j == v.AsBool() ? ::testing::AssertionSuccess() : fail();
        case JsonValue::Type::String:
            return j == v.AsString() ? ::testing::AssertionSuccess() : fail();
        case JsonValue::Type::Int:
        case JsonValue::Type::Long:
            // Int and Long are compared alike, because the text does not say which width a number
            // had. It must still be written as an integer: 3.0 would fail here.
            return j.is_number_integer() && j.get<int64_t>() == (v.IsInt() ? v.AsInt() : v.AsLong())
                       ? ::testing::AssertionSuccess()
                       : fail();
        case JsonValue::Type::Float:
            // The reader yields a double, so it is narrowed before comparing: 0.800000011920929
            // becomes 0.8f again. Any number is accepted, not just a fractional one, because a
            // whole float such as 2.0f is written as 2.
            return j.is_number() && static_cast<float>(j.get<double>()) == v.AsFloat()
                       ? ::testing::AssertionSuccess()
                       : fail();
        case JsonValue::Type::Double:
            return j.is_number() && j.get<double>() == v.AsDouble() ? ::testing::AssertionSuccess() : fail();
        case JsonValue::Type::Array: {
            // Equal sizes are needed first: they keep the loop inside both arrays and catch
            // surplus elements on either side.
            if (!j.is_array() || j.size() != v.AsArray().size()) return fail();
            for (size_t i = 0; i < j.size(); ++i) {
                auto r = Same(j[i], v.AsArray()[i], at + "[" + std::to_string(i) + "]");
                if (!r) return r;
            }
            return ::testing::AssertionSuccess();
        }
        case JsonValue::Type::Object: {
            // With equal sizes, finding each key of the table in j also proves that j has no
            // others.
            if (!j.is_object() || j.size() != v.AsObject().size()) return fail();
            for (const auto& [key, value] : v.AsObject()) {
                // Looked up first, because operator[] on a const nlohmann object requires the key
                // to exist.
                if (!j.contains(key)) return fail();
                auto r = Same(j[key], value, at + "." + key);
                if (!r) return r;
            }
            return ::testing::AssertionSuccess();
        }
    }
    return fail();
}

TEST(BucketRecordTest, RecordWeWriteReadsWithStandardTools) {
    const JsonObject table = SampleTable();
    std::optional<std::string> record = BucketRecord::Encode(table, "0.0.1.0");
    ASSERT_TRUE(record.has_value());
    // "H4sI" is the Base64 of the bytes 1f 8b 08, with which a gzip stream using deflate begins.
    // The call to rfind with position 0 tests for a prefix, so the order and spacing of the
    // members are fixed as well.
    EXPECT_EQ(record->rfind(R"({"version":"0.0.1.0", "compressed":true, "data":"H4sI)", 0), 0u) << *record;
    EXPECT_EQ(record->substr(record->size() - 2), "\"}");

    const Json outer = Json::parse(*record);
    ASSERT_EQ(outer.size(), 3u);
    EXPECT_EQ(outer["compressed"], true);
    const std::vector<uint8_t> gz = ReferenceBase64(outer["data"].get<std::string>());

    // RFC 1952 header: magic, deflate, no optional fields.
    ASSERT_GT(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(gz[2], 8);
    EXPECT_EQ(gz[3], 0);
    const size_t n = gz.size();
    // The trailer ends with the uncompressed length, lowest byte first. The top byte is made
    // unsigned before the shift, since 24 places could otherwise push a bit into the sign of an
    // int.
    const uint32_t length = gz[n - 4] | (gz[n - 3] << 8) | (gz[n - 2] << 16) | (uint32_t{gz[n - 1]} << 24);

    // zlib's inflate in gzip-only mode checks the header, the CRC-32 and the length itself.
    std::string text(length, '\0');
    // Zeroing the struct leaves the allocator pointers null, which tells zlib to use its own.
    z_stream s{};
    ASSERT_EQ(inflateInit2(&s, 16 + MAX_WBITS), Z_OK);
    s.next_in = const_cast<Bytef*>(gz.data());
    s.avail_in = static_cast<uInt>(gz.size());
    s.next_out = reinterpret_cast<Bytef*>(text.data());
    s.avail_out = static_cast<uInt>(text.size());
    // The output buffer has exactly the length the trailer states, and Z_FINISH asks for
    // everything in one call, so Z_STREAM_END means that the stream was complete and fitted.
    const int status = inflate(&s, Z_FINISH);
    // Released before the assertion, which would leave the function on failure and leak zlib's
    // state.
    inflateEnd(&s);
    ASSERT_EQ(status, Z_STREAM_END);
    // No input may be left over, so nothing follows the gzip stream.
    EXPECT_EQ(s.avail_in, 0u);

    EXPECT_EQ(
        text,
        R"({"stats_boot_count":3, "music_volume":0.800000011920929, "whole_float":2, "tenth":0.100000001490116, )"
        R"("stats_install_time":"638712345678901234", "player_name":"Zo\u00eb \ud83c\udfc3 \"q\"\t/", )"
        R"("nothing":null, "big":12345678901, "nested":{"a":[1, 2.5, "x", true, null]}})");
    EXPECT_TRUE(Same(Json::parse(text), JsonValue(table), "table"));
}

TEST(BucketRecordTest, BothFormsReadBackAndSayWhichTheyWere) {
    const JsonObject table = SampleTable();
    std::string error;
    BucketRecord::Form form{};

    std::optional<JsonObject> compressed =
        BucketRecord::Decode(*BucketRecord::Encode(table, "1.2.3"), error, &form);
    ASSERT_TRUE(compressed.has_value()) << error;
    EXPECT_EQ(form, BucketRecord::Form::Compressed);
    std::optional<JsonObject> plain = BucketRecord::Decode(*BucketRecord::EncodePlain(table), error, &form);
    ASSERT_TRUE(plain.has_value()) << error;
    EXPECT_EQ(form, BucketRecord::Form::Plain);
    // Both forms lose the same information, so a table reads back alike whichever way it was
    // saved.
    EXPECT_EQ(*plain, *compressed);

    // As written, read back: the whole float comes back as an int, everything else as it was.
    JsonObject expected = table;
    // 2.0f is written as 2, and nothing in that text says it was a float.
    expected.Set("whole_float", 2);
    EXPECT_EQ(*compressed, expected);

    // An empty table is a valid record and reads back as an empty table, not as a failure.
    EXPECT_EQ(BucketRecord::Decode(*BucketRecord::Encode(JsonObject(), "0.0.1.0"), error), JsonObject());
}

TEST(BucketRecordTest, TableThatCannotBeWrittenFailsBothFormsNamingTheKey) {
    JsonObject table = SampleTable();
    // JSON has no way to write NaN. One such value refuses the whole table, and the message names
    // its key so that the source can be found.
    table.Set("upgrade_decayspeed", std::numeric_limits<float>::quiet_NaN());
    std::string error;
    EXPECT_EQ(BucketRecord::Encode(table, "0.0.1.0", &error), std::nullopt);
    EXPECT_NE(error.find("key \"upgrade_decayspeed\": the number nan"), std::string::npos) << error;
    // Emptied so that the check below cannot pass on the message left by the first call.
    error.clear();
    EXPECT_EQ(BucketRecord::EncodePlain(table, &error), std::nullopt);
    EXPECT_NE(error.find("\"upgrade_decayspeed\""), std::string::npos) << error;
}

// The writer refuses what the reader would refuse, at the same size.
TEST(BucketRecordTest, TableTextBeyondTheReadLimitIsNotWritten) {
    // The braces, quotes, key and colon take 8 bytes, and each letter a adds one more, since it
    // needs no escaping. A string of the limit less 8 therefore gives a text of exactly 67108864
    // bytes.
    const size_t frame = std::string_view(R"({"k":""})").size();
    JsonObject table;
    table.Set("k", std::string(BucketRecord::MAX_TABLE_BYTES - frame, 'a'));
    std::string error;
    std::optional<std::string> atLimit = BucketRecord::Encode(table, "0.0.1.0", &error);
    ASSERT_TRUE(atLimit.has_value()) << error;
    std::optional<JsonObject> back = BucketRecord::Decode(*atLimit, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->Find("k")->AsString().size(), BucketRecord::MAX_TABLE_BYTES - frame);

    // One letter more makes 67108865 bytes, the first size that must be refused.
    table.Set("k", std::string(BucketRecord::MAX_TABLE_BYTES - frame + 1, 'a'));
    EXPECT_EQ(BucketRecord::Encode(table, "0.0.1.0", &error), std::nullopt);
    EXPECT_NE(error.find("67108865 bytes, more than the 67108864"), std::string::npos) << error;
    EXPECT_EQ(BucketRecord::EncodePlain(table, &error), std::nullopt);
    EXPECT_NE(error.find("more than the 67108864"), std::string::npos) << error;
}

// In the compressed form the table's own members sit inside "data" and cannot be confused with
// those of the record around them. In the plain form they are at the top level, where Decode looks
// for "compressed".
TEST(BucketRecordTest, TableWithItsOwnCompressedMemberKeepsToTheCompressedForm) {
    for (const JsonValue& member : {JsonValue(true), JsonValue(1), JsonValue("yes")}) {
        JsonObject table;
        table.Set("compressed", member);
        table.Set("data", "not the record's");
        std::string error;
        std::optional<JsonObject> back = BucketRecord::Decode(*BucketRecord::Encode(table, "0.0.1.0"), error);
        EXPECT_EQ(back, table) << error;
        // Its plain text would be taken for a record: refused rather than written unreadable.
        EXPECT_EQ(BucketRecord::EncodePlain(table, &error), std::nullopt);
        EXPECT_NE(error.find("\"compressed\""), std::string::npos) << error;
    }
    JsonObject table;
    // The value false is the exception: Decode takes it to mean the plain form, so the table is
    // read as it stands and keeps this member.
    table.Set("compressed", false);
    std::string error;
    EXPECT_EQ(BucketRecord::Decode(*BucketRecord::EncodePlain(table), error), table) << error;
}

// Wraps any text as a compressed record, valid JSON or not, which gives the cases below a sound
// outer layer around a bad table. Base64 text needs no escaping inside the JSON string.
std::string CompressedRecord(std::string_view tableText) {
    return R"({"version":"0.0.1.0", "compressed":true, "data":")" +
           Base64::Encode(*Gzip::Compress(tableText)) + "\"}";
}

TEST(BucketRecordTest, BadRecordsAreRefusedWithTheirReason) {
    std::vector<uint8_t> trailing = *Gzip::Compress(std::string_view("{}"));
    // The stream itself stays valid, so the extra byte is the one thing Decode can object to.
    trailing.push_back('!');
    const std::string bomb =
        R"({"compressed":true, "data":")" + Base64::Encode(savetest::ZeroBomb(1024)) + "\"}";

    // The rows follow the layers of a record from the outside in: the JSON, the "compressed" flag,
    // the presence and type of "data", its Base64, its gzip, and then the table's JSON inside.
    // Each row has a part of the message expected from that layer. The number 12345678901234567890
    // is above the largest signed 64-bit value, 9223372036854775807, and is refused, not rounded.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not JSON: the document is empty"},
        {"not json", "not JSON: invalid value"},
        {R"({"a":1.0E+39})", "not JSON: the number 1.0E+39"},
        {R"({"compressed":true, "data":"H4sI)", "not JSON"},
        {"[1, 2]", "the record is not a JSON object"},
        {R"("text")", "the record is not a JSON object"},
        {R"({"compressed":"yes", "data":""})", "\"compressed\" is neither true nor false"},
        {R"({"compressed":1})", "\"compressed\" is neither true nor false"},
        {R"({"compressed":null})", "\"compressed\" is neither true nor false"},
        {R"({"compressed":true})", "the record has no \"data\""},
        {R"({"compressed":true, "data":5})", "\"data\" is not a string"},
        {R"({"compressed":true, "data":null})", "\"data\" is not a string"},
        {R"({"compressed":true, "data":"@@@@"})", "\"data\" is not valid Base64"},
        {R"({"compressed":true, "data":"H4sI AAAA"})", "\"data\" is not valid Base64"},
        {R"({"compressed":true, "data":""})", "\"data\" is not valid GZIP: no compressed data"},
        {R"({"compressed":true, "data":"Zm9vYmFy"})", "\"data\" is not valid GZIP: damaged"},
        {R"({"compressed":true, "data":")" + Base64::Encode(trailing) + "\"}", "unexpected bytes after"},
        {bomb, "\"data\" is not valid GZIP: the data inflates to more than 67108864 bytes"},
        {CompressedRecord("not json"), "the table is not JSON: invalid value"},
        {CompressedRecord("{\"a\":12345678901234567890}"),
         "the table is not JSON: the number 12345678901234567890"},
        {CompressedRecord("{\"a\":\"\xff\"}"), "the table is not JSON: a string is not valid UTF-8"},
        {CompressedRecord(""), "the table is not JSON: the document is empty"},
        {CompressedRecord("[1, 2]"), "the table is not a JSON object"},
        {CompressedRecord("null"), "the table is not a JSON object"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        // Long records are cut to 80 characters, so that a failure stays readable.
        EXPECT_EQ(BucketRecord::Decode(text, error), std::nullopt) << text.substr(0, 80);
        EXPECT_NE(error.find(reason), std::string::npos) << text.substr(0, 80) << "\n  reason: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

}  // namespace
