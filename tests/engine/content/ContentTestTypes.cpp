/*
 * Ties the JSON names used in test content to the members of the test types, and records
 * life-cycle calls. Each Describe hands names and member pointers to a TypeBuilder, and
 * RegisterContentTestTypes enters the types in the TypeRegistry.
 */
#include "ContentTestTypes.h"

#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace contenttest {

// One log for the whole process, built on first use; ContentTest::SetUp empties it, so entries
// don't carry over between tests.
std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

void Waypoint::Describe(engine::TypeBuilder<Waypoint>& type) {
    type.Field("position", &Waypoint::position);
    type.Field("wait", &Waypoint::wait);
    type.Field("marker", &Waypoint::marker);
}

void Recorder::Describe(engine::TypeBuilder<Recorder>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_label", &Recorder::m_label);
    // AfterLoad is private, but Describe is a member and may take its address.
    type.AfterLoad(&Recorder::AfterLoad);
}

// The entry includes m_label, which shows whether the label was already set when Awake ran.
void Recorder::Awake() {
    CallLog().push_back("Awake " + gameObject()->name + " " + m_label);
}
void Recorder::OnEnable() {
    CallLog().push_back("OnEnable " + gameObject()->name + " " + m_label);
}
// The log is shared by all Recorders, so the counter is what tells how often this one was called.
void Recorder::AfterLoad() {
    ++m_afterLoadCalls;
    CallLog().push_back("AfterLoad " + m_label);
}

void Mover::Describe(engine::TypeBuilder<Mover>& type) {
    type.Base<Recorder>();
    // COUNT gets no name here, so the error for an unknown mood lists just Calm and Angry.
    type.Enum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    type.Field("m_flag", &Mover::m_flag);
    type.Field("m_count", &Mover::m_count);
    type.Field("m_big", &Mover::m_big);
    type.Field("m_speed", &Mover::m_speed);
    type.Field("m_precise", &Mover::m_precise);
    type.Field("m_text", &Mover::m_text);
    type.Field("m_mood", &Mover::m_mood);
    type.Field("m_v2", &Mover::m_v2);
    type.Field("m_v3", &Mover::m_v3);
    type.Field("m_v4", &Mover::m_v4);
    type.Field("m_rotation", &Mover::m_rotation);
    type.Field("m_color", &Mover::m_color);
    type.Field("m_rect", &Mover::m_rect);
    type.Field("m_target", &Mover::m_target);
    type.Field("m_buddy", &Mover::m_buddy);
    type.Field("m_anchor", &Mover::m_anchor);
    type.Field("m_prefab", &Mover::m_prefab);
    type.Field("m_palette", &Mover::m_palette);
    type.Field("m_numbers", &Mover::m_numbers);
    type.Field("m_targets", &Mover::m_targets);
    type.Field("m_path", &Mover::m_path);
    type.Field("m_maybe", &Mover::m_maybe);
    type.Field("m_onDone", &Mover::m_onDone);
    type.Field("m_onScore", &Mover::m_onScore);
}

void Receiver::Describe(engine::TypeBuilder<Receiver>& type) {
    type.Base<engine::Behaviour>();
    type.Method("Ping", &Receiver::Ping);
    type.Method("SetFlag", &Receiver::SetFlag);
    type.Method("SetCount", &Receiver::SetCount);
    type.Method("SetSpeed", &Receiver::SetSpeed);
    type.Method("SetText", &Receiver::SetText);
}

void Marker::Describe(engine::TypeBuilder<Marker>& type) {
    type.Base<engine::Component>();
    type.Field("m_weight", &Marker::m_weight);
    // Goes through the getter and setter instead of the private field, so a loaded -5 ends up as
    // 0.
    type.Property("m_limit", &Marker::limit, &Marker::SetLimit);
}

void Palette::Describe(engine::TypeBuilder<Palette>& type) {
    type.Base<engine::DataAsset>();
    type.Field("m_title", &Palette::m_title);
    type.Field("m_colors", &Palette::m_colors);
    type.Field("m_fallback", &Palette::m_fallback);
    type.Field("m_prefab", &Palette::m_prefab);
}

// Recorder and Waypoint have no call of their own; Mover's description names the one as its base
// and uses the other in m_path.
void RegisterContentTestTypes() {
    engine::TypeRegistry::Register<Mover>();
    engine::TypeRegistry::Register<Receiver>();
    engine::TypeRegistry::Register<Marker>();
    engine::TypeRegistry::Register<Palette>();
}

}  // namespace contenttest
