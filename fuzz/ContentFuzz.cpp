// Feeds arbitrary bytes to the scene, template and data asset readers, then copies and calls into
// whatever loaded, the way the game would use it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/DataAsset.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

// Declares a small set of content types and runs each input through three readers in turn: scene,
// template and data asset. The types exist to give the readers a wide mix of field kinds,
// references and callable methods, and they must be registered before the first input is read.
// Objects that load are copied with Instantiate, and Exercise then raises the events on the
// copies, which can call into FuzzReceiver. Inputs share one process, so the runtime is reset
// after objects have loaded and resources are unloaded at the end.
enum class FuzzMode : uint8_t { Idle, Run, Jump };

// A plain struct, neither component nor asset, and not registered by itself: it is reached as the
// element type of FuzzComponent::m_points. It puts a list and an object reference inside a list
// element.
struct FuzzPoint {
    Vector3 at;
    std::vector<int> ids;
    Ref<GameObject> marker;
    static void Describe(TypeBuilder<FuzzPoint>& type) {
        type.Field("at", &FuzzPoint::at);
        type.Field("ids", &FuzzPoint::ids);
        type.Field("marker", &FuzzPoint::marker);
    }
};

class FuzzAsset : public DataAsset {
public:
    static void Describe(TypeBuilder<FuzzAsset>& type) {
        type.Base<DataAsset>();
        type.Field("m_title", &FuzzAsset::m_title);
        type.Field("m_colors", &FuzzAsset::m_colors);
        type.Field("m_next", &FuzzAsset::m_next);
        type.Field("m_prefab", &FuzzAsset::m_prefab);
        type.Field("m_scale", &FuzzAsset::m_scale);
    }
    std::string m_title;
    std::vector<Color> m_colors;
    // Refers to the asset's own type, so content can ask for a chain of assets or for one that
    // leads back to itself.
    Ref<FuzzAsset> m_next;
    Ref<GameObject> m_prefab;
    // Keeps "no value" distinct from a stored 0.
    std::optional<double> m_scale;
};

// A target for event calls stored in content. The methods cover five argument shapes (none, bool,
// int, float and string), and each stores or counts what it gets, so the argument is really used.
class FuzzReceiver : public Behaviour {
public:
    static void Describe(TypeBuilder<FuzzReceiver>& type) {
        type.Base<Behaviour>();
        type.Method("Ping", &FuzzReceiver::Ping);
        type.Method("SetFlag", &FuzzReceiver::SetFlag);
        type.Method("SetCount", &FuzzReceiver::SetCount);
        type.Method("SetSpeed", &FuzzReceiver::SetSpeed);
        type.Method("SetText", &FuzzReceiver::SetText);
    }
    void Ping() { ++m_pings; }
    void SetFlag(bool v) { m_flag = v; }
    void SetCount(int v) { m_count = v; }
    void SetSpeed(float v) { m_speed = v; }
    void SetText(const std::string& v) { m_text = v; }
    int m_pings = 0;
    bool m_flag = false;
    int m_count = 0;
    float m_speed = 0;
    std::string m_text;
};

class FuzzComponent : public Behaviour {
public:
    static void Describe(TypeBuilder<FuzzComponent>& type) {
        type.Base<Behaviour>();
        // Ties each enumerator to its text name; m_mode is the field that uses this type.
        type.Enum<FuzzMode>({{"Idle", FuzzMode::Idle}, {"Run", FuzzMode::Run}, {"Jump", FuzzMode::Jump}});
        type.Field("m_flag", &FuzzComponent::m_flag);
        type.Field("m_small", &FuzzComponent::m_small);
        type.Field("m_count", &FuzzComponent::m_count);
        type.Field("m_big", &FuzzComponent::m_big);
        type.Field("m_speed", &FuzzComponent::m_speed);
        type.Field("m_precise", &FuzzComponent::m_precise);
        type.Field("m_text", &FuzzComponent::m_text);
        type.Field("m_mode", &FuzzComponent::m_mode);
        type.Field("m_v2", &FuzzComponent::m_v2);
        type.Field("m_v4", &FuzzComponent::m_v4);
        type.Field("m_rotation", &FuzzComponent::m_rotation);
        type.Field("m_color", &FuzzComponent::m_color);
        type.Field("m_rect", &FuzzComponent::m_rect);
        type.Field("m_target", &FuzzComponent::m_target);
        type.Field("m_other", &FuzzComponent::m_other);
        type.Field("m_anchor", &FuzzComponent::m_anchor);
        type.Field("m_asset", &FuzzComponent::m_asset);
        type.Field("m_points", &FuzzComponent::m_points);
        type.Field("m_nested", &FuzzComponent::m_nested);
        type.Field("m_onEvent", &FuzzComponent::m_onEvent);
        type.Field("m_onScore", &FuzzComponent::m_onScore);
        // Described by getter and setter rather than by member, so a loaded value passes the same
        // clamp as a direct call.
        type.Property("m_limit", &FuzzComponent::limit, &FuzzComponent::SetLimit);
    }
    int limit() const { return m_limit; }
    // Keeps the limit at zero or above: -5 becomes 0, and 7 stays 7.
    void SetLimit(int v) { m_limit = v < 0 ? 0 : v; }

