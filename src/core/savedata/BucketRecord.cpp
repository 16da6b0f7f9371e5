/*
 * Turns a bucket's table into the text kept in stored settings, and back. Encode serialises the
 * table, checks its size, compresses it and wraps the Base64 result in a small JSON record; Decode
 * undoes those steps in reverse, or returns the parsed object itself when it was stored plain.
 * Both writers apply the same size limit that Decode gives to the decompressor. Failures come back
 * as nullopt with a reason, and no state is kept between calls.
 */
#include "core/savedata/BucketRecord.h"

#include <fmt/format.h>

#include <span>
#include <utility>
#include <vector>

#include "core/savedata/Base64.h"
#include "core/savedata/Gzip.h"
#include "core/savedata/JsonSerializer.h"

namespace TSCore::SaveData {

std::optional<std::string> BucketRecord::Encode(const JsonObject& table, const std::string& version,
                                                std::string* error) {
    std::optional<std::string> text = JsonSerializer::JsonEncode(table, false, error);
    // Measured before compression, because the inflated size is what Decode limits. Whichever
    // check fails has already filled error.
    if (!text || !WithinReadLimit(*text, error)) return std::nullopt;
    std::optional<std::vector<uint8_t>> compressed = Gzip::Compress(*text);
    if (!compressed) {
        if (error) *error = "the table could not be compressed";
        return std::nullopt;
    }
    JsonObject record;
    record.Set(std::string(KEY_VERSION), JsonValue(version));
    record.Set(std::string(KEY_COMPRESSED), JsonValue(true));
    record.Set(std::string(KEY_DATA), JsonValue(Base64::Encode(*compressed)));
    return JsonSerializer::JsonEncode(record, false, error);
}

std::optional<std::string> BucketRecord::EncodePlain(const JsonObject& table, std::string* error) {
    // Such a table would read back as a record (or as a broken one), not as itself.
    const JsonValue* compressed = table.Find(KEY_COMPRESSED);
    // A member that is exactly false passes, since Decode takes that value for the plain form too;
    // true, a number or a string is refused.
    if (compressed && !(compressed->IsBool() && !compressed->AsBool())) {
        if (error) *error = "the table has a \"compressed\" member, so its plain form would not read back";
        return std::nullopt;
    }
    std::optional<std::string> text = JsonSerializer::JsonEncode(table, false, error);
    if (!text || !WithinReadLimit(*text, error)) return std::nullopt;
    return text;
}

bool BucketRecord::WithinReadLimit(std::string_view tableText, std::string* error) {
    if (tableText.size() <= MAX_TABLE_BYTES) return true;
    if (error)
        *error = fmt::format("the table's text is {} bytes, more than the {} a bucket may hold",
                             tableText.size(), MAX_TABLE_BYTES);
    return false;
}

std::optional<JsonObject> BucketRecord::Decode(std::string_view storedText, std::string& error, Form* form) {
    std::string reason;
    std::optional<JsonValue> outer = JsonSerializer::JsonDecode(storedText, &reason);
    if (!outer) {
        error = fmt::format("not JSON: {}", reason);
        return std::nullopt;
    }
    if (!outer->IsObject()) {
        error = "the record is not a JSON object";
        return std::nullopt;
    }
    JsonObject& record = outer->AsObject();
    const JsonValue* compressed = record.Find(KEY_COMPRESSED);
    // A missing member and an explicit false both mean that the whole object is the table, so a
    // "version" or "data" inside it is an ordinary entry.
    if (!compressed || (compressed->IsBool() && !compressed->AsBool())) {
        if (form) *form = Form::Plain;
        return std::move(record);
    }
    if (!compressed->IsBool()) {
        error = "\"compressed\" is neither true nor false";
        return std::nullopt;
    }

    const JsonValue* data = record.Find(KEY_DATA);
    if (!data) {
        error = "the record has no \"data\"";
        return std::nullopt;
    }
    if (!data->IsString()) {
        error = "\"data\" is not a string";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> gzip = Base64::Decode(data->AsString());
    if (!gzip) {
        error = "\"data\" is not valid Base64";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = Gzip::Decompress(*gzip, reason, MAX_TABLE_BYTES);
    if (!bytes) {
        error = fmt::format("\"data\" is not valid GZIP: {}", reason);
        return std::nullopt;
    }
    // JsonDecodeInPlace takes the last byte for a terminator, so without this zero the table's
    // closing brace would be lost. The parse overwrites the buffer, which is local and not read
    // again.
    bytes->push_back(0);
    std::optional<JsonValue> table = JsonSerializer::JsonDecodeInPlace(
        std::span<char>(reinterpret_cast<char*>(bytes->data()), bytes->size()), &reason);
    if (!table) {
        error = fmt::format("the table is not JSON: {}", reason);
        return std::nullopt;
    }
    if (!table->IsObject()) {
        error = "the table is not a JSON object";
        return std::nullopt;
    }
    if (form) *form = Form::Compressed;
    return std::move(table->AsObject());
}

}  // namespace TSCore::SaveData
