#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The commands of tessel-save, writing to the streams it is given so tests can run them in-process.
// It only reads: the stored-settings file goes through StoredSettings::ReadFile, never through Open,
// which may move a bad file aside or remove a killed save's leftovers.
class SaveInspector {
public:
    static constexpr int kExitOk = 0;
    // An unreadable bucket, a missing or bad file, input that is not a record or a table.
    static constexpr int kExitDataProblem = 1;
    static constexpr int kExitUsage = 2;

    SaveInspector(std::istream& in, std::ostream& out, std::ostream& err);

    // One command line, args[0] being the program's name; answers the exit status.
    int Run(const std::vector<std::string>& args);

    // Stored names of the game's buckets, in the order the store creates them.
    static std::vector<std::string> BucketNames();

private:
    int List(const std::filesystem::path& dataDir);
    int Dump(const std::filesystem::path& dataDir, const std::vector<std::string>& wanted, bool json);
    int Verify(const std::filesystem::path& dataDir);
    int Decode(const std::string& file);
    int Encode(const std::string& file, const std::filesystem::path& assetsDir);

    // Writes "tessel-save: <message>" to the error stream and answers kExitDataProblem.
    void ListMovedAsideFiles(const std::filesystem::path& dataDir);
    int Fail(const std::string& message);
    // Notes on the error stream: a running game holds the folder, entries the game will leave out.
    void NoteFolderState(const std::filesystem::path& dataDir, const std::vector<std::string>& leftOut);
    // The whole of `file`, or of the input stream for "" and "-"; false after Fail.
    bool ReadInput(const std::string& file, std::string& text, std::string& source);

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace tools
