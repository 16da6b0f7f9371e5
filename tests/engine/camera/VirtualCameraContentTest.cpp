// Virtual cameras, their noise stage and the brain authored in a scene file.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../render/RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;

// Each test works in its own data folder under the system's temporary directory. The process id in
// the name keeps test programs running at the same time out of each other's files.
class VirtualCameraContentTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_root = fs::temp_directory_path() / ("tessel-vcam-content-" + std::to_string(::getpid()));
        // A run that was killed never reached TearDown, and process ids are used again, so an old
        // folder may still hold scenes.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Scenes");
        engine::Application::SetDataPath(m_root);
        engine::ContentLoader::InstallSceneLoader();
    }
    void TearDown() override {
        RenderTest::TearDown();
        engine::Resources::UnloadAll();
        // The scene loader is static state: left installed, it would carry over to later tests in
        // the same process, after this folder is gone.
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
        fs::remove_all(m_root);
    }
    // Both field arguments are pasted into the JSON as they are, so each must be a whole object,
    // "{}" for no fields. References to the runner use id 2. The noise gains are 0, so the noise
    // stage is present without shaking the camera off an exactly comparable position.
    void WriteScene(const std::string& name, const std::string& vcamFields, const std::string& brainFields) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before a test loads it.
        std::ofstream(m_root / "Scenes" / (name + ".scene.json")) << R"({"objects": [
      {"id": 1, "name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "CameraBrain", "fields": )"
                                                                  << brainFields << R"(}]},
      {"id": 2, "name": "Runner", "transform": {"position": [3, 0, 0]}},
      {"id": 3, "name": "VC Player", "components": [{"type": "VirtualCamera", "fields": )"
                                                                  << vcamFields << R"(},
         {"type": "MultiChannelPerlin", "fields": {"m_AmplitudeGain": 0, "m_FrequencyGain": 0,
          "m_PositionAmplitude": [0.1, 0.1, 0], "m_RotationAmplitude": [2, 2, 0], "m_Frequency": 3}}]}
    ]})";
    }
    fs::path m_root;
};

TEST_F(VirtualCameraContentTest, AuthoredCamerasComeUpAndFilm) {
    WriteScene("Rig",
               R"({"m_Priority": 12, "m_Follow": {"ref": 2, "component": "Transform"},
                   "m_LookAt": {"ref": 2, "component": "Transform"}, "m_FollowOffset": [0, 4, -8],
                   "m_Damping": [0.5, 0.5, 0.5], "m_RotationDamping": 0, "m_FieldOfView": 50,
                   "m_BindingMode": "LockToTargetWithWorldUp", "m_YawDamping": 0.3})",
               R"({"m_DefaultBlend": {"m_Style": "Linear", "m_Time": 0.75}, "m_IgnoreTimeScale": true})");
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Rig"));
    EXPECT_TRUE(log.errors.empty());
    ASSERT_EQ(engine::VirtualCamera::allLive().size(), 1u);
    engine::VirtualCamera* v = engine::VirtualCamera::allLive()[0];
    EXPECT_EQ(v->priority(), 12);
    ASSERT_NE(v->follow(), nullptr);
    EXPECT_EQ(v->follow()->gameObject()->name, "Runner");
    // Both references name object 2's Transform, so they must resolve to the same pointer.
    EXPECT_EQ(v->lookAt(), v->follow());
    EXPECT_EQ(v->damping(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(v->bindingMode(), engine::VirtualCamera::BindingMode::LockToTargetWithWorldUp);
    EXPECT_EQ(v->yawDamping(), 0.3f);
    ASSERT_NE(v->noise(), nullptr);
    EXPECT_EQ(v->noise()->frequency(), 3);
    ASSERT_EQ(engine::CameraBrain::allLive().size(), 1u);
    engine::CameraBrain* brain = engine::CameraBrain::allLive()[0];
    EXPECT_EQ(brain->defaultBlend().m_Style, engine::CameraBlendDefinition::Style::Linear);
    EXPECT_EQ(brain->defaultBlend().m_Time, 0.75f);
    EXPECT_TRUE(brain->ignoreTimeScale());
    // Loading only sets the fields; a frame has to run before the brain picks a camera and moves
    // the main one.
    Frame();
    EXPECT_EQ(brain->activeVirtualCamera(), v);
    // Runner (3, 0, 0) plus offset (0, 4, -8). The runner is not rotated, so binding to its
    // heading leaves the offset as written, and the 0.5 damping does not delay the first step.
    EXPECT_EQ(engine::Camera::main()->transform()->position(), Vector3(3, 4, -8));
    EXPECT_EQ(engine::Camera::main()->fieldOfView(), 50);
}

TEST_F(VirtualCameraContentTest, BadValuesAreLoadErrorsNamingFileObjectAndField) {
    struct Case {
        const char* vcam;
        const char* brain;
        const char* object;
        const char* field;
    };
    // One side of each row stays "{}", so the error can only come from the other. The field of
    // view is refused at both 0 and 180, and one negative damping component is enough.
    const Case cases[] = {
        {R"({"m_FieldOfView": 0})", "{}", "VC Player", "m_FieldOfView"},
        {R"({"m_FieldOfView": 180})", "{}", "VC Player", "m_FieldOfView"},
        {R"({"m_Damping": [1, -1, 1]})", "{}", "VC Player", "m_Damping"},
        {R"({"m_RotationDamping": -0.5})", "{}", "VC Player", "m_RotationDamping"},
        {R"({"m_Priority": "high"})", "{}", "VC Player", "m_Priority"},
        {R"({"m_BindingMode": "Sideways"})", "{}", "VC Player", "m_BindingMode"},
        {R"({"m_YawDamping": -1})", "{}", "VC Player", "m_YawDamping"},
        {"{}", R"({"m_DefaultBlend": {"m_Time": -1}})", "Main Camera", "m_Time"},
        {"{}", R"({"m_DefaultBlend": {"m_Style": "Wobble"}})", "Main Camera", "m_Style"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Bad0 to Bad8: with a file name of its own for each row, the name found in the error
        // proves which scene it is about.
        const std::string name = "Bad" + std::to_string(n++);
        WriteScene(name, c.vcam, c.brain);
        ErrorLog log;
        EXPECT_FALSE(engine::SceneManager::LoadScene(name)) << c.vcam << c.brain;
        ASSERT_FALSE(log.errors.empty()) << c.vcam << c.brain;
        const std::string& e = log.errors[0];
        for (const std::string& part : {name + ".scene.json", std::string(c.object), std::string(c.field)})
            EXPECT_NE(e.find(part), std::string::npos) << part << " not in: " << e;
    }
    // A refused scene leaves no camera behind, even in the last two rows, where the virtual camera
    // was fine and the brain was wrong.
    EXPECT_TRUE(engine::VirtualCamera::allLive().empty());
}

}  // namespace
}  // namespace enginetest
