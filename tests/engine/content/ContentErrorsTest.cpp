/*
 * Feeds a table of faulty scene, template and data asset texts to engine::ContentLoader and checks
 * that each is refused with a located message and leaves no engine objects behind. Small helpers
 * write the scene text around a Mover's fields, so that a row shows little more than its fault.
 * The table test picks the loader call by the row's kind and judges the messages that the
 * fixture's log listener gathers in m_errors. A second test loads correct counterparts of several
 * rows, which shows that the refusals don't come from a helper that writes wrong text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/base/Object.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Resources.h"

namespace contenttest {
namespace {

// Chooses the loader call for a row: ReadObjects for Scene, ReadTemplate for Template,
// ReadDataAsset for Asset. The kind matters to the outcome, since some rules belong to one kind
// only, such as the single root of a template.
enum class FileKind { Scene, Template, Asset };

// One row: a text that must fail to load and what its message has to say. Rows are filled by
// aggregate initialisation, so the order of these members is the order of the values in each row.
struct BadFile {
    // Printed through SCOPED_TRACE when a check fails, which makes it the way to find the row. It
    // needn't be unique: "missing id" names one row about objects and one about references.
    const char* what;
    FileKind kind;
    // Handed to the loader as a string, so no file is written; bad.json is just the name that the
    // messages carry.
    std::string text;
    // Each fragment is searched for on its own, so neither their order nor the words between them
    // are checked.
    std::vector<std::string> fragments;  // all in the one error line
};

// A scene with one object holding one Mover whose fields are given.
std::string MoverScene(const std::string& fields, const std::string& more = "") {
    // Rows rely on these fixed ids: the object Player is 1, its Mover 7 and its Receiver 8, so a
    // ref of 8 finds the Receiver and a ref of 99 finds nothing. The caller's fields text goes in
    // unescaped right after the "fields" key, so it must be a whole JSON value. The text in more
    // lands behind Player's closing brace, still inside the objects list, so it has to begin with
    // a comma.
    return R"({"objects": [{"id": 1, "name": "Player", "components": [{"type": "Mover", "id": 7, "fields": )" +
           fields + "}, {\"type\": \"Receiver\", \"id\": 8}]}" + more + "]}";
}
// Puts one call into the Mover's m_onDone list, so a fault inside it is located as m_onDone[0].
// That event passes no value, so a method with a parameter needs an "argument" in the call itself.
std::string Call(const std::string& call) {
    return MoverScene(R"({"m_onDone": [)" + call + "]}");
}
// The same for m_onScore, whose event carries an int. That int can feed SetCount without an
// "argument", as the good test shows, but not SetText, which takes text.
std::string ScoreCall(const std::string& call) {
    return MoverScene(R"({"m_onScore": [)" + call + "]}");
}

// The rows are built on the first call and kept in a static, so the returned reference stays
// valid. Their order has no effect on the result, because the test unloads assets and clears the
// messages before each row.
const std::vector<BadFile>& Cases() {
    // Fragments pin the place as well as the fault. The "bad struct field" row gives m_path two
    // items, the second with text for wait, and expects m_path[1].wait: lists count from 0 and
    // struct members follow a dot. Objects are mostly located by id, as in "Player" (id 1), but
    // rows about repeated members or a missing id expect the list index, objects[0]. Ids are
    // shared by objects and components of a file, so a Marker with id 2 collides with an object
    // with id 2. The range rows use values that JSON can hold but the field can't: 3000000000 is
    // above 2147483647, and 1e300 fits a double but no float.
    static const std::vector<BadFile> cases = {
        // The file itself
        {"broken JSON", FileKind::Scene, R"({"objects": [)", {"bad.json: not valid JSON", "line 1"}},
        {"not an object", FileKind::Scene, "[]", {"expected {\"objects\": [...]}, got a list"}},
        {"unknown top key", FileKind::Scene, R"({"objects": [], "extra": 1})", {"unknown key \"extra\""}},
        {"objects not a list", FileKind::Scene, R"({"objects": {}})", {"a list of objects"}},
        // Objects
        {"object not an object", FileKind::Scene, R"({"objects": [3]})", {"objects[0]: expected an object"}},
        {"missing id",
         FileKind::Scene,
         R"({"objects": [{"name": "A"}]})",
         {"object \"A\" (objects[0]): an object needs an \"id\""}},
        {"zero id",
         FileKind::Scene,
         R"({"objects": [{"id": 0, "name": "A"}]})",
         {"field \"id\": an id is a whole number above 0, got 0"}},
        {"text id",
         FileKind::Scene,
         R"({"objects": [{"id": "one"}]})",
         {"an id is a whole number above 0, got text"}},
        {"duplicate object ids",
         FileKind::Scene,
         R"({"objects": [{"id": 3, "name": "A"}, {"id": 3, "name": "B"}]})",
         {"object \"B\" (id 3)", "id 3 is already used by GameObject \"A\" (id 3)"}},
        {"component id used by an object",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "id": 2}]}, {"id": 2, "name": "B"}]})",
         {"object \"B\" (id 2)", "id 2 is already used by component Marker (id 2) of \"A\" (id 1)"}},
        {"unknown object key",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "colour": 1}]})",
         {"object \"A\" (id 1): unknown key \"colour\" in an object"}},
        {"name not text",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": 5}]})",
         {"objects[0], field \"name\": expected text, got a number"}},
        {"unknown tag",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "tag": "Nope"}]})",
         {"object \"A\" (id 1), field \"tag\": unknown tag \"Nope\""}},
        {"unknown layer",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "layer": "Lava"}]})",
         {"field \"layer\": unknown layer \"Lava\""}},
        {"layer out of range",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "layer": 40}]})",
         {"field \"layer\": expected a layer name or a number 0..31, got 40"}},
        {"active not bool",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "active": 1}]})",
         {"field \"active\": expected true/false, got a number"}},
        {"bad position",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "transform": {"position": [1, 2]}}]})",
         {"field \"transform.position\": expected a list of 3 numbers, got 2"}},
        {"unknown transform key",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "transform": {"pos": [1, 2, 3]}}]})",
         {"field \"transform\": unknown key \"pos\" in a transform"}},
        {"zero rotation",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "transform": {"rotation": {"x": 0, "y": 0, "z": 0, "w": 0}}}]})",
         {"field \"transform.rotation\": a rotation quaternion cannot be zero"}},
        // Hierarchy
        {"missing parent",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "parent": 9}]})",
         {"object \"A\" (id 1), field \"parent\": no object in this file has id 9"}},
        {"component as parent",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "id": 2}]},
                         {"id": 3, "name": "B", "parent": 2}]})",
         {"object \"B\" (id 3), field \"parent\": id 2 is component Marker (id 2) of \"A\" (id 1); a parent "
          "is an "
          "object"}},
        {"own parent",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "parent": 1}]})",
         {"an object cannot be its own parent"}},
        {"parent cycle",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "R"}, {"id": 2, "name": "A", "parent": 3}, {"id": 3, "name": "B", "parent": 2}]})",
         {"field \"parent\": the object is its own ancestor"}},
        {"template with two roots",
         FileKind::Template,
         R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}]})",
         {"object \"B\" (id 2): a template has one root"}},
        {"empty template",
         FileKind::Template,
         R"({"objects": []})",
         {"a template needs at least one object"}},
        // Components
        {"component without type",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{}]}]})",
         {"object \"A\" (id 1), components[0], field \"type\": a component needs a \"type\""}},
        {"unknown component type",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Jetpack"}]}]})",
         {"components[0], field \"type\": unknown component type \"Jetpack\""}},
        {"transform as component",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Transform"}]}]})",
         {"the transform is written as the object's \"transform\""}},
        {"abstract component",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Behaviour"}]}]})",
         {"Behaviour cannot be created on its own"}},
        {"data asset as component",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Palette"}]}]})",
         {"Palette is not a component type"}},
        {"disabling a non-behaviour",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "enabled": false}]}]})",
         {"component Marker, field \"enabled\": Marker is not a Behaviour and cannot be disabled"}},
        {"unknown component key",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "field": {}}]}]})",
         {"unknown key \"field\" in a component"}},
        {"fields not an object",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "fields": []}]}]})",
         {"object \"A\" (id 1), component Marker: expected an object of fields, got a list"}},
        // Fields
        {"unknown field",
         FileKind::Scene,
         MoverScene(R"({"m_nope": 1})"),
         {"object \"Player\" (id 1), component Mover, field \"m_nope\": Mover has no described field"}},
        {"text for a number",
         FileKind::Scene,
         MoverScene(R"({"m_speed": "fast"})"),
         {"field \"m_speed\": expected a number, got text"}},
        {"number for a bool",
         FileKind::Scene,
         MoverScene(R"({"m_flag": 1})"),
         {"expected true/false, got a number"}},
        {"fraction for an int",
         FileKind::Scene,
         MoverScene(R"({"m_count": 2.5})"),
         {"field \"m_count\": expected a whole number, got 2.5"}},
        {"int out of range",
         FileKind::Scene,
         MoverScene(R"({"m_count": 3000000000})"),
         {"3000000000 is out of range (-2147483648..2147483647)"}},
        {"float out of range",
         FileKind::Scene,
         MoverScene(R"({"m_speed": 1e300})"),
         {"out of range for a float"}},
        {"null text", FileKind::Scene, MoverScene(R"({"m_text": null})"), {"expected text, got null"}},
        {"unknown enum name",
         FileKind::Scene,
         MoverScene(R"({"m_mood": "Furious"})"),
         {"field \"m_mood\": \"Furious\" is not a member of Mood (Calm, Angry)"}},
        {"unknown enum value", FileKind::Scene, MoverScene(R"({"m_mood": 7})"), {"7 is not a value of Mood"}},
        {"bad list item",
         FileKind::Scene,
         MoverScene(R"({"m_numbers": [1, "x"]})"),
         {"field \"m_numbers[1]\": expected a number, got text"}},
        {"not a list", FileKind::Scene, MoverScene(R"({"m_numbers": 1})"), {"expected a list, got a number"}},
        // A repeated member is an error wherever it is, never a silent last-wins.
        {"repeated field",
         FileKind::Scene,
         MoverScene(R"({"m_count": 1, "m_count": 2})"),
         {"bad.json: object \"Player\" (objects[0]), component Mover: the member \"m_count\" is repeated in "
          "\"fields\""}},
        {"repeated field in a list of structs",
         FileKind::Scene,
         MoverScene(
             R"({"m_numbers": [1], "m_count": 1})",
             R"(, {"id": 2, "name": "B", "transform": {"position": [0, 0, 0], "position": [1, 1, 1]}})"),
         {"object \"B\" (objects[1]): the member \"position\" is repeated in \"transform\""}},
        {"repeated object key",
         FileKind::Scene,
         R"({"objects": [{"id": 1, "name": "A", "id": 2}]})",
         {"object \"A\" (objects[0]): the member \"id\" is repeated"}},
        {"repeated top key",
         FileKind::Scene,
         R"({"objects": [], "objects": []})",
         {"bad.json: the member \"objects\" is repeated"}},
        {"repeated asset field",
         FileKind::Asset,
         R"({"type": "Palette", "fields": {"m_tone": 1, "x": [{"a": 1}, {"a": 1, "a": 2}]}})",
         {"the member \"a\" is repeated in \"fields.x[1]\""}},
        {"bad struct field",
         FileKind::Scene,
         MoverScene(R"({"m_path": [{"wait": 1}, {"wait": "x"}]})"),
         {"field \"m_path[1].wait\": expected a number, got text"}},
        {"unknown struct field",
         FileKind::Scene,
         MoverScene(R"({"m_path": [{"delay": 1}]})"),
         {"field \"m_path[0].delay\": Waypoint has no described field"}},
        {"unknown vector member",
         FileKind::Scene,
         MoverScene(R"({"m_v3": {"x": 1, "q": 2}})"),
         {"field \"m_v3\": unknown member \"q\""}},
        {"bad colour",
         FileKind::Scene,
         MoverScene(R"({"m_color": "#GG0000"})"),
         {"\"#GG0000\" is not a colour"}},
        {"euler and xyzw",
         FileKind::Scene,
         MoverScene(R"({"m_rotation": {"euler": [0, 0, 0], "w": 1}})"),
         {"a rotation gives either \"euler\""}},
        // References
        {"missing id",
         FileKind::Scene,
         MoverScene(R"({"m_target": {"ref": 99}})"),
         {"field \"m_target\": no object or component in this file has id 99"}},
        {"wrong reference type",
         FileKind::Scene,
         MoverScene(R"({"m_buddy": {"ref": 1}})"),
         {"field \"m_buddy\": expected a reference to Mover, got GameObject \"Player\" (id 1)"}},
        {"component where an object is wanted",
         FileKind::Scene,
         MoverScene(R"({"m_target": {"ref": 8}})"),
         {"expected a reference to GameObject, got component Receiver (id 8) of \"Player\" (id 1)"}},
        {"missing component",
         FileKind::Scene,
         MoverScene(R"({"m_buddy": {"ref": 1, "component": "Marker"}})"),
         {"GameObject \"Player\" (id 1) has no Marker component"}},
        {"component of a component",
         FileKind::Scene,
         MoverScene(R"({"m_buddy": {"ref": 7, "component": "Mover"}})"),
         {"\"component\" picks a component of an object"}},
        {"unknown component in reference",
         FileKind::Scene,
         MoverScene(R"({"m_buddy": {"ref": 1, "component": "Nope"}})"),
         {"unknown component type \"Nope\""}},
        {"ref and asset",
         FileKind::Scene,
         MoverScene(R"({"m_target": {"ref": 1, "asset": "Prefabs/Crate"}})"),
         {"a reference takes either \"ref\" or \"asset\""}},
        {"bare id", FileKind::Scene, MoverScene(R"({"m_target": 1})"), {"expected a reference"}},
        {"missing asset",
         FileKind::Scene,
         MoverScene(R"({"m_prefab": {"asset": "Prefabs/Missing"}})"),
         {"field \"m_prefab\": Resources: nothing at \"Prefabs/Missing\""}},
        {"asset path with ..",
         FileKind::Scene,
         MoverScene(R"({"m_prefab": {"asset": "../Scenes/Good"}})"),
         {"field \"m_prefab\":", "is not a plain path inside its folder"}},
        {"asset path hidden ..",
         FileKind::Scene,
         MoverScene(R"({"m_prefab": {"asset": "Prefabs/../../Scenes/Good"}})"),
         {"is not a plain path inside its folder"}},
        {"absolute asset path",
         FileKind::Scene,
         MoverScene(R"({"m_prefab": {"asset": "/etc/passwd"}})"),
         {"\"/etc/passwd\" is absolute"}},
        {"asset of the wrong type",
         FileKind::Scene,
         MoverScene(R"({"m_palette": {"asset": "Prefabs/Crate"}})"),
         {"field \"m_palette\": expected a reference to Palette, got GameObject \"Crate\""}},
        // Persistent calls
        {"unknown method",
         FileKind::Scene,
         Call(R"({"target": {"ref": 8}, "method": "Explode"})"),
         {"field \"m_onDone[0].method\": Receiver has no bindable method \"Explode\""}},
        {"method of another class",
         FileKind::Scene,
         Call(R"({"target": {"ref": 1}, "method": "Ping"})"),
         {"GameObject has no bindable method \"Ping\""}},
        {"argument of the wrong kind",
         FileKind::Scene,
         Call(R"({"target": {"ref": 8}, "method": "SetFlag", "argument": 3})"),
         {"field \"m_onDone[0].argument\": the method takes true/false, got a number"}},
        {"argument for no parameter",
         FileKind::Scene,
         Call(R"({"target": {"ref": 8}, "method": "Ping", "argument": 3})"),
         {"the method takes no argument"}},
        {"missing argument",
         FileKind::Scene,
         Call(R"({"target": {"ref": 8}, "method": "SetCount"})"),
         {"Receiver.SetCount takes a whole number; give the call an \"argument\""}},
        {"event argument of another kind",
         FileKind::Scene,
         ScoreCall(R"({"target": {"ref": 8}, "method": "SetText"})"),
         {"Receiver.SetText takes text; give the call an \"argument\""}},
        {"call without target",
         FileKind::Scene,
         Call(R"({"method": "Ping"})"),
         {"field \"m_onDone[0].target\": a call needs a \"target\""}},
        {"null target",
         FileKind::Scene,
         Call(R"({"target": null, "method": "Ping"})"),
         {"a call needs a target"}},
        {"unknown call key",
         FileKind::Scene,
         Call(R"({"target": {"ref": 8}, "method": "Ping", "arg": 1})"),
         {"unknown key \"arg\" in a call"}},
        {"calls not a list",
         FileKind::Scene,
         MoverScene(R"({"m_onDone": {}})"),
         {"expected a list of calls"}},
        // Data assets
        {"unknown asset type", FileKind::Asset, R"({"type": "Nope"})", {"unknown data asset type \"Nope\""}},
        {"component as asset", FileKind::Asset, R"({"type": "Mover"})", {"Mover is not a data asset type"}},
        {"asset without type", FileKind::Asset, R"({"fields": {}})", {"a data asset needs a \"type\""}},
        {"unknown asset field",
         FileKind::Asset,
         R"({"type": "Palette", "fields": {"m_tone": 1}})",
         {"bad.json: data asset Palette, field \"m_tone\": Palette has no described field"}},
        {"object reference in an asset",
         FileKind::Asset,
         R"({"type": "Palette", "fields": {"m_fallback": {"ref": 1}}})",
         {"a data asset has no objects to refer to"}},
        {"bad asset colour list",
         FileKind::Asset,
         R"({"type": "Palette", "fields": {"m_colors": [[1, 2]]}})",
         {"field \"m_colors[0]\": expected a list of 3 or 4 numbers, got 2"}},
    };
    // A new row should hold a single fault, since the test looks at the last message only and a
    // second fault could be the one reported.
    return cases;
}

// Gives these tests a suite name of their own; set-up and tear-down come from ContentTest
// unchanged.
class ContentErrorsTest : public ContentTest {};

// A row passes when the loader returns false or null, the last message starts with the file name
// and holds each fragment, and the number of live engine objects is back where it began. All rows
// run inside one test, so the fixture's set-up happens once and the loop itself has to reset what
// a row changes.
TEST_F(ContentErrorsTest, EachBadFileNamesItsFaultAndLoadsNothing) {
    for (const BadFile& c : Cases()) {
        // Stays in force until the end of the iteration, so each failed check below names its row.
        SCOPED_TRACE(c.what);
        // Has to come before the count is taken. The row that puts Prefabs/Crate into m_palette
        // loads a real template on the way to its error; if such an asset were counted here and
        // unloaded later, the count would end below its start and the last check would fail.
        engine::Resources::UnloadAll();
        // The later check compares with this number instead of zero, so objects that were alive
        // before the row don't disturb it.
        const int before = engine::Object::LiveObjectCount();
        // Without this, a row that logged nothing would find the previous row's message in back()
        // and be judged by it.
        m_errors.clear();
        // Gathers the outcome in one form: ReadObjects returns a bool, while the other two signal
        // failure with null.
        bool loaded = false;
        switch (c.kind) {
            case FileKind::Scene: {
                // The braces of this case end the vector's life before the live objects are
                // counted; objects still held by it would look like leaks. They also keep the
                // later case labels from jumping over its initialisation, which C++ forbids.
                std::vector<std::unique_ptr<engine::GameObject>> roots;
                loaded = engine::ContentLoader::ReadObjects(c.text, "bad.json", roots);
                // The objects come back through this parameter, so the false result alone wouldn't
                // show that some were left in it. In the "parent cycle" row the first object, R,
                // has no fault, yet it must not come back either.
                EXPECT_TRUE(roots.empty());
                break;
            }
            case FileKind::Template:
                loaded = engine::ContentLoader::ReadTemplate(c.text, "bad.json") != nullptr;
                break;
            case FileKind::Asset:
                loaded = engine::ContentLoader::ReadDataAsset(c.text, "bad.json") != nullptr;
                break;
        }
        EXPECT_FALSE(loaded);
        // ASSERT and not EXPECT, because back() on an empty vector is undefined. It leaves the
        // whole test, so the rows after a silent one don't run.
        ASSERT_FALSE(m_errors.empty());
        // Earlier messages of the same row, warnings included, are not looked at. The reference
        // points into m_errors and would dangle if the vector grew, so it has to be used before
        // anything logs again.
        const std::string& line = m_errors.back();
        // The prefix is the name passed to the loader, which lets a reader trace the message to
        // its file.
        EXPECT_TRUE(line.starts_with("bad.json: ")) << line;
        // All fragments must be in the same line. The "duplicate object ids" row uses this to
        // demand both sides of the clash: object B, which repeats id 3, and object A, which
        // already has it.
        for (const std::string& fragment : c.fragments) EXPECT_THAT(line, ::testing::HasSubstr(fragment));
        // Releases assets that the refused text pulled in, so that what is still above the
        // starting count was left by the load itself.
        engine::Resources::UnloadAll();
        // A load may build some objects before it meets the fault, and those have to be gone too.
        // If before was 5 and the count is now 6, one object outlived its row.
        EXPECT_EQ(engine::Object::LiveObjectCount(), before);
    }
}

// Loads a scene, a template and a scene that refers to an asset. The messages are not cleared in
// between, so the check at the end covers all three loads.
TEST_F(ContentErrorsTest, TheGoodFormsOfTheseCasesLoad) {
    // Guards the table: the same shapes, written correctly, do load.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    // The fields answer rows of the table. m_buddy names the Mover, 7, where a row names the
    // object, 1; m_target names the object where a row names the Receiver, 8; m_mood is 1 where a
    // row has 7. The m_onDone call brings its own argument, 3, while the m_onScore call leaves it
    // out and relies on the event's int.
    EXPECT_TRUE(engine::ContentLoader::ReadObjects(
        MoverScene(R"({"m_buddy": {"ref": 7}, "m_target": {"ref": 1}, "m_mood": 1, "m_count": 8.0,
                      "m_onDone": [{"target": {"ref": 8}, "method": "SetCount", "argument": 3}],
                      "m_onScore": [{"target": {"ref": 8}, "method": "SetCount"}]})"),
        "good.json", roots))
        << Errors();
    // Player is the only object in the text; the Mover and the Receiver are its components and no
    // roots. The test stops here on failure, as roots[0] would be out of range for an empty
    // vector.
    ASSERT_EQ(roots.size(), 1u);
    // Belongs to the object that roots owns, so it must not be used after roots.clear() below.
    Mover* m = roots[0]->GetComponent<Mover>();
    // Id 7 is the Mover that holds the field, so a component may refer to itself.
    EXPECT_EQ(m->m_buddy.Get(), m);
    // Mood counts from Calm at 0, so the number 1 means Angry.
    EXPECT_EQ(m->m_mood, Mood::Angry);
    // 8.0 is written with a decimal point but is a whole number, so an int takes it, unlike the
    // 2.5 in the table.
    EXPECT_EQ(m->m_count, 8);
    // Object 2 has object 1 as its parent, which leaves one root. The table's counterpart has two
    // objects without a parent. Names and components are left out, so this also shows that they
    // are optional.
    EXPECT_TRUE(
        engine::ContentLoader::ReadTemplate(R"({"objects": [{"id": 1}, {"id": 2, "parent": 1}]})", "t.json"));
    // A component of a template's root, by asset path.
    roots.clear();
    // The vector was emptied first, so at(0) below can't be the object of the first scene.
    EXPECT_TRUE(engine::ContentLoader::ReadObjects(
        MoverScene(R"({"m_buddy": {"asset": "Prefabs/Crate", "component": "Mover"}})"), "good.json", roots));
    // The reference must lead to the very Mover that Resources returns for this path, not to a
    // copy made for the scene. The check above doesn't stop the test, so at() matters here: it
    // throws on an empty vector.
    EXPECT_EQ(roots.at(0)->GetComponent<Mover>()->m_buddy.Get(),
              engine::Resources::Load<Mover>("Prefabs/Crate"));
    // The listener stores warnings too, so a load that succeeds but warns fails here.
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

}  // namespace
}  // namespace contenttest
