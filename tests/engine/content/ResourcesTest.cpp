/*
 * Checks how Resources finds, caches and unloads assets by path, and what it refuses. The cache
 * owns what it loads: loading a path again gives the same object, and code that holds on across an
 * unload uses Ref, which then reads null. UnloadAll drops everything, while UnloadUnusedAssets
 * keeps what live objects can still reach. The remaining tests cover wrong types, missing files,
 * assets that refer to each other in a circle, and paths or links that lead out of the folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ContentFixture.h"
#include "engine/base/Object.h"
#include "engine/content/Resources.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::Resources;
using ::testing::HasSubstr;

class ResourcesTest : public ContentTest {};

TEST_F(ResourcesTest, TemplatesLoadOnceAndStayAsleepOutsideEveryScene) {
    GameObject* crate = Resources::Load<GameObject>("Prefabs/Crate");
    ASSERT_NE(crate, nullptr) << Errors();
    // The second load must answer the cached object. AfterLoad is counted below and has run once,
    // not twice.
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Crate"), crate);
    EXPECT_TRUE(Resources::IsLoaded("Prefabs/Crate"));
    EXPECT_EQ(crate->name, "Crate");
    EXPECT_EQ(crate->scene(), nullptr);
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_TRUE(crate->CompareTag("Enemy"));
    ASSERT_EQ(crate->children().size(), 1u);
    EXPECT_EQ(crate->children()[0]->children()[0]->name, "Latch");

    Mover* mover = crate->GetComponent<Mover>();
    EXPECT_FALSE(mover->IsAwake());
    EXPECT_EQ(mover->m_afterLoadCalls, 1);
    // Any Awake or OnEnable entry would mean the template had been woken by loading it.
    for (const std::string& entry : CallLog()) EXPECT_THAT(entry, ::testing::StartsWith("AfterLoad"));
    // A component type answers the root's component.
    EXPECT_EQ(Resources::Load<Mover>("Prefabs/Crate"), mover);
    // Templates are the cache's: destroying one is refused.
    engine::Object::DestroyImmediate(crate);
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Crate"), crate);
    // Loading must not put the template into the active scene.
    EXPECT_TRUE(engine::SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(ResourcesTest, DataAssetsLoadWithTheirFieldsAndAssetReferences) {
    Palette* palette = Resources::Load<Palette>("Data/Palette");
    ASSERT_NE(palette, nullptr) << Errors();
    EXPECT_EQ(palette->name, "Palette");
    // The name is the last part of the path, while resourcePath keeps all of it.
    EXPECT_EQ(palette->resourcePath(), "Data/Palette");
    EXPECT_EQ(palette->m_title, "Warm");
    ASSERT_EQ(palette->m_colors.size(), 3u);
    EXPECT_EQ(palette->m_colors[0], engine::Color::red());
    EXPECT_EQ(palette->m_colors[1], engine::Color::green());
    EXPECT_EQ(palette->m_colors[2], engine::Color(0, 0, 1, 0.5f));
    EXPECT_EQ(palette->m_prefab.Get(), Resources::Load<GameObject>("Prefabs/Plain"));
    // Asking for a base class of the asset gives the same cached object.
    EXPECT_EQ(Resources::Load<engine::DataAsset>("Data/Palette"), palette);
}

TEST_F(ResourcesTest, UnloadAllDestroysTheCacheAndReferencesReadNull) {
    // Held through Ref because the objects are destroyed below, and a raw pointer could not be
    // tested after that.
    engine::Ref<Palette> palette = Resources::Load<Palette>("Data/Palette");
    engine::Ref<GameObject> crate = Resources::Load<GameObject>("Prefabs/Crate");
    ASSERT_TRUE(palette && crate);
    Resources::UnloadAll();
    EXPECT_FALSE(palette);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(Resources::IsLoaded("Data/Palette"));
    EXPECT_NE(Resources::Load<Palette>("Data/Palette"), nullptr);  // and loads afresh
}

TEST_F(ResourcesTest, ExistsAnswersWithoutLoadingOrLogging) {
    // Exists is about assets that can be loaded as objects. "Prefabs" is only a folder, and
    // "Text/Notes" is a text file that LoadText reads under its full name, Notes.txt.
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"Prefabs/Crate", true},
        {"Data/Palette", true},
        {"Prefabs/Nope", false},
        {"Prefabs", false},
        {"../Scenes/Main", false},
        {"/etc/passwd", false},
        {"", false},
        {"Text/Notes", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::Exists(c.path), c.exists) << c.path;
    EXPECT_FALSE(Resources::IsLoaded("Prefabs/Crate"));
    EXPECT_TRUE(m_errors.empty()) << Errors();
    ASSERT_NE(Resources::Load<GameObject>("Prefabs/Crate"), nullptr);
    // The answer is the same once the asset is in the cache.
    EXPECT_TRUE(Resources::Exists("Prefabs/Crate"));
}

// Crate refers to Palette, which refers to Plain; a scene object holds on to one link of the chain.
TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatTheScenesReachAndDropsTheRest) {
    engine::Ref<GameObject> crate = Resources::Load<GameObject>("Prefabs/Crate");
    engine::Ref<Palette> palette = Resources::Load<Palette>("Data/Palette");
    engine::Ref<GameObject> plain = Resources::Load<GameObject>("Prefabs/Plain");
    ASSERT_TRUE(crate && palette && plain) << Errors();
    Mover* holder = GameObject::Create("holder")->AddComponent<Mover>();

    // A component inside a template's tree keeps the whole template, and what it refers to.
    holder->m_buddy = crate->children()[0]->GetComponent<Mover>();
    // Nothing goes: the component leads to the Crate template, that to Palette, and Palette to
    // Plain.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    EXPECT_TRUE(crate && palette && plain);

    holder->m_buddy = nullptr;
    holder->m_targets = {plain.Get()};  // through a list
    // References are followed in one direction only. Plain does not lead back to Palette or Crate,
    // so holding Plain lets those two go.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(palette);
    EXPECT_TRUE(plain);
    EXPECT_FALSE(Resources::IsLoaded("Data/Palette"));

    // An object kept across scene loads counts too.
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Mover>()->m_prefab = plain.Get();
    engine::Object::DontDestroyOnLoad(keeper);
    // Now the keeper's field is the only thing that reaches Plain, so the next result depends on
    // the keeper alone.
    holder->m_targets.clear();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    keeper->GetComponent<Mover>()->m_prefab = nullptr;
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_FALSE(plain);
    EXPECT_NE(Resources::Load<Palette>("Data/Palette"), nullptr);  // and loads afresh
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

TEST_F(ResourcesTest, WrongTypesMissingFilesAndCirclesGiveNull) {
    EXPECT_EQ(Resources::Load<Palette>("Prefabs/Crate"), nullptr);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0], "Resources: \"Prefabs/Crate\" is a GameObject, not a Palette.");
    // Only the root is searched for the component; the Receiver further down the tree does not
    // count.
    EXPECT_EQ(Resources::Load<Receiver>("Prefabs/Crate"), nullptr);  // the root has none

    m_errors.clear();
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Missing"), nullptr);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_THAT(m_errors[0], HasSubstr("nothing at \"Prefabs/Missing\""));

    m_errors.clear();
    // Taken after the loads above, so it measures the circle alone: whatever was built before the
    // circle was noticed has to be destroyed again.
    const int before = engine::Object::LiveObjectCount();
    EXPECT_EQ(Resources::Load<Palette>("Data/LoopA"), nullptr);
    EXPECT_THAT(
        Errors(),
        HasSubstr("refer to each other in a circle: \"Data/LoopA\" -> \"Data/LoopB\" -> \"Data/LoopA\""));
    EXPECT_FALSE(Resources::IsLoaded("Data/LoopA"));
    EXPECT_FALSE(Resources::IsLoaded("Data/LoopB"));
    EXPECT_EQ(engine::Object::LiveObjectCount(), before);
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    // Some of these would lead to the real Crate if they were tidied up, such as "Prefabs//Crate"
    // and "./Prefabs/Crate". They are refused rather than corrected, so an asset cannot end up in
    // the cache under two spellings.
    const char* paths[] = {"../Scenes/Good", "Prefabs/../../Scenes/Good", "/etc/passwd",    "",
                           "Prefabs//Crate", "./Prefabs/Crate",           "Prefabs\\Crate", "C:/Windows/win",
                           "Prefabs/Crate\n"};
    for (const char* path : paths) {
        m_errors.clear();
        // No type is asked for, so a null can only come from the path.
        EXPECT_EQ(Resources::LoadObject(path), nullptr) << path;
        ASSERT_EQ(m_errors.size(), 1u) << path;
        EXPECT_THAT(m_errors[0], ::testing::StartsWith("Resources: ")) << path;
        // Comes after the error count, because LoadText can log errors of its own. With the suffix
        // the empty path becomes ".txt".
        EXPECT_EQ(Resources::LoadText(std::string(path) + ".txt"), std::nullopt) << path;
    }
    EXPECT_EQ(Resources::LoadText("../ProjectSettings.json"), std::nullopt);
}

TEST_F(ResourcesTest, LoadTextReadsRawBytes) {
    EXPECT_EQ(Resources::LoadText("Text/Notes.txt"), std::optional<std::string>("line one\nline two\n"));
    EXPECT_EQ(Resources::LoadText("Text/Missing.txt"), std::nullopt);
    EXPECT_THAT(Errors(), HasSubstr("/content/Resources/Text/Missing.txt"));
}

// Links can point out of the folder even when every name in the path is plain.
class ResourcesLinkTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The process id keeps test runs that go on at the same time out of each other's folders.
        m_root = std::filesystem::temp_directory_path() / ("tessel-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "assets" / "Resources" / "Inside");
        std::ofstream(m_root / "secret.txt") << "not yours";
        // The length is given because a plain literal would end at the zero byte. Binary mode
        // keeps the bytes as written.
        std::ofstream(m_root / "assets" / "Resources" / "Inside" / "bytes.bin", std::ios::binary)
            << std::string("a\0b\xff", 4);
        std::filesystem::create_symlink(m_root / "secret.txt", m_root / "assets" / "Resources" / "Leak.txt");
        // Leads from inside Resources back up to m_root, so "Up/secret.txt" has no ".." in it and
        // still names the file outside.
        std::filesystem::create_directory_symlink(m_root, m_root / "assets" / "Resources" / "Up");
        // Resources are looked up in the Resources folder below this path.
        engine::Application::SetDataPath(m_root / "assets");
    }
    void TearDown() override {
        ContentTest::TearDown();
        // remove_all deletes the links themselves and does not follow them, so the Up link cannot
        // send it round in a circle.
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path m_root;
};

TEST_F(ResourcesLinkTest, LinksOutOfTheFolderAreRefused) {
    // An ordinary file in the same folder loads in full, which shows that the refusals below are
    // due to the links and not to the set-up.
    EXPECT_EQ(Resources::LoadText("Inside/bytes.bin"),
              std::optional<std::string>(std::string("a\0b\xff", 4)));
    EXPECT_EQ(Resources::LoadText("Leak.txt"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Up/secret.txt"), std::nullopt);
    EXPECT_THAT(Errors(), HasSubstr("leads outside"));
}

}  // namespace
}  // namespace contenttest
