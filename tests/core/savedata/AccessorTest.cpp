/*
 * Checks Accessor, a singleton that pairs a list with a saved index, through the small subclass
 * Levels. The tests cover how an index outside the list is turned into an item, how the list is
 * edited, and where the index is saved: in StoredSettings, or in the save data manager reached
 * through Umbrella's core group. The last test covers StoredSettingsExtension, which stores longs
 * and bools in the same settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "core/Umbrella.h"
#include "core/savedata/Accessor.h"
#include "core/savedata/StoredSettingsExtension.h"
#include "engine/app/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace savetest;
using engine::StoredSettings;
using TSCore::SaveData::StoredSettingsExtension;

// The flag that picks the storage is static, so a test can set it before the instance exists. With
// it off, the index goes to StoredSettings under key and subkey joined, "KS"; with it on, the
// manager gets "i" and "S" separately.
class Levels final : public TSCore::SaveData::Accessor<int, Levels> {
public:
    static inline bool s_buckets = false;

protected:
    std::string SetIndexSaveKey() override { return s_buckets ? "i" : "K"; }
    std::string SetIndexSaveSubKey() override { return "S"; }
    bool UseBuckets() override { return s_buckets; }
};

class AccessorTest : public SaveStoreTest {
protected:
    void SetUp() override {
        SaveStoreTest::SetUp();
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Test");
        Levels::ResetForTests();
        TSCore::Umbrella::ResetForTests();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        Levels::ResetForTests();
        TSCore::Umbrella::ResetForTests();
        // Left on, it would send the index of later tests to a manager they do not have.
        Levels::s_buckets = false;
        SaveStoreTest::TearDown();
    }
    // Each item equals its position, so the value Get returns shows which position was used.
    static std::vector<int> Items(int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        return v;
    }
};

// With plain looping, 23 in a list of ten gives 23 % 10 = 3, while -4 gives item 0 and does not
// count back from the end. A lastX of 3 repeats the last three items, so 10, 11, 12 and 13 give 7,
// 8, 9 and 7. Clamping takes 42 to the last item, 9, and an index inside the list is left alone.
TEST_F(AccessorTest, OutOfRangePolicies) {
    Levels* a = Levels::Instance();
    a->SetList(Items(10));
    struct Case {
        bool loop, clamp;
        int lastX, index, item;
    } cases[] = {
        {true, false, -1, 23, 3}, {true, false, -1, -4, 0}, {true, false, 3, 10, 7},
        {true, false, 3, 11, 8},  {true, false, 3, 12, 9},  {true, false, 3, 13, 7},
        {true, false, -1, 9, 9},  {false, true, -1, 42, 9}, {false, false, -1, 4, 4},
    };
    for (const Case& c : cases) {
        a->SetLoop(c.loop);
        a->SetClamp(c.clamp);
        a->SetLoopLastX(c.lastX);
        EXPECT_EQ(a->Get(c.index), c.item)
            << "loop " << c.loop << " clamp " << c.clamp << " lastX " << c.lastX << " index " << c.index;
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(AccessorTest, DefaultsWrapAndBadCasesAnswerTheEmptyValue) {
    Levels* a = Levels::Instance();
    a->SetList(Items(5));
    // Nothing was set before this, so it shows that looping is the default: 7 % 5 = 2.
    EXPECT_EQ(a->Get(7), 2);
    a->SetLoopLastX(0);
    EXPECT_EQ(a->loopLastX(), -1) << "0 would never bring an index back into range";
    a->SetLoop(false);
    a->SetClamp(true);
    EXPECT_EQ(a->Get(-1), 0) << "clamping has no lower bound, so -1 stays outside the list";
    a->SetList({});
    EXPECT_EQ(a->Get(0), 0);
    EXPECT_EQ(a->GetRandom(), 0);
    // The empty value 0 is also the first item, so the values alone prove little. The three
    // errors, from Get(-1) and from the two calls on the empty list, show that these cases were
    // refused.
    EXPECT_EQ(m_errors.size(), 3u);
}

TEST_F(AccessorTest, IndexInStoredSettingsUnderKeyAndSubKey) {
    Levels* a = Levels::Instance();
    a->SetList(Items(3));
    // Nothing is stored yet, so the argument comes back as the default. It is not saved: the
    // increment that follows gives 1 and not 5.
    EXPECT_EQ(a->GetIndex(4), 4);
    a->IncrementIndex(1);
    EXPECT_EQ(StoredSettings::GetInt("KS", -1), 1);
    a->IncrementIndex(1);
    EXPECT_EQ(a->GetCurrent(), 2);
    a->Add(7);
    // Item 0 has both the value and the position 0 here, which leaves 1, 2 and the added 7.
    a->Remove(0);
    EXPECT_EQ(a->GetList(), (std::vector<int>{1, 2, 7}));
}

TEST_F(AccessorTest, IndexInSavedDataThroughTheCoreGroup) {
    Levels::s_buckets = true;
    auto m = NewManager();
    TSCore::Umbrella::InitialiseCoreUmbrella(m.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Levels* a = Levels::Instance();
    a->IncrementIndex(2);
    EXPECT_EQ(m->GetInt("i", "S", 0), 2);
    // The joined key must not appear in StoredSettings, or the index would be kept in two places.
    EXPECT_FALSE(StoredSettings::HasKey("iS"));
}

TEST_F(AccessorTest, StoredSettingsExtensionLongsAndBools) {
    // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would come
    // back as ...992.
    StoredSettingsExtension::SetLong("big", 9007199254740993LL);
    EXPECT_EQ(StoredSettingsExtension::GetLong("big"), 9007199254740993LL);
    StoredSettings::SetString("bad", "12x");
    // Text that is present but not a number gives 0, not the default; the default is for a key
    // that is absent or holds an empty string.
    EXPECT_EQ(StoredSettingsExtension::GetLong("bad", 5), 0);
    EXPECT_EQ(StoredSettingsExtension::GetLong("absent", 5), 5);
    StoredSettings::SetString("empty", "");
    EXPECT_EQ(StoredSettingsExtension::GetLong("empty", 5), 5);
    StoredSettingsExtension::SetBool("flag", true);
    EXPECT_EQ(StoredSettings::GetInt("flag"), 1);
    EXPECT_TRUE(StoredSettingsExtension::GetBool("flag"));
    EXPECT_TRUE(StoredSettingsExtension::GetBool("absent", true));
}

}  // namespace
