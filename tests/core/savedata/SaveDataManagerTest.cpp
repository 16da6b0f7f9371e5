/*
 * Tests SaveDataManager from the setters down to the stored text. Values set by key land in
 * buckets, a save turns each changed bucket into one text record in StoredSettings, and a new
 * manager loads those records again. Many tests therefore save, call Restart and ask a second
 * manager, while others put a record into StoredSettings first; such a record must be in place
 * before NewManager. StoredTableText and StoredTable open a record to show what was really
 * written. Error lines collect in m_errors, which the tests count as well as read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "SaveStoreFixture.h"
#include "core/savedata/Base64.h"
#include "core/savedata/BucketAnalytics.h"
#include "core/savedata/BucketBank.h"
#include "core/savedata/BucketGDPR.h"
#include "core/savedata/BucketMission.h"
#include "core/savedata/BucketPalette.h"
#include "core/savedata/BucketQuests.h"
#include "core/savedata/BucketRecord.h"
#include "core/savedata/Gzip.h"
#include "core/savedata/JsonSerializer.h"
#include "core/savedata/SaveDataInterface.h"
#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace savetest;
using engine::StoredSettings;
using TSCore::SaveData::BucketRecord;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonSerializer;
using TSCore::SaveData::JsonValue;

// The compact JSON text of a bucket's table, as stored (compressed form).
std::string StoredTableText(const std::string& bucketKey) {
    // Peels the layers one by one: the outer JSON record, the base64 text in its data member,
    // gzip, and then the JSON of the table. Each layer that fails returns its own marker, so a
    // mismatch shows where it broke. The text is returned unparsed so that tests can check
    // spelling and member order.
    std::string record = StoredSettings::GetString(bucketKey, "");
    auto outer = JsonSerializer::JsonDecode(record);
    if (!outer || !outer->IsObject()) return "<not a record>";
    const JsonValue* data = outer->AsObject().Find("data");
    if (!data || !data->IsString()) return "<no data>";
    auto gz = TSCore::SaveData::Base64::Decode(data->AsString());
    if (!gz) return "<bad base64>";
    std::string error;
    auto text = TSCore::SaveData::Gzip::Decompress(*gz, error);
    return text ? std::string(text->begin(), text->end()) : "<bad gzip>";
}

// A record that does not decode gives an empty object, just like a stored empty table. Telling the
// two apart takes HasKey or StoredTableText.
JsonObject StoredTable(const std::string& bucketKey) {
    std::string error;
    auto table = BucketRecord::Decode(StoredSettings::GetString(bucketKey, ""), error);
    return table ? *table : JsonObject();
}

using SaveDataManagerTest = SaveStoreTest;

// The game's interface as a scene component: the store outlives it. Buckets made again after its
// object is gone are the framework's only, and nothing reads the freed component.
class SceneSaveInterface final : public TSCore::SaveData::SaveDataInterface {
public:
    // Adds the bucket that owns the test keys such as i. Without it the SetInt below would have no
    // bucket to write to.
    void CreateProjectBuckets(TSCore::SaveData::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BucketTest>());
    }
};

TEST_F(SaveDataManagerTest, BucketsMadeAfterTheInterfacesObjectIsDestroyedAreTheFrameworksOnly) {
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Save");
    auto* saveInterface = engine::GameObject::Create("Save")->AddComponent<SceneSaveInterface>();
    TSCore::SaveData::SaveDataManager manager;
    // The manager gets a plain pointer to the component, whose lifetime belongs to the GameObject
    // and not to the manager.
    manager.Initialise(saveInterface);
    manager.SetInt("i", "", 3);
    ASSERT_EQ(manager.GetInt("i", "", 0), 3);
    // From here on saveInterface points to a destroyed component and must not be used, and the
    // manager was given that same pointer.
    engine::Object::DestroyImmediate(saveInterface->gameObject());

    // With the interface gone these calls can add nothing of the game's own. The test bucket made
    // earlier has to keep its value through both of them.
    manager.CreateBuckets();
    manager.CreateBuckets();
    EXPECT_EQ(manager.GetInt("i", "", 0), 3) << "the buckets made before stay";
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list. The same holds wherever this pattern returns below.
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    engine::Runtime::Reset();
}

TEST_F(SaveDataManagerTest, FreshInstallAnswersDefaultsAndWritesNothing) {
    auto m = NewManager();
    EXPECT_EQ(m->GetInt("i", "", 7), 7);
    EXPECT_EQ(m->GetLong("l", "", 8), 8);
    EXPECT_EQ(m->GetFloat("f", "", 1.5f), 1.5f);
    EXPECT_TRUE(m->GetBool("b", "", true));
    EXPECT_EQ(m->GetString("s", "", "d"), "d");
    EXPECT_TRUE(m->GetList<int>("list", "").empty());
    m->SaveToDisk();
    // A bucket without changes is not written, so its entry stays absent instead of holding an
    // empty table. Reading defaults must not count as a change.
    for (auto& bucket : m->Buckets()) EXPECT_FALSE(StoredSettings::HasKey(bucket->GetBucketKey()));
    EXPECT_TRUE(m_errors.empty());
}

// The stored name is the key followed directly by the sub-key, so i with level3 becomes ilevel3,
// and an empty sub-key leaves plain i. A value under one sub-key answers neither for the plain key
// nor for another sub-key.
TEST_F(SaveDataManagerTest, SubKeysAreSeparateValuesInTheKeysBucket) {
    auto m = NewManager();
    m->SetInt("i", "level3", 30);
    EXPECT_EQ(m->GetInt("i", "", -1), -1);
    EXPECT_EQ(m->GetInt("i", "level4", -1), -1);
    EXPECT_EQ(m->GetInt("i", "level3", -1), 30);
    m->SetInt("i", "", 1);
    m->SaveToDisk();
    JsonObject table = StoredTable(BucketTest::BUCKET_KEY);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.Contains("ilevel3"));
    EXPECT_TRUE(table.Contains("i"));
}

TEST_F(SaveDataManagerTest, ValuesAreStoredAsTheFormatSays) {
    auto m = NewManager();
    m->SetBool("b", "", true);
    m->SetFloat("f", "", 2.0f);
    m->SetFloat("f", "tenth", 0.1f);
    // This is 2^53 + 1, the first whole number a double cannot hold. As a JSON number it would be
    // cut to 9.00719925474099E+15, which is why longs are stored as text.
    m->SetLong("l", "", 9007199254740993LL);
    m->SetString("s", "", "12");
    // Null text is stored as JSON null, which keeps it apart from a missing key: the read after
    // the restart gives nullopt and not the default x.
    m->SetString("s", "null", std::nullopt);
    m->SaveToDisk();
    std::string text = StoredTableText(BucketTest::BUCKET_KEY);
    EXPECT_EQ(
        text,
        R"({"b":1, "f":2, "ftenth":0.100000001490116, "l":"9007199254740993", "s":"12", "snull":null})");

    std::string record = StoredSettings::GetString(BucketTest::BUCKET_KEY, "");
    auto outer = JsonSerializer::JsonDecode(record);
    ASSERT_TRUE(outer && outer->IsObject());
    // The outer record stays readable JSON; only the table in data is packed, and the compressed
    // flag says so.
    EXPECT_EQ(*outer->AsObject().Find("version"), JsonValue("0.0.1.0"));
    EXPECT_EQ(*outer->AsObject().Find("compressed"), JsonValue(true));

    Restart();
    auto again = NewManager();
    EXPECT_TRUE(again->GetBool("b", "", false));
    EXPECT_EQ(again->GetFloat("f", "", 0), 2.0f) << "written as 2, read back as a whole number";
    EXPECT_EQ(again->GetFloat("f", "tenth", 0), 0.1f);
    EXPECT_EQ(again->GetLong("l", "", 0), 9007199254740993LL) << "longs beyond 2^53 are exact as text";
    EXPECT_EQ(again->GetString("s", "", "x"), "12");
    EXPECT_EQ(again->GetString("s", "null", "x"), std::nullopt);
}

// The getters do not share one rule for a stored value of another kind, so each combination is
// fixed here separately.
TEST_F(SaveDataManagerTest, TypeRulesOfTheGetters) {
    auto m = NewManager();
    // A bool is stored as a number, so an int under the same key is a legitimate bool value. 2
    // gives false and not the default, which is true here.
    m->SetInt("b", "", 2);
    EXPECT_FALSE(m->GetBool("b", "", true)) << "only 1 is true";
    m->SetInt("i", "", 5);
    EXPECT_EQ(m->GetLong("i", "", 9), 9) << "a number under a long key answers the default";
    EXPECT_EQ(m->GetFloat("i", "", 0), 5.0f);
    EXPECT_EQ(m->GetString("i", "", "d"), "d");
    m->SetString("s", "", "2.5");
    EXPECT_EQ(m->GetFloat("s", "", 0), 2.5f) << "numeric text reads as a float";
    m->SetString("l", "", "12x");
    // Text is the right kind for a long, so the default of 9 does not apply. As 12x is not a
    // number, the answer is 0, and the leading 12 is not used.
    EXPECT_EQ(m->GetLong("l", "", 9), 0);

    // -2147483648 is 11 characters with a magnitude above the int range, so it decodes as 64-bit.
    m->SetInt("i", "min", INT32_MIN);
    m->SaveToDisk();
    Restart();
    auto again = NewManager();
    // The loaded table holds a 64-bit value here, and GetInt still has to return it as the int
    // that was set.
    EXPECT_EQ(again->GetInt("i", "min", 0), INT32_MIN);
}

// The bucket that owns bank_currency_ammount is not among those this game creates. Reading such a
// key quietly gives the default, while setting or deleting it is reported.
TEST_F(SaveDataManagerTest, UnownedKeysReadDefaultsAndRefuseWrites) {
    auto m = NewManager();
    EXPECT_EQ(m->GetInt("bank_currency_ammount", "", 11), 11);
    m->SetInt("bank_currency_ammount", "", 5);
    m->DeleteKey("nobody", "");
    // One line comes from SetInt and one from DeleteKey; the GetInt before them adds none.
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_NE(m_errors[0].find("\"bank_currency_ammount\""), std::string::npos) << m_errors[0];
    m->SaveToDisk();
    for (auto& bucket : m->Buckets()) EXPECT_FALSE(bucket->NeedsSaveToDisk());
    EXPECT_EQ(m->GetInt("bank_currency_ammount", "", 11), 11);
}

TEST_F(SaveDataManagerTest, OlderBucketlessValuesAreReadWhenTheBucketHasNone) {
    // These entries are stored under the bare key, outside any bucket record. They serve as a
    // fallback for as long as the bucket has no value of its own.
    StoredSettings::SetInt("i", 42);
    StoredSettings::SetString("s", "old");
    auto m = NewManager();
    EXPECT_EQ(m->GetInt("i", "", 0), 42);
    EXPECT_EQ(m->GetString("s", "", "d"), "old");
    // Once the bucket has a value, that value wins over the older entry of 42.
    m->SetInt("i", "", 1);
    EXPECT_EQ(m->GetInt("i", "", 0), 1);

    // An older entry that is not text answers the default as given, null included.
    StoredSettings::SetInt("list", 3);
    EXPECT_EQ(m->GetString("list", "", std::nullopt), std::nullopt);
    EXPECT_EQ(m->GetString("list", "", "d"), "d");
    StoredSettings::SetString("dict", "");
    EXPECT_EQ(m->GetString("dict", "", std::nullopt), "") << "stored empty text is text";
}

TEST_F(SaveDataManagerTest, DeleteKeyOfAnAbsentKeyKeepsPendingChanges) {
    auto m = NewManager();
    m->SetInt("i", "", 3);
    // The sub-key was never set, so nothing is removed. The call must not clear the mark left by
    // SetInt either, or the next save would skip the bucket and lose the 3.
    m->DeleteKey("i", "never");
    m->SaveToDisk();
    EXPECT_EQ(StoredTable(BucketTest::BUCKET_KEY).size(), 1u);
    // Deleting a stored value marks the bucket and removes it from storage at the next save.
    m->DeleteKey("i", "");
    EXPECT_TRUE(m->BucketByName(BucketTest::BUCKET_KEY)->NeedsSaveToDisk());
    m->SaveToDisk();
    EXPECT_TRUE(StoredTable(BucketTest::BUCKET_KEY).empty());
}

TEST_F(SaveDataManagerTest, DeleteAllThenSaveLeavesEveryBucketEmpty) {
    auto m = NewManager();
    m->SetInt("i", "", 3);
    m->SetBool("haptic_enabled", "", false);
    m->Save();
    // Marks all buckets, including those that never held a value, so the next save writes {} over
    // each record. If the old records stayed, their values would return at the next start.
    m->DeleteAll();
    m->Save();
    for (auto& bucket : m->Buckets()) {
        ASSERT_TRUE(StoredSettings::HasKey(bucket->GetBucketKey())) << bucket->GetBucketKey();
        EXPECT_EQ(StoredTableText(bucket->GetBucketKey()), "{}");
    }
}

TEST_F(SaveDataManagerTest, OnlyChangedBucketsAreWritten) {
    {
        // The inner block ends this manager before the restart, so the second one works only from
        // what was saved.
        auto m = NewManager();
        m->SetInt("i", "", 1);
        m->SetBool("haptic_enabled", "", true);
        m->Save();
    }
    Restart();
    auto m = NewManager();
    for (auto& bucket : m->Buckets()) EXPECT_FALSE(bucket->NeedsSaveToDisk()) << "loading marks nothing";
    // Stand-ins show whether a bucket's entry was written again.
    StoredSettings::SetString("BUCKET_HAPTIC_MANAGER", "untouched");
    StoredSettings::SetString(BucketTest::BUCKET_KEY, "untouched");
    m->SetInt("i", "", 2);
    m->SaveToDisk();
    EXPECT_EQ(StoredSettings::GetString("BUCKET_HAPTIC_MANAGER", ""), "untouched");
    EXPECT_NE(StoredSettings::GetString(BucketTest::BUCKET_KEY, ""), "untouched");
    // Writing the same value again still counts as a change.
    m->SetBool("haptic_enabled", "", true);
    m->SaveToDisk();
    EXPECT_NE(StoredSettings::GetString("BUCKET_HAPTIC_MANAGER", ""), "untouched");
}

TEST_F(SaveDataManagerTest, PlainAndCompressedRecordsLoadAlike) {
    JsonObject table;
    table.Set("i", JsonValue(7));
    table.Set("s", JsonValue("text"));
    // Both forms carry the same table, one as plain JSON and one compressed. Each call returns an
    // optional, which is checked before the loop dereferences it.
    auto plain = BucketRecord::EncodePlain(table);
    auto compressed = BucketRecord::Encode(table, "0.0.1.0");
    ASSERT_TRUE(plain && compressed);
    for (const std::string& record : {*plain, *compressed}) {
        // Each pass replaces the entry and then loads a new manager, so the second pass cannot be
        // answered by data from the first.
        StoredSettings::SetString(BucketTest::BUCKET_KEY, record);
        auto m = NewManager();
        EXPECT_EQ(m->GetInt("i", "", 0), 7) << record;
        EXPECT_EQ(m->GetString("s", "", ""), "text") << record;
        // Compares the whole table, so a member added or lost in loading would show up as well.
        EXPECT_EQ(m->BucketByName(BucketTest::BUCKET_KEY)->GetData(), table);
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(SaveDataManagerTest, AnUnreadableBucketIsKeptAsideAndTheOthersLoad) {
    {
        auto m = NewManager();
        m->SetBool("haptic_enabled", "", false);
        m->Save();
    }
    // The outer record parses, but @ is not a base64 character, so the failure comes one layer
    // further in, at the data member.
    StoredSettings::SetString(BucketTest::BUCKET_KEY,
                              R"({"version": "0.0.1.0", "compressed": true, "data": "@@@"})");
    auto m = NewManager();
    EXPECT_FALSE(m->GetBool("haptic_enabled", "", true)) << "the readable bucket loaded";
    EXPECT_TRUE(m->BucketByName(BucketTest::BUCKET_KEY)->GetData().empty());
    // A single line has to name both the bucket and the entry that now holds the unreadable text.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("BUCKET_TEST"), std::string::npos) << m_errors[0];
    EXPECT_NE(m_errors[0].find("BUCKET_TEST.unreadable"), std::string::npos) << m_errors[0];
    const std::string raw = StoredSettings::GetString("BUCKET_TEST.unreadable", "");
    EXPECT_NE(raw.find("@@@"), std::string::npos);

    // A later save of the bucket, and even DeleteAll, leave the copy alone.
    m->SetInt("i", "", 1);
    m->Save();
    m->DeleteAll();
    m->Save();
    EXPECT_EQ(StoredSettings::GetString("BUCKET_TEST.unreadable", ""), raw);

    // Another unreadable entry later gets a name of its own.
    StoredSettings::SetString(BucketTest::BUCKET_KEY, "not json");
    auto third = NewManager();
    EXPECT_EQ(StoredSettings::GetString("BUCKET_TEST.unreadable", ""), raw);
    EXPECT_EQ(StoredSettings::GetString("BUCKET_TEST.unreadable-2", ""), "not json");
}

// One value the stored record could not hold would make the whole bucket unwritable, so every
// setter refuses it and changes nothing.
TEST_F(SaveDataManagerTest, UnwritableValuesAreRefusedWhereTheyAreSet) {
    using Manager = TSCore::SaveData::SaveDataManager;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // Takes the manager as a parameter because each case runs against a new one.
        std::function<void(Manager&)> set;
        std::string key;     // as named in the error line
        std::string reason;  // part of the error line
    };
    // Some cases capture nan and inf by reference, which holds because they run before this
    // function returns. In the list {1.0f, nan} the bad element is the second, so the error has to
    // contain [1].
    const std::vector<Case> cases = {
        {"NaN float", [&](Manager& m) { m.SetFloat("f", "", nan); }, "f", "nan"},
        {"infinite float", [&](Manager& m) { m.SetFloat("f", "speed", inf); }, "fspeed", "inf"},
        {"negative infinity", [&](Manager& m) { m.SetFloat("f", "", -inf); }, "f", "-inf"},
        {"text not UTF-8", [](Manager& m) { m.SetString("s", "", "caf\xe9"); }, "s", "not valid UTF-8"},
        {"sub-key not UTF-8", [](Manager& m) { m.SetInt("i", "\xff", 1); }, "i\\xff",
         "key is not valid UTF-8"},
        {"NaN in a list",
         [&](Manager& m) {
             m.SetList<float>("list", "", {1.0f, nan});
         },
         "list", "[1]"},
        {"text in a list",
         [](Manager& m) {
             m.SetList<std::string>("list", "", {"ok", "\xc0\x80"});
         },
         "list", "not valid UTF-8"},
        {"dictionary key",
         [](Manager& m) {
             m.SetDictionary<std::string, int>("dict", "", {{"\xfe", 1}});
         },
         "dict", "not valid UTF-8"},
        {"dictionary value",
         [&](Manager& m) {
             m.SetDictionary<std::string, float>("dict", "", {{"a", inf}});
         },
         "dict", "inf"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case saved, so each case starts from empty storage.
        StoredSettings::DeleteAll();
        auto m = NewManager();
        m->SetInt("i", "", 5);
        m->SetFloat("f", "", 1.5f);
        // Sets the list by its stored text; GetList reads it back as a single 7 at the end of the
        // case.
        m->SetString("list", "", R"({"savedList":[7]})");
        // Saving clears the bucket's mark, so the later NeedsSaveToDisk check tells only about the
        // refused call.
        m->Save();
        auto* bucket = m->BucketByName(BucketTest::BUCKET_KEY);
        const JsonObject before = bucket->GetData();
        // Only lines caused by the refused setter may count from here on.
        m_errors.clear();

        c.set(*m);
        ASSERT_EQ(m_errors.size(), 1u) << c.name;
        EXPECT_NE(m_errors[0].find("\"BUCKET_TEST\""), std::string::npos) << c.name << ": " << m_errors[0];
        // The line gives the stored name, which is key and sub-key joined: f with speed appears as
        // fspeed. A byte that is not UTF-8 is shown escaped, so i with the byte ff appears as
        // i\xff.
        EXPECT_NE(m_errors[0].find("key \"" + c.key + "\""), std::string::npos)
            << c.name << ": " << m_errors[0];
        EXPECT_NE(m_errors[0].find(c.reason), std::string::npos) << c.name << ": " << m_errors[0];
        EXPECT_NE(m_errors[0].find("nothing changed"), std::string::npos) << c.name << ": " << m_errors[0];
        EXPECT_EQ(bucket->GetData(), before) << c.name;
        EXPECT_FALSE(bucket->NeedsSaveToDisk()) << c.name;

        // The bucket still saves and loads whole.
        m->SetInt("i", "", 6);
        m->Save();
        Restart();
        auto again = NewManager();
        EXPECT_EQ(again->GetInt("i", "", 0), 6) << c.name;
        EXPECT_EQ(again->GetList<int>("list", ""), std::vector<int>{7}) << c.name;
        // The count is still the one line from the refused setter, so neither the later save nor
        // the load reported anything.
        EXPECT_EQ(m_errors.size(), 1u) << c.name;
    }
}

// What other writers give for floats (an exponent and no "."): read as 64-bit floats.
TEST_F(SaveDataManagerTest, NumbersWithAnExponentAndNoPointLoad) {
    // The stored names join key and sub-key, so fbig answers for f with big. As a float, 1e-45
    // becomes the nearest one, the smallest denormal. 2E+300 is beyond all floats and gives the
    // default.
    const std::string table = R"({"f":1e-45, "fbig":1E+15, "fhuge":2E+300, "i":3})";
    // The record is put together by hand around a real compressed table, because
    // BucketRecord::Encode would write the numbers in its own spelling.
    StoredSettings::SetString(BucketTest::BUCKET_KEY,
                              R"({"version":"0.0.1.0", "compressed":true, "data":")" +
                                  TSCore::SaveData::Base64::Encode(*TSCore::SaveData::Gzip::Compress(table)) +
                                  "\"}");
    // The first run reads the foreign spelling and the second reads the record that the first one
    // wrote.
    for (int run = 0; run < 2; ++run) {
        auto m = NewManager();
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        EXPECT_EQ(m->GetInt("i", "", 0), 3) << "run " << run;
        EXPECT_EQ(m->GetFloat("f", "", -1), std::numeric_limits<float>::denorm_min()) << "run " << run;
        EXPECT_EQ(m->GetFloat("f", "big", -1), 1e15f) << "run " << run;
        EXPECT_EQ(m->GetFloat("f", "huge", -1), -1) << "no float holds it: the default";
        // Written again, every value reads back at the next start.
        m->SetInt("i", "", 3);
        m->Save();
        Restart();
    }
    // Although no float getter can return fhuge, it stays in the table and keeps its full value
    // through both rewrites.
    EXPECT_EQ(NewManager()->BucketByName(BucketTest::BUCKET_KEY)->GetData().Find("fhuge")->NumberAsDouble(),
              2e300);
}

TEST_F(SaveDataManagerTest, ABucketTooLargeToReadBackKeepsItsPreviousRecord) {
    auto m = NewManager();
    m->SetString("s", "", "small");
    m->Save();
    const std::string previous = StoredSettings::GetString(BucketTest::BUCKET_KEY, "");
    // The x characters alone fill MAX_TABLE_BYTES, and the braces, name and quotes around them
    // take the table over it. The setter takes the value all the same, as the limit concerns the
    // table as a whole.
    m->SetString("s", "", std::string(BucketRecord::MAX_TABLE_BYTES, 'x'));
    m->Save();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("\"BUCKET_TEST\""), std::string::npos) << m_errors[0];
    EXPECT_NE(m_errors[0].find("more than the 67108864"), std::string::npos) << m_errors[0];
    EXPECT_EQ(StoredSettings::GetString(BucketTest::BUCKET_KEY, ""), previous);
    // The bucket stays marked after the refused save, so a later save tries it again without
    // another change being needed.
    EXPECT_TRUE(m->BucketByName(BucketTest::BUCKET_KEY)->NeedsSaveToDisk()) << "still unsaved";
    // Once it fits again it is written.
    m->SetString("s", "", "fits");
    m->Save();
    Restart();
    EXPECT_EQ(NewManager()->GetString("s", "", ""), "fits");
}

// A damaged entry of a bucket the session never writes is moved aside at the first start only.
TEST_F(SaveDataManagerTest, AnUnreadableEntryIsMovedAsideOnceOverRestarts) {
    // The record is valid JSON, but its data is 65536 letters and one "=", and 65537 characters
    // are not a multiple of four as padded base64 needs. At this size a second copy would also
    // show in the file size compared below.
    const std::string damaged = "{\"compressed\": true, \"data\": \"" + std::string(64 << 10, 'A') + "=\"}";
    {
        auto m = NewManager();
        m->SetBool("haptic_enabled", "", false);
        m->Save();
    }
    StoredSettings::SetString("BUCKET_DEVICE", damaged);
    const fs::path file = m_dir / StoredSettings::kFileName;
    uintmax_t size = 0;
    for (int run = 1; run <= 4; ++run) {
        Restart();
        m_errors.clear();
        auto m = NewManager();
        // The first run moves the entry aside and reports it. Later runs find no BUCKET_DEVICE
        // entry and stay silent, even though the bucket itself was never written.
        EXPECT_EQ(m_errors.size(), run == 1 ? 1u : 0u) << "run " << run;
        EXPECT_FALSE(m->GetBool("haptic_enabled", "", true)) << "run " << run;
        // Quitting saves and flushes, so the ReadFile below sees the state this run leaves behind.
        m->DoOnApplicationQuit();

        std::string error;
        auto entries = StoredSettings::ReadFile(file, error);
        ASSERT_TRUE(entries.has_value()) << error;
        std::vector<std::string> deviceEntries;
        // Collects the names that start with BUCKET_DEVICE, so the original entry, its copy and a
        // numbered second copy would all show up.
        for (const auto& [key, value] : *entries)
            if (key.rfind("BUCKET_DEVICE", 0) == 0) deviceEntries.push_back(key);
        EXPECT_EQ(deviceEntries, std::vector<std::string>{"BUCKET_DEVICE.unreadable"}) << "run " << run;
        EXPECT_EQ(std::get<std::string>(entries->at("BUCKET_DEVICE.unreadable")), damaged);
        // The size after the first run is the measure for the rest; a file that grew later would
        // mean that copies pile up.
        if (run == 1) size = fs::file_size(file);
        EXPECT_EQ(fs::file_size(file), size) << "run " << run;
    }
}

// The framework's buckets this game does not create, as another game's configuration would.
class OtherGameDelegate final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    // Ownership of each bucket passes to the list, so the delegate keeps nothing and can serve
    // both managers of the test.
    void CreateProjectBuckets(TSCore::SaveData::BucketList& buckets) override {
        using namespace TSCore::SaveData;
        buckets.push_back(std::make_unique<BucketAnalytics>());
        buckets.push_back(std::make_unique<BucketBank>());
        buckets.push_back(std::make_unique<BucketGDPR>());
        buckets.push_back(std::make_unique<BucketMission>());
        buckets.push_back(std::make_unique<BucketPalette>());
        buckets.push_back(std::make_unique<BucketQuests>());
    }
};

TEST_F(SaveDataManagerTest, AnotherGameCanCreateTheOtherFrameworkBuckets) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"BUCKET_ANALYTICS", {"sent_player_install_event"}},
        {"BUCKET_BANK", {"bank_currency_ammount", "bank_currency_gift_registration"}},
        {"GDPR", {"agreed_", "time_agreed_"}},
        {"BUCKET_MISSION", {"current_quest_index"}},
        {"BUCKET_PALETTE", {"COLOR_BLIND_ON"}},
        {"BUCKET_QUESTS",
         {"questComplete", "questActive", "subQuestComplete", "subQuestStep", "elementIsRunning",
          "objectiveAccumulation"}},
    };
    // Declared before both managers, so it is destroyed after them and their pointer to it stays
    // valid.
    OtherGameDelegate other;
    TSCore::SaveData::SaveDataManager m;
    m.Initialise(&other);
    EXPECT_TRUE(m_errors.empty()) << "no key is owned twice: " << m_errors.front();
    // The six buckets listed above own 1 + 2 + 2 + 1 + 1 + 6 = 13 keys, and the other 16 belong to
    // buckets the manager makes itself. A key added to a bucket has to be counted here too.
    EXPECT_EQ(m.KeyCount(), 16u + 13u);
    for (const auto& [name, keys] : expected) {
        auto* bucket = m.BucketByName(name);
        ASSERT_NE(bucket, nullptr) << name;
        for (const std::string& key : keys) {
            EXPECT_EQ(m.BucketForKey(key), bucket) << key;
            m.SetInt(key, "1", 7);
        }
    }
    m.Save();
    Restart();
    TSCore::SaveData::SaveDataManager again;
    again.Initialise(&other);
    for (const auto& [name, keys] : expected) {
        // One stored member for each key shows that no value was dropped or ended up in a
        // neighbouring bucket.
        EXPECT_EQ(StoredTable(name).size(), keys.size()) << name;
        for (const std::string& key : keys) EXPECT_EQ(again.GetInt(key, "1", 0), 7) << key;
    }
}

// A record type as a list element. SaveFields passes each field to f together with its stored
// name. Self is deduced, so the same function can take a const Reward for writing and a changeable
// one for reading.
struct Reward {
    std::string id;
    int amount = 0;
    bool claimed = false;
    // Compares all three fields, which the check on the whole vector of rewards below depends on.
    bool operator==(const Reward&) const = default;
    template <class Self, class Fields>
    static void SaveFields(Self& self, Fields& f) {
        f("id", self.id);
        f("amount", self.amount);
        f("claimed", self.claimed);
    }
};

TEST_F(SaveDataManagerTest, ListsAndDictionariesRoundTripThroughTheirHolders) {
    auto m = NewManager();
    m->SetList<int>("list", "ints", {1, -2, 3});
    m->SetList<float>("list", "floats", {0.5f, 2.0f});
    m->SetList<bool>("list", "bools", {true, false});
    // The inner quotes are escaped twice: once in the list's own JSON text, and again when that
    // text is stored as a string in the bucket's table.
    m->SetList<std::string>("list", "texts", {"a", "\"quoted\"", ""});
    m->SetList<Reward>("list", "records", {{"gem", 3, true}, {"coin", 10, false}});
    m->SetDictionary<std::string, int>("dict", "", {{"x", 1}, {"y", 2}});
    // A list is kept as the text of an object with one array. A dictionary becomes two arrays
    // matched by position, so x belongs to 1 and y to 2.
    EXPECT_EQ(m->GetString("list", "ints", "").value_or(""), R"({"savedList":[1, -2, 3]})");
    EXPECT_EQ(m->GetString("dict", "", "").value_or(""), R"({"key":["x", "y"], "value":[1, 2]})");
    m->Save();
    Restart();
    auto again = NewManager();
    EXPECT_EQ(again->GetList<int>("list", "ints"), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(again->GetList<float>("list", "floats"), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(again->GetList<bool>("list", "bools"), (std::vector<bool>{true, false}));
    EXPECT_EQ(again->GetList<std::string>("list", "texts"),
              (std::vector<std::string>{"a", "\"quoted\"", ""}));
    EXPECT_EQ(again->GetList<Reward>("list", "records"),
              (std::vector<Reward>{{"gem", 3, true}, {"coin", 10, false}}));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((again->GetDictionary<std::string, int>("dict", "")),
              (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
}

TEST_F(SaveDataManagerTest, BadListTextGivesEmptyAndBadDictionaryKeepsWhatReadBeforeIt) {
    auto m = NewManager();
    m->SetString("list", "", "not json");
    EXPECT_TRUE(m->GetList<int>("list", "").empty());
    // The text parses, but one element of the wrong kind discards the whole list, so even the
    // valid 1 is not returned.
    m->SetString("list", "", R"({"savedList":[1, "two"]})");
    EXPECT_TRUE(m->GetList<int>("list", "").empty());
    // Pairs are read in order up to the first bad one. The pair a and 1 is kept, b has text for
    // its value, and c is not reached although its 3 would be valid.
    m->SetString("dict", "", R"({"key":["a", "b", "c"], "value":[1, "x", 3]})");
    EXPECT_EQ((m->GetDictionary<std::string, int>("dict", "")), (std::map<std::string, int>{{"a", 1}}));
    EXPECT_TRUE(m_errors.empty()) << "list errors are swallowed";
}

TEST_F(SaveDataManagerTest, PauseSavesResumeDoesNotQuitSaves) {
    auto m = NewManager();
    m->SetInt("i", "", 9);
    // The argument false means the game resumes. The bucket is marked at this point, so an entry
    // in storage would show that resuming had saved it.
    m->DoOnApplicationPause(false);
    EXPECT_FALSE(StoredSettings::HasKey(BucketTest::BUCKET_KEY));
    m->DoOnApplicationPause(true);
    EXPECT_TRUE(StoredSettings::HasKey(BucketTest::BUCKET_KEY));
    EXPECT_FALSE(StoredSettings::IsDirty()) << "pause flushes stored settings to storage";
    m->SetInt("i", "", 10);
    m->DoOnApplicationQuit();
    EXPECT_FALSE(StoredSettings::IsDirty());
    // Closing and opening the store again makes it read from m_dir, so the 10 can only come from
    // what quitting wrote there.
    StoredSettings::Close();
    StoredSettings::Open(m_dir);
    EXPECT_EQ(NewManager()->GetInt("i", "", 0), 10);
}

TEST_F(SaveDataManagerTest, AddBucketReplacesOnlyWhenAsked) {
    TSCore::SaveData::SaveDataManager m;
    m.AddBucket(std::make_unique<BucketTest>());
    auto* first = m.BucketByName(BucketTest::BUCKET_KEY);
    // Without the flag the bucket already there stays and the new one is dropped.
    m.AddBucket(std::make_unique<BucketTest>());
    EXPECT_EQ(m.BucketByName(BucketTest::BUCKET_KEY), first);
    EXPECT_EQ(m.Buckets().size(), 1u);
    m.AddBucket(std::make_unique<BucketTest>(), true);
    // After the replacement first is used only as an address and never followed. The new bucket
    // was built while the old one still existed, so the two addresses are bound to differ.
    EXPECT_NE(m.BucketByName(BucketTest::BUCKET_KEY), first);
    EXPECT_EQ(m.Buckets().size(), 1u);
}

TEST_F(SaveDataManagerTest, ServerDataFillsOnlyMissingKeys) {
    auto m = NewManager();
    m->SetInt("i", "", 1);
    JsonObject server;
    server.Set("i", JsonValue(99));
    server.Set("ibonus", JsonValue(5));
    server.Set("iignored", JsonValue(6));
    auto* bucket = m->BucketByName(BucketTest::BUCKET_KEY);
    // The set holds stored names, with key and sub-key joined, and has to be filled before
    // HandleServerData looks at it.
    bucket->KeysToIgnoreOnServerLoad().insert("iignored");
    bucket->HandleServerData(*BucketRecord::Encode(server, "0.0.1.0"));
    // The local 1 stays although the server sent 99. Only ibonus, which was missing and is not
    // ignored, is taken over.
    EXPECT_EQ(m->GetInt("i", "", 0), 1);
    EXPECT_EQ(m->GetInt("i", "bonus", 0), 5);
    EXPECT_EQ(m->GetInt("i", "ignored", 0), 0);
    // Unlike HandleServerData, this call may replace a value that already exists, here 1 by the
    // server's 99, and it does so for the named key.
    bucket->CompareKeysGreater(server, "i");
    EXPECT_EQ(m->GetInt("i", "", 0), 99);
    EXPECT_EQ(m->CutLegacyKey("some_key"), "some_key");
}

}  // namespace
