// Feeds arbitrary bytes to the saved-data readers and checks what they accept can be written and read
// again. The first byte picks the entry point:
//   0: JSON text for JsonDecode
//   1: a stored record for BucketRecord::Decode
//   2: the table text inside a well-formed compressed record (random bytes never get past the CRC)
//   3: raw Base64 text and GZIP bytes
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/savedata/Base64.h"
#include "core/savedata/BucketRecord.h"
#include "core/savedata/Gzip.h"
#include "core/savedata/JsonSerializer.h"

namespace {

using namespace TSCore::SaveData;

[[noreturn]] void Broken(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "invariant broken: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// A long from 1e15 on is written through its double and reads back as a float; nothing else may
// change on the way.
bool HasWideLong(const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::Type::Long:
            return std::fabs(static_cast<double>(v.AsLong())) >= 1e15;
        case JsonValue::Type::Array:
            for (const auto& e : v.AsArray())
                if (HasWideLong(e)) return true;
            return false;
        case JsonValue::Type::Object:
            for (const auto& [k, e] : v.AsObject())
                if (HasWideLong(e)) return true;
            return false;
        default:
            return false;
    }
}

// Equal after a write and a read: numbers by value (a whole float reads back as an integer).
bool Equivalent(const JsonValue& a, const JsonValue& b) {
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsLong() && std::fabs(static_cast<double>(a.AsLong())) >= 1e15) return b.IsFloat();
        if (a.IsDouble()) {
            // Written with 15 digits; within the float range it reads back as a float (or a whole number).
            const double x = a.AsDouble(), y = b.NumberAsDouble(), gap = std::fabs(x - y);
            if (b.IsFloat())
                return gap <= std::fabs(x) * 1e-6 || gap <= std::numeric_limits<float>::denorm_min();
            return gap <= std::max(std::fabs(x), std::fabs(y)) * 1e-14;
        }
        return a.NumberAsDouble() == b.NumberAsDouble();
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case JsonValue::Type::Array:
            if (a.AsArray().size() != b.AsArray().size()) return false;
            for (size_t i = 0; i < a.AsArray().size(); ++i)
                if (!Equivalent(a.AsArray()[i], b.AsArray()[i])) return false;
            return true;
        case JsonValue::Type::Object:
            if (a.AsObject().size() != b.AsObject().size()) return false;
            for (const auto& [key, value] : a.AsObject()) {
                const JsonValue* other = b.AsObject().Find(key);
                if (!other || !Equivalent(value, *other)) return false;
            }
            return true;
        default:
            return a == b;
    }
}

void CheckJson(std::string_view text) {
    std::string error;
    std::optional<JsonValue> value = JsonSerializer::JsonDecode(text, &error);
    if (!value) {
        if (error.empty()) Broken("decode failed without a reason");
        return;
    }
    std::optional<std::string> written = JsonSerializer::JsonEncode(*value, false, &error);
    if (!written) Broken("a decoded value does not encode:", error);
    std::optional<std::string> pretty = JsonSerializer::JsonEncode(*value, true, &error);
    if (!pretty) Broken("a decoded value does not encode pretty:", error);

    std::optional<JsonValue> again = JsonSerializer::JsonDecode(*written, &error);
    std::optional<JsonValue> prettyAgain = JsonSerializer::JsonDecode(*pretty);
    if (!again) {
        if (!HasWideLong(*value)) Broken("encoded text does not decode:", *written);
        return;
    }
    if (!Equivalent(*value, *again)) Broken("value changed on the way:", *written);
    if (!prettyAgain || !(*prettyAgain == *again)) Broken("pretty form reads differently:", *pretty);

    // After one pass the text is a fixed point.
    std::optional<std::string> second = JsonSerializer::JsonEncode(*again);
    if (!second) Broken("second encode failed");
    std::optional<JsonValue> third = JsonSerializer::JsonDecode(*second);
    if (!third || JsonSerializer::JsonEncode(*third) != second) Broken("no fixed point:", *second);
}

void CheckRecord(std::string_view text) {
    std::string error;
    BucketRecord::Form form{};
    std::optional<JsonObject> table = BucketRecord::Decode(text, error, &form);
    if (!table) {
        if (error.empty() || error.find('\n') != std::string::npos) Broken("bad reason:", error);
        return;
    }
    std::optional<std::string> record = BucketRecord::Encode(*table, "0.0.1.0", &error);
    if (!record) Broken("a decoded table does not encode:", error);
    // The plain form is refused, by design, for a table whose own "compressed" member would be
    // taken for the record's.
    const JsonValue* member = table->Find(BucketRecord::KEY_COMPRESSED);
    const bool plainAllowed = !member || (member->IsBool() && !member->AsBool());
    std::optional<std::string> plain = BucketRecord::EncodePlain(*table);
    if (plain.has_value() != plainAllowed) Broken("plain form refused or allowed wrongly");
    const bool wide = HasWideLong(JsonValue(*table));
    for (const std::string* stored : {&*record, plain ? &*plain : nullptr}) {
        if (!stored) continue;
        std::optional<JsonObject> back = BucketRecord::Decode(*stored, error, &form);
        if (!back) {
            if (!wide) Broken("a written record does not read:", error);
            continue;
        }
        if (form != (stored == &*record ? BucketRecord::Form::Compressed : BucketRecord::Form::Plain))
            Broken("wrong form");
        if (!Equivalent(JsonValue(*table), JsonValue(*back))) Broken("table changed on the way");
    }
}

void CheckBinary(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::optional<std::vector<uint8_t>> decoded = Base64::Decode(text)) {
        if (Base64::Decode(Base64::Encode(*decoded)) != decoded) Broken("base64 round trip");
    }
    std::string error;
    if (std::optional<std::vector<uint8_t>> inflated = Gzip::Decompress(bytes, error, 1 << 20)) {
        std::optional<std::vector<uint8_t>> deflated = Gzip::Compress(*inflated);
        if (!deflated || Gzip::Decompress(*deflated, error) != inflated) Broken("gzip round trip");
    } else if (error.empty()) {
        Broken("gzip failed without a reason");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    switch (data[0] % 4) {
        case 0:
            CheckJson(text);
            break;
        case 1:
            CheckRecord(text);
            break;
        case 2: {
            std::optional<std::vector<uint8_t>> gz = Gzip::Compress(text, 1);
            if (!gz) Broken("compress failed");
            const std::string record =
                R"({"version":"0.0.1.0", "compressed":true, "data":")" + Base64::Encode(*gz) + "\"}";
            CheckRecord(record);
            break;
        }
        default:
            CheckBinary(rest);
            break;
    }
    return 0;
}
