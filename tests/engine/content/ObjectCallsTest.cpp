/*
 * Checks persistent calls whose event passes an object: which methods may take it, how a fixed
 * object argument replaces it, and what happens when it is null or destroyed. Load reads a small
 * tree from JSON text, and a binding that does not fit makes that load fail. When the load
 * succeeds, a test invokes an event and reads the list of calls the Catcher kept. The outcomes
 * rest on the class chain: a SharpProbe is a Probe, but a Probe need not be a SharpProbe, and a
 * Bystander is neither.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/base/Object.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Instantiate.h"

namespace contenttest {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What a call hands on: a base class, a subclass, and an unrelated component.
class Probe : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Probe>& type) { type.Base<engine::Behaviour>(); }
};
// Fits wherever a Probe is wanted, but not the other way round: an event that passes a Probe
// cannot be bound to a method that takes a SharpProbe.
class SharpProbe : public Probe {
public:
    static void Describe(engine::TypeBuilder<SharpProbe>& type) { type.Base<Probe>(); }
};
// A component like Probe but outside its chain, so a method that takes a Probe must refuse it.
class Bystander : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Bystander>& type) { type.Base<engine::Behaviour>(); }
};

// Raises its events with whatever the test hands it.
class Emitter : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Emitter>& type) {
        type.Base<engine::Behaviour>();
        // These names are the keys used in the JSON of the tests, so a rename has to be made in
        // both places.
        type.Field("m_events", &Emitter::m_events);
        type.Field("m_pointerEvents", &Emitter::m_pointerEvents);
        type.Field("m_sharpEvents", &Emitter::m_sharpEvents);
    }
    engine::PersistentCalls<Probe&> m_events;
    // Unlike the reference events, this one can be raised with null.
    engine::PersistentCalls<Probe*> m_pointerEvents;
    engine::PersistentCalls<SharpProbe&> m_sharpEvents;
};

// Records each call with the name of the object it was handed.
class Catcher : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Catcher>& type) {
        type.Base<engine::Behaviour>();
        // The "method" entries in the JSON, and the names given to AddPersistentListener, are
        // looked up among the names listed here.
        type.Method("OnProbe", &Catcher::OnProbe);
        type.Method("OnConstProbe", &Catcher::OnConstProbe);
        type.Method("OnSharp", &Catcher::OnSharp);
        type.Method("OnComponent", &Catcher::OnComponent);
        type.Method("OnObject", &Catcher::OnObject);
        type.Method("OnGameObject", &Catcher::OnGameObject);
        type.Method("OnMaybeProbe", &Catcher::OnMaybeProbe);
        type.Method("Ping", &Catcher::Ping);
        type.Method("DestroyProbe", &Catcher::DestroyProbe);
    }
    void OnProbe(Probe& p) { calls.push_back("OnProbe " + p.gameObject()->name); }
    void OnConstProbe(const Probe& p) { calls.push_back("OnConstProbe " + p.gameObject()->name); }
    void OnSharp(SharpProbe& p) { calls.push_back("OnSharp " + p.gameObject()->name); }
    void OnComponent(engine::Component& c) { calls.push_back("OnComponent " + c.gameObject()->name); }
    void OnObject(engine::Object& o) {
        // The name belongs to the game object, which is reached through Component. The cast to a
        // reference throws std::bad_cast if the object handed over is not a component.
        calls.push_back("OnObject " + dynamic_cast<engine::Component&>(o).gameObject()->name);
    }
    void OnGameObject(GameObject& o) { calls.push_back("OnGameObject " + o.name); }
    // The one handler that takes a pointer, so it has to cope with null.
    void OnMaybeProbe(Probe* p) {
        calls.push_back(p ? "OnMaybeProbe " + p->gameObject()->name : "OnMaybeProbe null");
    }
    void Ping() { calls.push_back("Ping"); }
    void DestroyProbe(Probe& p) {
        // Recorded first, because p must not be used once it is destroyed.
        calls.push_back("DestroyProbe " + p.gameObject()->name);
        engine::Object::DestroyImmediate(&p);
    }
    // Held by each Catcher rather than shared, so the calls on a copy can be told from those on
    // its template.
    std::vector<std::string> calls;
};

// A template: the emitter on the root, the catcher, a SharpProbe and a Bystander as its children.
std::string Tree(const std::string& fields) {
    // The fields text is pasted in as it stands, so it must be a complete JSON object, such as {}.
    // Ids 1 to 4 are objects and 10 to 40 components: {"ref": 20} means the Catcher, {"ref": 4}
    // the object Other. The order of the children matters too, as Load finds them by index.
    return R"({"objects": [
        {"id": 1, "name": "Trigger", "components": [{"type": "Emitter", "id": 10, "fields": )" +
           fields + R"(}]},
        {"id": 2, "name": "Obstacle", "parent": 1, "components": [{"type": "Catcher", "id": 20}]},
        {"id": 3, "name": "Runner", "parent": 1, "components": [{"type": "SharpProbe", "id": 30}]},
        {"id": 4, "name": "Other", "parent": 1, "components": [{"type": "Bystander", "id": 40}]}
    ]})";
}
std::string Events(const std::string& calls) {
    // Takes the bindings as a comma-separated list without brackets. Only m_events is filled; a
    // test of another event writes out its own object.
    return R"({"m_events": [)" + calls + "]}";
}

class ObjectCallsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Components in the JSON are created by type name, so the types must be registered before
        // the first Load.
        engine::TypeRegistry::Register<Probe>(&Probe::Describe);
        engine::TypeRegistry::Register<SharpProbe>(&SharpProbe::Describe);
        engine::TypeRegistry::Register<Bystander>(&Bystander::Describe);
        engine::TypeRegistry::Register<Emitter>(&Emitter::Describe);
        engine::TypeRegistry::Register<Catcher>(&Catcher::Describe);
    }

    bool Load(const std::string& fields) {
        // Cleared on every load, so a test that loads several times can count the errors of the
        // last one alone.
        m_errors.clear();
        // Assigning destroys the tree of an earlier load. The second argument is the name that
        // error messages give to this text.
        m_root = engine::ContentLoader::ReadTemplate(Tree(fields), "calls.json");
        // A refused load leaves m_root empty and the other four pointers as they were, so they may
        // be used only after Load has returned true.
        if (!m_root) return false;
        m_emitter = m_root->GetComponent<Emitter>();
        m_catcher = m_root->children()[0]->GetComponent<Catcher>();
        m_runner = m_root->children()[1]->GetComponent<SharpProbe>();
        m_other = m_root->children()[2]->GetComponent<Bystander>();
        return true;
    }

    // Owns the whole tree; the pointers below lead into it and are valid only as long as it is.
    std::unique_ptr<GameObject> m_root;
    Emitter* m_emitter = nullptr;
    Catcher* m_catcher = nullptr;
    SharpProbe* m_runner = nullptr;
    Bystander* m_other = nullptr;
};

TEST_F(ObjectCallsTest, TheEventsObjectGoesToEveryMethodThatAcceptsItsClass) {
    // None of these bindings has a fixed argument, so the event's object goes to each method,
    // whether it takes a reference, a const reference, a base class or a pointer. Ping takes
    // nothing, and the object is simply not passed.
    ASSERT_TRUE(Load(Events(R"(
        {"target": {"ref": 20}, "method": "OnProbe"},
        {"target": {"ref": 20}, "method": "OnConstProbe"},
        {"target": {"ref": 20}, "method": "OnComponent"},
        {"target": {"ref": 20}, "method": "OnObject"},
        {"target": {"ref": 20}, "method": "OnMaybeProbe"},
        {"target": {"ref": 20}, "method": "Ping"})")))
        << Errors();
    m_emitter->m_events.Invoke(*m_runner);  // a subclass of what the event passes
    EXPECT_THAT(m_catcher->calls, ElementsAre("OnProbe Runner", "OnConstProbe Runner", "OnComponent Runner",
                                              "OnObject Runner", "OnMaybeProbe Runner", "Ping"));
}

TEST_F(ObjectCallsTest, AFixedObjectArgumentIsAReferenceCheckedAgainstTheMethod) {
    // The references are written in three ways: a component id (30), an object id (4), and an
    // object id with a component type that picks the component on it. OnSharp can be bound here
    // although the event passes a plain Probe, because the fixed argument is what gets checked.
    ASSERT_TRUE(Load(Events(R"(
        {"target": {"ref": 20}, "method": "OnSharp", "argument": {"ref": 30}},
        {"target": {"ref": 20}, "method": "OnGameObject", "argument": {"ref": 4}},
        {"target": {"ref": 20}, "method": "OnProbe", "argument": {"ref": 3, "component": "SharpProbe"}})")))
        << Errors();
    // Handed to the event but must not show up in the calls: all three bindings have arguments of
    // their own.
    Probe* elsewhere = GameObject::Create("Elsewhere")->AddComponent<Probe>();
    m_emitter->m_events.Invoke(*elsewhere);
    EXPECT_THAT(m_catcher->calls, ElementsAre("OnSharp Runner", "OnGameObject Other", "OnProbe Runner"));
}

TEST_F(ObjectCallsTest, PointerEventsPassNullToPointerMethodsAndSkipReferenceOnes) {
    ASSERT_TRUE(Load(R"({"m_pointerEvents": [
        {"target": {"ref": 20}, "method": "OnMaybeProbe"},
        {"target": {"ref": 20}, "method": "OnProbe"}]})"))
        << Errors();
    // A reference cannot be null, so OnProbe is skipped and this adds one entry. The next Invoke
    // reaches both methods and adds two, three in all.
    m_emitter->m_pointerEvents.Invoke(nullptr);
    m_emitter->m_pointerEvents.Invoke(m_runner);
    EXPECT_THAT(m_catcher->calls, ElementsAre("OnMaybeProbe null", "OnMaybeProbe Runner", "OnProbe Runner"));
}

TEST_F(ObjectCallsTest, BadBindingsAreLoadErrorsNamingTheField) {
    struct Case {
        const char* what;
        std::string fields;
        const char* fragment;
    };
    // Each case holds one binding that must fail, and the fragment is the part of the message that
    // says why. In the m_sharpEvents case the event and the method agree on the class, so the
    // number given as a fixed argument is the only thing wrong.
    const std::vector<Case> cases = {
        {"no such method", Events(R"({"target": {"ref": 20}, "method": "OnCrash"})"),
         "Catcher has no bindable method \"OnCrash\""},
        // The event may pass any Probe, and not every Probe is a SharpProbe.
        {"narrower class", Events(R"({"target": {"ref": 20}, "method": "OnSharp"})"),
         "Catcher.OnSharp takes a SharpProbe, but this event passes a Probe"},
        {"unrelated class", Events(R"({"target": {"ref": 20}, "method": "OnGameObject"})"),
         "Catcher.OnGameObject takes a GameObject, but this event passes a Probe"},
        {"object method on a number event",
         R"({"m_sharpEvents": [{"target": {"ref": 20}, "method": "OnSharp", "argument": 3}]})",
         "field \"m_sharpEvents[0].argument\": expected a reference"},
        {"fixed object of the wrong class",
         Events(R"({"target": {"ref": 20}, "method": "OnProbe", "argument": {"ref": 40}})"),
         "Catcher.OnProbe takes a Probe, not a Bystander"},
        {"fixed null object", Events(R"({"target": {"ref": 20}, "method": "OnProbe", "argument": null})"),
         "the method takes an object, not null"},
        {"fixed text for an object",
         Events(R"({"target": {"ref": 20}, "method": "OnProbe", "argument": "x"})"), "expected a reference"},
        {"fixed object for a no-argument method",
         Events(R"({"target": {"ref": 20}, "method": "Ping", "argument": {"ref": 30}})"),
         "the method takes no argument"},
    };
    for (const Case& c : cases) {
        // Adds the label of the case to any failure message from this round of the loop.
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.fields));
        // Has to be fatal: with no error logged, m_errors[0] below would read past the end of an
        // empty vector.
        ASSERT_EQ(m_errors.size(), 1u) << Errors();
        EXPECT_THAT(m_errors[0], HasSubstr("calls.json: object \"Trigger\" (id 1), component Emitter"));
        EXPECT_THAT(m_errors[0], HasSubstr(c.fragment));
    }
}

TEST_F(ObjectCallsTest, BindingInCodeIsCheckedTheSameWay) {
    // No bindings are needed from the JSON, only the objects of the tree.
    ASSERT_TRUE(Load("{}"));
    engine::PersistentCalls<SharpProbe&> sharp;
    EXPECT_TRUE(sharp.AddPersistentListener(m_catcher, "OnSharp"));
    EXPECT_TRUE(sharp.AddPersistentListener(m_catcher, "OnProbe"));  // a SharpProbe is a Probe
    engine::CallArgument other;
    // This makes the argument a fixed one, so the class of m_other is checked in place of the
    // event's. A Bystander is no Probe, and the binding that was accepted a moment ago is refused.
    other.kind = engine::CallArgumentKind::Object;
    other.objectValue = m_other;
    EXPECT_FALSE(sharp.AddPersistentListener(m_catcher, "OnProbe", other));
    EXPECT_FALSE(sharp.AddPersistentListener(m_catcher, "OnGameObject"));
    // One error for each refusal. The refused calls are not kept either, so the Invoke below makes
    // just two calls.
    EXPECT_EQ(m_errors.size(), 2u) << Errors();
    sharp.Invoke(*m_runner);
    EXPECT_THAT(m_catcher->calls, ElementsAre("OnSharp Runner", "OnProbe Runner"));
}

TEST_F(ObjectCallsTest, AnArgumentDestroyedByAnEarlierCallIsNotHandedOn) {
    ASSERT_TRUE(Load("{}"));
    Probe* probe = GameObject::Create("Doomed")->AddComponent<Probe>();
    engine::PersistentCalls<Probe&> events;
    ASSERT_TRUE(events.AddPersistentListener(m_catcher, "OnProbe"));
    ASSERT_TRUE(events.AddPersistentListener(m_catcher, "DestroyProbe"));
    ASSERT_TRUE(events.AddPersistentListener(m_catcher, "OnProbe"));
    ASSERT_TRUE(events.AddPersistentListener(m_catcher, "OnMaybeProbe"));
    // Four calls are bound but three are recorded. The second call destroys the probe, so the
    // third is skipped, as its method needs a reference, and the fourth gets null. Invoke
    // therefore has to look at the argument again before each call, not once at the start.
    events.Invoke(*probe);
    EXPECT_THAT(m_catcher->calls, ElementsAre("OnProbe Doomed", "DestroyProbe Doomed", "OnMaybeProbe null"));
}

TEST_F(ObjectCallsTest, InstantiateRemapsFixedObjectArgumentsIntoTheCopy) {
    ASSERT_TRUE(Load(Events(R"({"target": {"ref": 20}, "method": "OnSharp", "argument": {"ref": 30}})")))
        << Errors();
    GameObject* copy = engine::Instantiate(m_root.get());
    ASSERT_NE(copy, nullptr);
    Catcher* copiedCatcher = copy->children()[0]->GetComponent<Catcher>();
    // Only the root gets a "(Clone)" suffix, so both runners are called Runner until this one is
    // renamed. After that the recorded name tells which of them was passed.
    copy->children()[1]->name = "RunnerCopy";
    // The event must be given some Probe, but the fixed argument takes its place.
    Probe* unused = GameObject::Create("Unused")->AddComponent<Probe>();
    copy->GetComponent<Emitter>()->m_events.Invoke(*unused);
    EXPECT_THAT(copiedCatcher->calls, ElementsAre("OnSharp RunnerCopy"));
    // The target was mapped into the copy as well, so the template's Catcher hears nothing.
    EXPECT_TRUE(m_catcher->calls.empty());
}

}  // namespace
}  // namespace contenttest
