#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/savedata/JsonValue.h"

namespace TSCore::SaveData {

// The stored text of one bucket. The usual form is the compact JSON of
//   {"version":<application version>, "compressed":true, "data":<Base64 of GZIP of the table's JSON>}
// and the plain form is the table's compact JSON itself. Reading takes either.
class BucketRecord {
public:
    enum class Form { Compressed, Plain };

    static constexpr std::string_view KEY_VERSION = "version";
    static constexpr std::string_view KEY_DATA = "data";
    static constexpr std::string_view KEY_COMPRESSED = "compressed";
    // A table inflating past this is refused, and one whose text is longer is never written, so
    // what is written can always be read: no real bucket comes near it.
    static constexpr size_t MAX_TABLE_BYTES = size_t{64} << 20;

    // nullopt when the table cannot be written as JSON (see JsonSerializer::JsonEncode) or its text
    // is longer than MAX_TABLE_BYTES.
    static std::optional<std::string> Encode(const JsonObject& table, const std::string& version,
                                             std::string* error = nullptr);
    // Also refuses a table with a "compressed" member other than false: its text would read as a record.
    static std::optional<std::string> EncodePlain(const JsonObject& table, std::string* error = nullptr);

    // The table held by a stored text; on failure nullopt and a one-line reason in error.
    static std::optional<JsonObject> Decode(std::string_view storedText, std::string& error,
                                            Form* form = nullptr);

private:
    static bool WithinReadLimit(std::string_view tableText, std::string* error);
};

}  // namespace TSCore::SaveData
