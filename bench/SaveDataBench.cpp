// The saved-data store against its floors: writing a dirty bucket against zlib compressing the same
// JSON text, loading it against inflating the same bytes plus RapidJSON parsing the text.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/savedata/Base64.h"
#include "core/savedata/BucketBase.h"
#include "core/savedata/JsonSerializer.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"

namespace {

using namespace TSCore::SaveData;
using Clock = std::chrono::steady_clock;

// The bucket that the benchmarks fill, save and load. BenchDelegate hands it to the manager, which
// finds it again by the string from GetBucketKey, so that string must stay equal to the one passed
// to BucketByName in Setup and the benchmarks.
class BenchBucket final : public BucketBase {
public:
    void AddKeys(KeyBucketMap& keys) override {
        BucketBase::AddKeys(keys);
        // These are the five main keys Fill writes under; a kind added to Fill under a new key
        // needs its name here too.
        for (const char* key : {"int", "float", "text", "long", "flag"}) AddKey(keys, key);
    }
    std::string GetBucketKey() const override { return "BUCKET_BENCH"; }
};

class BenchDelegate final : public SaveDataManager::IDelegate {
public:
    // Ownership of the bucket passes to the list, so the benchmarks fetch a plain pointer through
    // BucketByName and never delete it.
    void CreateProjectBuckets(BucketList& buckets) override {
        buckets.push_back(std::make_unique<BenchBucket>());
    }
};

// Bounds the loop in Fill and is also the entry count the load benchmark expects. With five kinds
// taken in turn, each kind gets 2,000 values.
constexpr int VALUES = 10000;

// 10,000 values of every kind the store writes, under sub-keys of five keys.
void Fill(SaveDataManager& m) {
    for (int i = 0; i < VALUES; ++i) {
        // The index itself is the sub-key, so no two values share a slot: i = 7 goes to "text"
        // under "7" as "item_7_name".
        std::string sub = std::to_string(i);
        switch (i % 5) {
            case 0:
                // Runs from -5000 at i = 0 to 364815 at i = 9995, so both signs and several digit
                // lengths are written.
                m.SetInt("int", sub, i * 37 - 5000);
                break;
            case 1:
                m.SetFloat("float", sub, static_cast<float>(i) * 0.173f);
                break;
            case 2:
                m.SetString("text", sub, "item_" + sub + "_name");
                break;
            case 3:
                // Too large for 32 bits, so these values need the long setter.
                m.SetLong("long", sub, 1700000000000LL + i);
                break;
            case 4:
                m.SetBool("flag", sub, i % 3 == 0);
                break;
        }
    }
}

// Compresses the text in a single deflate call, which works because the output buffer is sized for
// the worst case before the call.
std::vector<uint8_t> GzipFloor(const std::string& text) {
    z_stream z{};
    // Window bits of 31 mean the largest window (15) plus 16 for a gzip header and trailer;
    // InflateFloor must pass the same form to read it back.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, text.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes produced. The count lives in the stream, so it
    // is read before deflateEnd.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The caller must pass the exact uncompressed size, since the buffer is allocated once and never
// grows; gzip data alone is not consulted for it.
std::string InflateFloor(const std::vector<uint8_t>& gz, size_t size) {
    std::string out(size, '\0');
    z_stream z{};
    inflateInit2(&z, 31);
    z.next_in = const_cast<Bytef*>(gz.data());
    z.avail_in = static_cast<uInt>(gz.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return out;
}

// Shared fixture: a filled manager over an empty directory, plus the JSON text that the zlib and
// RapidJSON floors work on. Members are destroyed in reverse order, so the delegate outlives the
// manager that was given its address.
struct Setup {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tessel-bench-save";
    BenchDelegate delegate;
    SaveDataManager manager;
    std::string tableText;
    Setup() {
        engine::Debug::SetStderrEnabled(false);
        // Clears what an interrupted earlier run may have left, before the settings are opened on
        // that directory.
        std::filesystem::remove_all(dir);
        engine::StoredSettings::Open(dir);
        manager.Initialise(&delegate);
        Fill(manager);
        // Taken once after Fill. Later changes to "int"/"0" do not reach it, so the floor
        // compresses the same text in every iteration.
        tableText = *JsonSerializer::JsonEncode(manager.BucketByName("BUCKET_BENCH")->GetData());
    }
    // The settings are closed before their directory is removed; the manager member is still alive
    // while this body runs.
    ~Setup() {
        engine::StoredSettings::Close();
        std::filesystem::remove_all(dir);
    }
};

void BM_SaveToDiskAgainstCompression(benchmark::State& state) {
    Setup s;
    BucketBase* bucket = s.manager.BucketByName("BUCKET_BENCH");
    double storeNs = 0, floorNs = 0;
    int i = 0;
    for (auto _ : state) {
        // The counter gives a new value each time; the first, 0, already differs from the -5000
        // that Fill stored. It sits before t0, so the change itself is not timed.
        s.manager.SetInt("int", "0", i++);  // one change makes the bucket dirty
        auto t0 = Clock::now();
        s.manager.SaveToDisk();
        auto t1 = Clock::now();
        auto gz = GzipFloor(s.tableText);
        auto t2 = Clock::now();
        // Keeps the compiler from dropping the compression as unused work. It comes after t2,
        // outside both timed spans.
        benchmark::DoNotOptimize(gz.data());
        storeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    if (bucket->NeedsSaveToDisk()) state.SkipWithError("the bucket was not written");
    // Nanoseconds summed over all iterations become milliseconds per iteration. The benchmark's
    // own time column covers the whole loop body, store and floor together, so the separate
    // figures come from these counters.
    state.counters["store_ms"] = storeNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["zlib_ms"] = floorNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = storeNs / floorNs;
    state.counters["json_bytes"] = static_cast<double>(s.tableText.size());
}
BENCHMARK(BM_SaveToDiskAgainstCompression)->Unit(benchmark::kMillisecond);

// What a player waits for on pause: the bucket encoded into stored settings, then the stored-settings
// file written to a temporary file, flushed to disk and renamed over the old one.
void BM_SaveEndToEnd(benchmark::State& state) {
    Setup s;
    double encodeNs = 0, fileNs = 0, floorNs = 0;
    int i = 0;
    for (auto _ : state) {
        s.manager.SetInt("int", "0", i++);
        auto t0 = Clock::now();
        s.manager.SaveToDisk();
        auto t1 = Clock::now();
        // Must follow SaveToDisk, which puts the encoded bucket into the settings that this call
        // writes out. Timing them apart shows how much of the wait is encoding and how much is the
        // file.
        if (!engine::StoredSettings::Save()) state.SkipWithError("stored settings were not saved");
        auto t2 = Clock::now();
        auto gz = GzipFloor(s.tableText);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(gz.data());
        encodeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fileNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        floorNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_to_disk_ms"] = encodeNs / 1e6 / n;
    state.counters["file_write_ms"] = fileNs / 1e6 / n;
    state.counters["total_ms"] = (encodeNs + fileNs) / 1e6 / n;
    // Both phases are set against compression alone, so disk flushing counts in the ratio.
    state.counters["ratio_to_zlib"] = (encodeNs + fileNs) / floorNs;
    std::error_code error;
    // The error_code overload does not throw; if the file cannot be read, the size comes back as
    // the largest uintmax_t and the counter shows a huge number.
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(s.dir / "stored_settings.json", error));
}
BENCHMARK(BM_SaveEndToEnd)->Unit(benchmark::kMillisecond);

void BM_LoadFromDiskAgainstInflateAndParse(benchmark::State& state) {
    Setup s;
    // Gives LoadFromDisk an encoded bucket to read. It runs once, outside the loop, so only
    // loading is timed.
    s.manager.SaveToDisk();
    BucketBase* bucket = s.manager.BucketByName("BUCKET_BENCH");
    auto gz = GzipFloor(s.tableText);
    double storeNs = 0, floorNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bucket->LoadFromDisk();
        auto t1 = Clock::now();
        std::string text = InflateFloor(gz, s.tableText.size());
        rapidjson::Document doc;
        // Parsing takes an explicit length and leaves the text unchanged, building its own
        // document. Both text and doc are freed at the end of the iteration, after t2.
        doc.Parse(text.data(), text.size());
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(doc.IsObject());
        storeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    // Fill writes 10,000 distinct key and sub-key pairs, so a complete table has exactly that many
    // entries.
    if (bucket->GetData().size() != static_cast<size_t>(VALUES))
        state.SkipWithError("the bucket did not load");
    state.counters["store_ms"] = storeNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = storeNs / floorNs;
}
BENCHMARK(BM_LoadFromDiskAgainstInflateAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
