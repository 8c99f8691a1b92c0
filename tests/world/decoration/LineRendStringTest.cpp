/*
 * Tests a bowstring drawn as two LineRenderer halves that meet at a nock. A small bow scene is
 * loaded and stepped, then the bow and arrow are moved and stepped again. The first point of each
 * half must be at its own object and the second at the nock, which moves to the arrow's end when
 * followArrow is set.
 */
#include "world/decoration/LineRendString.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {
// The halves hang from (0, 1, 0) and (0, -1, 0); the nock rests at (0, 0, -0.2); the arrow's end is at (0, 0.1, 0.5).
std::string StringScene(bool follow) {
    // Literal braces are doubled because fmt reads single ones as a placeholder; the one real
    // placeholder is the value of followArrow. ArrowEnd is outside Bow, so moving the bow does not
    // carry it along.
    return fmt::format(R"({{"objects":[
      {{"name":"Bow","components":[{{"type":"LineRendString","str1":{{"ref":1}},"str2":{{"ref":2}},
        "refT":{{"ref":3}},"arrowEndT":{{"ref":4}},"followArrow":{}}}],
       "children":[
        {{"id":1,"name":"Top","position":[0,1,0],"components":[{{"type":"LineRenderer","positions":[[0,0,0],[0,0,0]]}}]}},
        {{"id":2,"name":"Bottom","position":[0,-1,0],"components":[{{"type":"LineRenderer","positions":[[0,0,0],[0,0,0]]}}]}},
        {{"id":3,"name":"Nock","position":[0,0,-0.2]}}]}},
      {{"id":4,"name":"ArrowEnd","position":[0,0.1,0.5]}}]}})",
                       follow ? "true" : "false");
}
}  // namespace

TEST(LineRendString, EachStepDrawsBothHalvesToTheNockWhichFollowsTheArrowWhenAsked) {
    struct Case {
        bool follow;
        Vector3 nock;
    } cases[] = {{true, {0, 0.1f, 0.5f}}, {false, {0, 0, -0.2f}}};
    for (const Case& c : cases) {
        World w;
        LogCapture log;
        w.SetClock(ClockMode::Virtual, 0.02f);
        w.Scenes().LoadJsonNow(StringScene(c.follow), "T");
        auto* top = Find("Bow/Top")->GetComponent<LineRenderer>();
        auto* bottom = Find("Bow/Bottom")->GetComponent<LineRenderer>();
        w.Step();
        EXPECT_EQ(top->GetPosition(0), Vector3(0, 1, 0));
        EXPECT_EQ(bottom->GetPosition(0), Vector3(0, -1, 0));
        // Both points start as zeros in the scene, so these values must have been written during
        // the step.
        EXPECT_EQ(top->GetPosition(1), c.nock) << c.follow;
        EXPECT_EQ(bottom->GetPosition(1), c.nock) << c.follow;
        // When following, the nock object itself is moved, not just the ends of the lines.
        EXPECT_EQ(Find("Bow/Nock")->transform().Position(), c.nock);

        // Moved between steps, the string is redrawn at the next one.
        Find("Bow")->transform().SetPosition({1, 0, 0});
        Find("ArrowEnd")->transform().SetPosition({1, 0, 1});
        w.Step();
        EXPECT_EQ(top->GetPosition(0), Vector3(1, 1, 0));
        // Without following, the nock is carried by its parent: its rest place (0, 0, -0.2) shifts
        // by the bow's 1 in x.
        EXPECT_EQ(top->GetPosition(1), c.follow ? Vector3(1, 0, 1) : Vector3(1, 0, -0.2f));
        EXPECT_EQ(log.Errors(), 0);
    }
}
