// The reader against the JSONTestSuite parsing cases: y_ must be accepted, n_ refused, i_ either way.
// Our number typing refuses some valid JSON (a number with "." beyond the float range, an integer
// beyond 64 bits); those y_ cases are listed by name. Text after the first value is
// ignored, so n_ cases that only add trailing text are accepted; that is by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/savedata/JsonSerializer.h"

namespace {

namespace fs = std::filesystem;
using TSCore::SaveData::JsonSerializer;
using TSCore::SaveData::JsonValue;

// A copy of the suite's parsing cases is kept with the test data (its licence beside it); a newer
// checkout of the peers folder next to the project is preferred when there is one.
fs::path SuiteDir() {
    for (fs::path dir : {fs::path(TESSEL_PEERS_DIR) / "JSONTestSuite" / "test_parsing",
                         fs::path(TESSEL_TEST_DATA_DIR) / "JSONTestSuite" / "test_parsing"}) {
        if (fs::is_directory(dir)) return dir;
    }
    return {};
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Valid JSON the number typing refuses, with the reason it does.
const std::set<std::string> REFUSED_BY_NUMBER_TYPING = {
    "y_number_real_fraction_exponent.json",  // 123.456e78: a "." makes a float, and this is beyond its range
};

}  // namespace

TEST(JsonConformanceTest, SuiteCasesDecodeAsTheRulesSay) {
    const fs::path dir = SuiteDir();
    ASSERT_FALSE(dir.empty()) << "JSONTestSuite not found under " << TESSEL_PEERS_DIR << " nor the test data";

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 300u);

    std::set<std::string> refusedValid;
    std::ostringstream report;
    int accepted = 0, refused = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string text = ReadBytes(file);
        std::string error;
        std::optional<JsonValue> value = JsonSerializer::JsonDecode(text, &error);
        // Whatever decodes must also be writable again.
        if (value) {
            ++accepted;
            std::string writeError;
            EXPECT_TRUE(JsonSerializer::JsonEncode(*value, false, &writeError).has_value())
                << name << ": " << writeError;
        } else {
            ++refused;
            EXPECT_FALSE(error.empty()) << name;
        }
        if (name.rfind("y_", 0) == 0 && !value) {
            refusedValid.insert(name);
            report << name << ": " << error << "\n";
            EXPECT_NE(error.find("number"), std::string::npos)
                << name << " refused for another reason: " << error;
        }
    }
    EXPECT_EQ(refusedValid, REFUSED_BY_NUMBER_TYPING) << report.str();
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}