    bool m_flag = false;
    // Holds 0 to 255, so a number such as 300 in the content does not fit the field.
    uint8_t m_small = 0;
    int m_count = 0;
    // Whole numbers beyond 2^53 are not all exact in a double, so this field and m_precise put
    // different demands on number reading.
    int64_t m_big = 0;
    float m_speed = 0;
    double m_precise = 0;
    std::string m_text;
    FuzzMode m_mode = FuzzMode::Idle;
    Vector2 m_v2;
    Vector4 m_v4;
    Quaternion m_rotation;
    Color m_color;
    Rect m_rect;
    Ref<GameObject> m_target;
    // Points at the same component type, so loaded objects may refer to each other in a loop, or
    // to themselves.
    Ref<FuzzComponent> m_other;
    Ref<Transform> m_anchor;
    Ref<FuzzAsset> m_asset;
    std::vector<FuzzPoint> m_points;
    // A list of lists whose elements are references to the component base type, so nesting and
    // references to differing component types are met together.
    std::vector<std::vector<Ref<Component>>> m_nested;
    PersistentCalls<> m_onEvent;
    // Takes an int from the caller, where m_onEvent is raised with no argument.
    PersistentCalls<int> m_onScore;
    int m_limit = 0;
};

// Collects the components of the whole tree first and raises events afterwards. The score event is
// passed m_count, a value that itself may come from the input.
void Exercise(GameObject* root) {
    std::vector<FuzzComponent*> components;
    root->GetComponentsInChildren(components, true);
    for (FuzzComponent* c : components) {
        c->m_onEvent.Invoke();
        c->m_onScore.Invoke(c->m_count);
    }
}

}  // namespace

// The fuzzing engine calls this once, before the first input, so the registrations hold for the
// whole process.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetStderrEnabled(false);
    // No files: asset references are looked up (and path-checked) but never found.
    Application::SetDataPath("/nonexistent/tessel-fuzz/assets");
    TypeRegistry::Register<FuzzComponent>();
    TypeRegistry::Register<FuzzReceiver>();
    TypeRegistry::Register<FuzzAsset>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A view into the fuzzer's buffer, with no terminating zero; it is valid only during this
    // call.
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<std::unique_ptr<GameObject>> roots;
    if (ContentLoader::ReadObjects(text, "fuzz.scene.json", roots)) {
        for (auto& root : roots) {
            // As a template would be: copied into the scene, woken, its events raised.
            if (GameObject* copy = Instantiate(root.get())) Exercise(copy);
        }
        // The loaded originals are owned here, not by the scene, and are released before the reset
        // clears the copies.
        roots.clear();
        Runtime::Reset();
    }
    if (std::unique_ptr<GameObject> prefab = ContentLoader::ReadTemplate(text, "fuzz.prefab.json")) {
        // Instantiate may give null, in which case there is nothing to exercise. The template
        // itself lives to the end of this block, past the reset.
        if (GameObject* copy = Instantiate(prefab.get())) Exercise(copy);
        Runtime::Reset();
    }
    // The result is dropped: for data assets the reading itself is the test.
    ContentLoader::ReadDataAsset(text, "fuzz.asset.json");
    // Runs whether or not anything loaded, so that resources from one input do not carry over to
    // the next.
    Resources::UnloadAll();
    return 0;
}
