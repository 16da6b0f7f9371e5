// tessel-save over a data folder whose stored-settings file is arbitrary bytes, and "decode" over
// the same bytes as a record on its input: it reports, it never crashes or changes the folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"
#include "save/SaveInspector.h"

namespace {

int Run(const std::string& input, const std::vector<std::string>& args) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = tools::SaveInspector(in, out, err).Run(args);
    if (status != tools::SaveInspector::kExitOk && status != tools::SaveInspector::kExitDataProblem)
        std::abort();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = fuzz::Folder() / "data";
    const std::filesystem::path file = dir / engine::StoredSettings::kFileName;
    fuzz::WriteInput(file, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* command : {"list", "dump", "verify"})
        Run("", {"tessel-save", command, "--data-dir", dir.string()});
    Run("", {"tessel-save", "dump", "--json", "--data-dir", dir.string()});
    Run(bytes, {"tessel-save", "decode", "-"});
    // Only read: the file is as it was.
    std::ifstream back(file, std::ios::binary);
    if (std::string((std::istreambuf_iterator<char>(back)), {}) != bytes) std::abort();
    return 0;
}
