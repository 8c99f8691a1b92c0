// The park's sensor corner as shipped (content/templates/Park_Sensors.json), in a fixture scene
// with a fixed camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "player/sensors/ClickComponents.h"
#include "player/sensors/JEPSensors.h"
#include "tests/player/sensors/SensorTestSupport.h"

using namespace engine;
using namespace park;
using namespace sensortest;

namespace {

// Content::Open and Close are static calls on shared state, so each test opens the park fixture
// for itself and closes it again for the next.
class ParkCorner : public ::testing::Test {
protected:
    void SetUp() override { Content::Open(FixtureDir() + "/park"); }
    void TearDown() override { Content::Close(); }
};

TEST_F(ParkCorner, LoadsAndWiresWithoutAnyError) {
    LogCapture log;
    World w;
    // The FindObjectsOfType loops below pass when they find nothing, so a scene that failed to
    // load has to stop the test here.
    ASSERT_NE(w.Scenes().LoadNow("SensorsGarden"), nullptr);
    for (int i = 0; i < 10; ++i) w.Step();
    for (const LogLine& l : log.Lines())
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // The first loop looks at the level alone. This one reads the text at whatever level it was
    // logged, so a mere warning that says "unknown" fails the test too.
    for (const LogLine& l : log.Lines())
        EXPECT_EQ(l.text.find("unknown"), std::string::npos) << l.text;

    // Every click sensor has wired its clickable object.
    for (auto* s : FindObjectsOfType<JEPClickSensor>()) {
        // The sensor sits on a child, while the transmit component and the trigger collider are
        // expected on its parent, the object that gets clicked.
        Entity& clickable = s->transform().Parent()->entity();
        EXPECT_NE(clickable.GetComponent<JEPClickSensorTransmit>(), nullptr) << clickable.Path();
        EXPECT_TRUE(clickable.GetComponent<Collider>()->IsTrigger()) << clickable.Path();
    }
    for (auto* s : FindObjectsOfType<ClickSensorCS>())
        EXPECT_NE(s->transform().Parent()->entity().GetComponent<ClickSensorTransmitCS>(), nullptr);
    for (auto* s : FindObjectsOfType<ClickSensor>())
        EXPECT_NE(s->transform().Parent()->entity().GetComponent<ClickSensorTransmit>(), nullptr);
    // A proximity sensor needs a trigger to sense anything.
    for (auto* s : FindObjectsOfType<JEPProximitySensor>())
        EXPECT_TRUE(s->GetComponent<Collider>() && s->GetComponent<Collider>()->IsTrigger()) << s->entity().Path();
    // The volumes stay out of the pointer's way.
    for (auto* c : FindObjectsOfType<BoxCollider>()) {
        Entity& e = c->entity();
        // A transmit component of one of the three sets marks a clickable object. Its box is
        // exempt from the layer check below, as are boxes that are no triggers.
        const bool clickable = e.GetComponent<JEPClickSensorTransmit>() || e.GetComponent<ClickSensorTransmitCS>() ||
                               e.GetComponent<ClickSensorTransmit>();
        if (c->IsTrigger() && !clickable) {
            EXPECT_EQ(e.Layer(), 2) << e.Path();
        }
    }
}

}  // namespace
