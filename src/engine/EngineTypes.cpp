/*
 * Makes the engine's own types, resource file loaders and scene lighting block known to the
 * content system. RegisterEngineTypes is the entry point and has to run before content that uses
 * any of them is read. The basic scene types get their descriptions from the small functions here,
 * while the others are registered without one. Lighting works in two steps: ReadLighting checks
 * the block and produces a function, which sets the values on the scene when it is called. Types
 * outside the engine, such as UIAnimator, are not registered here.
 */
#include "engine/content/EngineTypes.h"

#include <fmt/format.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentValue.h"
#include "engine/content/DataAsset.h"
#include "engine/content/ReadContext.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/DebugGizmos.h"
#include "engine/render/Light.h"
#include "engine/render/LightingSettings.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrackRibbon.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"

// User interface
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {
// SetActive is registered under a string of its own, so renaming the C++ function does not change
// the name it is looked up by.
void DescribeGameObject(TypeBuilder<GameObject>& type) {
    type.Name("GameObject");
    type.Method("SetActive", &GameObject::SetActive);
}
// Abstract because it serves as the common base: Transform and Behaviour below both name it in
// Base.
void DescribeComponent(TypeBuilder<Component>& type) {
    type.Name("Component").Abstract();
}
// Every object has exactly one, written as the object's "transform".
void DescribeTransform(TypeBuilder<Transform>& type) {
    type.Name("Transform").Base<Component>().Abstract();
}
// Behaviour is the base that scripts name in their own Describe, as UIAnimator does; SetEnabled is
// described here once instead of in each of them.
void DescribeBehaviour(TypeBuilder<Behaviour>& type) {
    type.Name("Behaviour").Base<Component>().Abstract();
    type.Method("SetEnabled", &Behaviour::SetEnabled);
}
// Names no Base: a data asset stands outside the Component tree and is not part of a game object.
void DescribeDataAsset(TypeBuilder<DataAsset>& type) {
    type.Name("DataAsset").Abstract();
}
}  // namespace

// A scene's "lighting" block: fog and the like, kept by the render world per scene.
bool ReadLighting(const ContentValue* block, ReadContext& context, ContentLoader::SceneSettingsApply& apply) {
    // Without a block these defaults are kept and still handed to apply, so a scene that says
    // nothing about lighting gets the default settings explicitly.
    LightingSettings lighting;
    if (block) {
        // A block that is present but is a list or a number, for example, is an error and does not
        // fall back to the defaults.
        if (!block->IsObject())
            return context.Fail(fmt::format("expected an object of settings, got {}", block->KindName()));
        if (!detail::StructType<LightingSettings>().ReadFields(&lighting, *block, context)) return false;
        // Runs after all fields are read, so it can judge values together as well as singly. Each
        // failure returns before apply is assigned, leaving the caller's function as it was.
        if (const std::string problem = lighting.Problem(); !problem.empty()) return context.Fail(problem);
    }
    // The settings are captured by value because the function runs after this call has returned
    // and the local is gone; a reference would dangle. The scene is passed in only at that point.
    apply = [lighting](Scene& scene) { RenderWorld::SetLightingSettings(&scene, lighting); };
    return true;
}

void RegisterEngineTypes() {
    // The string is the key of the block in the scene's content, and ReadLighting is the reader
    // used for it.
    ContentLoader::SetSceneSettingsReader("lighting", &ReadLighting);
    // These five pass their describe function explicitly. Component is registered ahead of
    // Transform and Behaviour, which name it as their base.
    TypeRegistry::Register<GameObject>(&DescribeGameObject);
    TypeRegistry::Register<Component>(&DescribeComponent);
    TypeRegistry::Register<Transform>(&DescribeTransform);
    TypeRegistry::Register<Behaviour>(&DescribeBehaviour);
    TypeRegistry::Register<DataAsset>(&DescribeDataAsset);
    // Registers its types in a function of its own; the 2-D bodies and colliders are listed
    // separately further down.
    RegisterPhysicsTypes();
    // Track splines and animation.
    TypeRegistry::Register<TrackSpline>();
    TypeRegistry::Register<AnimationClip>();
    TypeRegistry::Register<AnimatorController>();
    TypeRegistry::Register<Animator>();
    // Rendering: components, material assets, and the mesh and image files Resources reads.
    TypeRegistry::Register<Material>();
    TypeRegistry::Register<MeshFilter>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<SkinnedMeshRenderer>();
    TypeRegistry::Register<Light>();
    TypeRegistry::Register<Camera>();
    // Effects renderers and the track surface.
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<LineRenderer>();
    TypeRegistry::Register<TrackRibbon>();
    TypeRegistry::Register<DebugGizmos>();
    TypeRegistry::Register<Sprite>();
    TypeRegistry::Register<SpriteRenderer>();
    // Virtual cameras
    TypeRegistry::Register<VirtualCamera>();
    TypeRegistry::Register<MultiChannelPerlin>();
    TypeRegistry::Register<CameraBrain>();
    // Sound files: "Audio/Click" finds Audio/Click.wav or Audio/Click.ogg.
    for (const char* ending : {".wav", ".ogg"})
        Resources::RegisterLoader(ending, [](const std::filesystem::path& file, const std::string& display) {
            // Resources wants an owning pointer to Object, so the clip is released from its own
            // pointer and wrapped again at once; ownership passes on without a copy, and a null
            // result stays null. The lambda captures nothing and is not told which ending matched,
            // so both formats go through the same LoadFile call.
            return std::unique_ptr<Object>(AudioClip::LoadFile(file, display).release());
        });
    // Mesh and image files register their loaders inside their own classes, so a new file ending
    // for either belongs there and not in the sound loop above.
    MeshFile::RegisterLoader();
    Texture2D::RegisterLoader();
    // 2-D physics
    TypeRegistry::Register<Rigidbody2D>();
    TypeRegistry::Register<Collider2D>();
    TypeRegistry::Register<BoxCollider2D>();
    TypeRegistry::Register<CircleCollider2D>();
    // Audio
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
    TypeRegistry::Register<AudioMixer>();
    // User interface: layout, graphics, effects.
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<CanvasScaler>();
    TypeRegistry::Register<CanvasGroup>();
    TypeRegistry::Register<RectMask2D>();
    TypeRegistry::Register<LayoutGroup>();
    TypeRegistry::Register<HorizontalOrVerticalLayoutGroup>();
    TypeRegistry::Register<VerticalLayoutGroup>();
    TypeRegistry::Register<HorizontalLayoutGroup>();
    TypeRegistry::Register<GridLayoutGroup>();
    TypeRegistry::Register<ContentSizeFitter>();
    TypeRegistry::Register<SafeArea>();
    TypeRegistry::Register<Graphic>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<Outline>();
    // User interface: controls and pointer events.
    TypeRegistry::Register<EventSystem>();
    TypeRegistry::Register<Selectable>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Scrollbar>();
    TypeRegistry::Register<ScrollRect>();
    // A new engine type needs a line in this function along with its include above; compiling its
    // class alone does not add it to the registry.
    TypeRegistry::Register<InputField>();
}

}  // namespace engine
