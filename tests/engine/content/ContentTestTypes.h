/*
 * Declares the components, the data asset and the struct that the content tests load. Mover
 * carries fields of many kinds, Receiver offers methods for persistent calls to reach, and the
 * rest cover what those two can't. Their static Describe functions make members known to the
 * loader, once the types are registered.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"
#include "engine/content/DataAsset.h"
#include "engine/content/PersistentCalls.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
// A declaration is enough here, because the Describe functions take the builder by reference;
// their bodies need the full template.
template <class T>
class TypeBuilder;
}

namespace contenttest {

// Life-cycle calls of the test components, in the order they happened.
std::vector<std::string>& CallLog();

// COUNT is no mood: it equals 2, the number of entries before it.
enum class Mood { Calm, Angry, COUNT };

// Needed early, since Mover holds a Ref to Palette before that class is defined.
class Palette;

struct Waypoint {
    engine::Vector3 position;
    float wait = 0;
    engine::Ref<engine::GameObject> marker;
    static void Describe(engine::TypeBuilder<Waypoint>& type);
};

// A base whose fields and methods its subclasses inherit.
class Recorder : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Recorder>& type);
    std::string m_label;
    // Not described, so content can't set it; it changes only when AfterLoad runs.
    int m_afterLoadCalls = 0;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void AfterLoad();
};

class Mover : public Recorder {
public:
    static void Describe(engine::TypeBuilder<Mover>& type);

    bool m_flag = false;
    int m_count = 0;
    int64_t m_big = 0;
    float m_speed = 0;
    double m_precise = 0;
    std::string m_text;
    Mood m_mood = Mood::Calm;
    engine::Vector2 m_v2;
    engine::Vector3 m_v3;
    engine::Vector4 m_v4;
    engine::Quaternion m_rotation;
    engine::Color m_color;
    engine::Rect m_rect;
    engine::Ref<engine::GameObject> m_target;
    engine::Ref<Mover> m_buddy;
    engine::Ref<engine::Transform> m_anchor;
    engine::Ref<engine::GameObject> m_prefab;
    engine::Ref<Palette> m_palette;
    std::vector<int> m_numbers;
    std::vector<engine::Ref<engine::GameObject>> m_targets;
    std::vector<Waypoint> m_path;
    std::optional<std::string> m_maybe;
    engine::PersistentCalls<> m_onDone;
    engine::PersistentCalls<int> m_onScore;
    int m_unsaved = 0;  // not described: Instantiate leaves it at its default
};

// Bindable methods of every argument kind.
class Receiver : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Receiver>& type);
    void Ping() { ++pings; }
    void SetFlag(bool value) { flag = value; }
    void SetCount(int value) { count = value; }
    void SetSpeed(float value) { speed = value; }
    void SetText(const std::string& value) { text = value; }
    int pings = 0;
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string text;
};

// A component that is not a Behaviour, so it has no enabled switch.
class Marker : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Marker>& type);
    int m_weight = 0;
    // Written through its setter, which keeps it at zero or above.
    int limit() const { return m_limit; }
    // Stores 0 for -3 and 4 for 4. The counter rises in both cases, which lets a test tell a value
    // that came through the setter from one written straight to the field.
    void SetLimit(int value) {
        m_limit = value < 0 ? 0 : value;
        ++m_setterCalls;
    }
    int m_setterCalls = 0;

private:
    int m_limit = 0;
};

class Palette : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<Palette>& type);
    std::string m_title;
    std::vector<engine::Color> m_colors;
    // In an asset file this takes an asset path; a "ref" id is refused, as such a file has no
    // objects.
    engine::Ref<Palette> m_fallback;
    engine::Ref<engine::GameObject> m_prefab;
};

// Has to run before content that names these types is loaded.
void RegisterContentTestTypes();

}  // namespace contenttest
