/*
 * Puts settings components into small JSON scenes and compares the global render settings, or the
 * camera's distance for a layer, with literal expected values. One parameterised suite starts with
 * an inactive object, checks that nothing has been applied yet, then activates it and checks
 * again. A second suite places a component beside a Camera and reads the camera after one step.
 * Two plain tests compare the distance tables with each other and cover an object that has no
 * Camera.
 */
#include <functional>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Application.h"
#include "player/settings/QualityPresets.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// The type string goes into the scene JSON and also becomes the test's name, so it has to be
// unique and made of letters, digits and underscores. The check reads the globals each time it is
// called, which lets one lambda serve both before and after activation.
struct PresetCase {
    const char* type;
    std::function<bool()> applied;
};
class FixedSettings : public ::testing::TestWithParam<PresetCase> {
protected:
    // The globals outlive a test, so each case starts from values that no case expects: -1 against
    // 60 for the frame rate, 7 against 0 or 2 for the lights.
    void SetUp() override {
        Application::targetFrameRate = -1;
        QualitySettings::pixelLightCount = 7;
    }
};

bool ScreenIs(int w, int h) { return Screen::Width() == w && Screen::Height() == h && Screen::FullScreen(); }

}  // namespace

TEST_P(FixedSettings, ApplyAtStart) {
    const PresetCase& c = GetParam();
    Stage s(R"({"objects":[{"name":"Setup","active":false,"components":[{"type":")" + std::string(c.type) + R"("}]}]})");
    // ScreenIs also demands full screen, so a window of 800 by 600 fails it for each size in the
    // list.
    s.In().SetResolution(800, 600, false);
    s.Step();
    EXPECT_FALSE(c.applied()) << "nothing before the object is active";
    s.Get("Setup").SetActive(true);
    s.Step();
    EXPECT_TRUE(c.applied());
}

INSTANTIATE_TEST_SUITE_P(
    QualityPresets, FixedSettings,
    ::testing::Values(PresetCase{"FrameRate", [] { return Application::targetFrameRate == 60; }},
                      PresetCase{"resolution1080", [] { return ScreenIs(1920, 1080); }},
                      PresetCase{"resolution720", [] { return ScreenIs(1280, 720); }},
                      PresetCase{"resolution800", [] { return ScreenIs(1280, 800); }},
                      PresetCase{"resolution900", [] { return ScreenIs(1440, 900); }},
                      PresetCase{"resolution900_2", [] { return ScreenIs(1440, 810); }},
                      PresetCase{"pixel_light0", [] { return QualitySettings::pixelLightCount == 0; }},
                      PresetCase{"pixel_light1", [] { return QualitySettings::pixelLightCount == 2; }}),
    [](const ::testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.type); });

struct CullCase {
    const char* type;
    int layer;
    float distance;
};
class CullingTablesOnTheCamera : public ::testing::TestWithParam<CullCase> {};

TEST_P(CullingTablesOnTheCamera, GiveEachLayerItsDistance) {
    const CullCase& c = GetParam();
    Stage s(R"({"objects":[{"name":"Eye","components":[{"type":"Camera"},{"type":")" + std::string(c.type) + R"("}]}]})");
    auto& cam = s.Part<Camera>("Eye");
    s.Step();
    // A shorter table would make the indexing below read out of range, so this has to stop the
    // test.
    ASSERT_EQ(cam.layerCullDistances.size(), 32u);
    EXPECT_EQ(cam.layerCullDistances[0], 0) << "layer 0 always uses the far clip";
    EXPECT_EQ(cam.layerCullDistances[size_t(c.layer)], c.distance);
}

// Layers where the four tables differ, and two where they agree.
INSTANTIATE_TEST_SUITE_P(
    QualityPresets, CullingTablesOnTheCamera,
    ::testing::Values(CullCase{"Culling_Distance_Layer", 10, 15}, CullCase{"Culling_Distance_Layer_funambule", 10, 100},
                      CullCase{"Culling_Distance_Layer_roller", 10, 15}, CullCase{"Culling_Distance_Layer_tyrolienne", 10, 100},
                      CullCase{"Culling_Distance_Layer", 13, 100}, CullCase{"Culling_Distance_Layer_roller", 13, 80},
                      CullCase{"Culling_Distance_Layer_funambule", 13, 150}, CullCase{"Culling_Distance_Layer", 19, 100},
                      CullCase{"Culling_Distance_Layer_roller", 19, 0}, CullCase{"Culling_Distance_Layer", 12, 200},
                      CullCase{"Culling_Distance_Layer_roller", 12, 250}, CullCase{"Culling_Distance_Layer_tyrolienne", 12, 150},
                      CullCase{"Culling_Distance_Layer_roller", 30, 32}, CullCase{"Culling_Distance_Layer_funambule", 31, 20}));

// Compares whole tables, where the camera suite samples single layers.
TEST(QualityPresets, ZipLineAndTightropeTablesAreTheSame) {
    EXPECT_EQ(CullingTables::kTyrolienne, CullingTables::kFunambule);
    EXPECT_NE(CullingTables::kRoller, CullingTables::kFunambule);
    EXPECT_NE(CullingTables::kDefault, CullingTables::kRoller);
}

TEST(QualityPresets, CullingTableWithoutACameraIsAMissingReference) {
    // The log capture is declared before the stage so that it is already listening while the scene
    // is built.
    LogCapture log;
    Stage s(R"({"objects":[{"name":"Empty","components":[{"type":"Culling_Distance_Layer_roller"}]}]})");
    s.Step();
    EXPECT_EQ(log.Count("MissingReferenceException", LogLevel::Error), 1);
}
