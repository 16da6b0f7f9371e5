/*
 * Checks how classes are registered under content names, looked up, and created by name. A lookup
 * by name and one by class lead to the same TypeInfo pointer, which then answers questions about
 * kind, bases, fields and methods. The tests use the fixture's Mover, Marker and Palette, plus two
 * local classes that provoke and avoid a name clash.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

namespace contenttest {
namespace {

using engine::TypeInfo;
using engine::TypeRegistry;

class TypeRegistryTest : public ContentTest {};

TEST_F(TypeRegistryTest, FindsTypesByNameAndClassWithTheirBases) {
    const TypeInfo* mover = TypeRegistry::Find("Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(TypeRegistry::Find<Mover>(), mover);
    EXPECT_EQ(mover->kind(), TypeInfo::Kind::Component);
    EXPECT_TRUE(mover->creatable());
    // IsA reaches beyond the direct base: Mover counts as a Recorder and as a Behaviour.
    EXPECT_TRUE(mover->IsA(*TypeRegistry::Find("Recorder")));
    EXPECT_TRUE(mover->IsA(*TypeRegistry::Find("Behaviour")));
    EXPECT_NE(mover->FindField("m_label"), nullptr);  // the base's
    EXPECT_EQ(mover->FindField("m_unsaved"), nullptr);
    EXPECT_NE(mover->FindMethod("SetEnabled"), nullptr);  // Behaviour's
    EXPECT_EQ(TypeRegistry::Find("Palette")->kind(), TypeInfo::Kind::DataAsset);
    // A type can be registered for lookup and as a base without being creatable by name.
    EXPECT_FALSE(TypeRegistry::Find("Behaviour")->creatable());
    // Registering again answers the same description.
    EXPECT_EQ(TypeRegistry::Register<Mover>(), mover);
    EXPECT_EQ(TypeRegistry::Find("Waypoint"), nullptr);  // plain structs have no content name
}

TEST_F(TypeRegistryTest, CreatesComponentsAndDataAssetsByName) {
    engine::GameObject* object = engine::GameObject::Create("Holder");
    engine::Component* added = TypeRegistry::AddComponent(*object, "Mover");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(object->GetComponent<Mover>(), added);
    EXPECT_TRUE(added->IsAwake());  // the object is active in a scene
    // Palette is a data asset, so asking for it as a component gives nullptr. The last line of
    // this test is the reverse case, a component asked for as a data asset.
    EXPECT_EQ(TypeRegistry::AddComponent(*object, "Palette"), nullptr);
    EXPECT_EQ(TypeRegistry::AddComponent(*object, "Transform"), nullptr);

    std::unique_ptr<engine::DataAsset> asset = TypeRegistry::CreateDataAsset("Palette");
    EXPECT_NE(dynamic_cast<Palette*>(asset.get()), nullptr);
    EXPECT_EQ(TypeRegistry::CreateDataAsset("Mover"), nullptr);
}

TEST_F(TypeRegistryTest, PropertiesGoThroughTheirSetter) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(
        R"({"objects": [{"id": 1, "components": [{"type": "Marker", "fields": {"m_limit": -5, "m_weight": 2}}]},
                        {"id": 2, "components": [{"type": "Marker", "fields": {"m_limit": 6}}]}]})",
        "p.json", roots))
        << Errors();
    // The file says -5 and the setter clamps it to 0. Writing the field directly would leave -5
    // and a call count of 0.
    Marker* clamped = roots[0]->GetComponent<Marker>();
    EXPECT_EQ(clamped->limit(), 0);
    EXPECT_EQ(clamped->m_setterCalls, 1);
    EXPECT_EQ(roots[1]->GetComponent<Marker>()->limit(), 6);

    engine::GameObject* copy = engine::Instantiate(roots[1].get());
    Marker* copied = copy->GetComponent<Marker>();
    EXPECT_EQ(copied->limit(), 6);
    // Instantiate goes through the setter as well, once for the copy.
    EXPECT_EQ(copied->m_setterCalls, 1);
}

namespace other {
// Same class name as the test's Mover, in another namespace.
class Mover : public engine::Behaviour {
public:
    // No name is set here, so the class name without its namespace is used, and that collides with
    // the other Mover.
    static void Describe(engine::TypeBuilder<Mover>&) {}
};
class Renamed : public engine::Behaviour {
public:
    // An explicit name replaces the class name, which lets a class with a clashing name be
    // registered.
    static void Describe(engine::TypeBuilder<Renamed>& type) { type.Name("Other.Mover"); }
};
}  // namespace other

TEST_F(TypeRegistryTest, AContentNameBelongsToOneClass) {
    EXPECT_EQ(TypeRegistry::Register<other::Mover>(), nullptr);
    EXPECT_THAT(Errors(), ::testing::HasSubstr("the content name \"Mover\" is taken"));
    const TypeInfo* renamed = TypeRegistry::Register<other::Renamed>();
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(TypeRegistry::Find("Other.Mover"), renamed);
    // The refused registration has not displaced the first owner of the name.
    EXPECT_EQ(TypeRegistry::Find("Mover"), TypeRegistry::Find<Mover>());
}

}  // namespace
}  // namespace contenttest
