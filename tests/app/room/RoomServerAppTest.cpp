/*
 * Checks which template names NetworkedTemplates gathers from a content folder, first on a small
 * fixture and then on the park's own content. The last test passes the gathered names through
 * AcceptTemplates into a server's options and sends it creates, from ordinary clients and from raw
 * peers.
 */
#include "app/room/RoomServerApp.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/net/NetTestSupport.h"

namespace room {
namespace {

using namespace engine;
using namespace engine::net;
using Names = std::set<std::string, std::less<>>;

const std::filesystem::path kContent = std::filesystem::path(VRPARK_SOURCE_DIR) / "content";
const std::filesystem::path kFixture = std::filesystem::path(VRPARK_SOURCE_DIR) / "tests/fixtures/room";

TEST(NetworkedTemplates, AreTheNamesTheContentCreatesOverTheRoomThatExist) {
    LogCapture log;
    EXPECT_EQ(NetworkedTemplates(kFixture), (Names{"Balloon", "Knight", "QAV"}))
        << "a template placed in a scene or named by another field is not networked";
    EXPECT_EQ(log.Count("networked template \"Ghost\", which is not in templates/", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("scenes/Broken.json: not valid JSON", LogLevel::Error), 1) << "the other files are read on";
}

TEST(NetworkedTemplates, OfTheParkAreItsPlayerAndBalloonAndNoCorner) {
    Names allowed = NetworkedTemplates(kContent);
    EXPECT_EQ(allowed, (Names{"Balloon", "QAV"}));
    for (const std::string& name : TemplateNames(kContent)) {
        SCOPED_TRACE(name);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("Park_", 0) == 0) EXPECT_EQ(allowed.count(name), 0u);
    }
}

// A member that asks the server for a park corner (an exit gate, portals, web pads) is dropped;
// what the app itself creates goes through.
TEST(NetworkedTemplates, TheServerOnTheParkRefusesACornerAndTakesThePlayer) {
    LogCapture log;
    RoomServerOptions o;
    o.acceptTemplate = AcceptTemplates(NetworkedTemplates(kContent));
    test::EnetHarness h(o);
    ASSERT_TRUE(h.Started());
    test::Peer& a = h.Join("Anna");
    test::Peer& b = h.Join("Bert");
    NetId player = b.client->CreateObject("QAV", {}, {});
    NetId balloon = b.client->CreateObject("Balloon", {}, {});
    // Bert creates and Anna must see both objects, which shows that the server passed them on.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.Created(player) && a.rec.Created(balloon); }));

    const char* corners[] = {"Park_Sensors", "Park_Toggles", "Park_Waypoints"};
    for (const char* corner : corners) {
        SCOPED_TRACE(corner);
        // A raw peer sends requests the test encodes itself. Each corner needs a new one, because
        // the server drops the peer that asked.
        test::RawPeer raw;
        ASSERT_TRUE(raw.Connect(h.Server().Port(), h));
        raw.Send(EncodeRequest(JoinRequest{"Park", "raw"}));
        ASSERT_TRUE(h.PumpUntil([&] {
            // Serviced inside the condition, so that the peer's incoming messages are read while
            // the harness pumps.
            raw.Service();
            return test::JoinedSelf(raw.received) != kNoPlayer;
        }));
        PlayerId self = test::JoinedSelf(raw.received);
        // The id is built from the peer's own player id, which leaves the template name as the
        // reason for refusal, as the log check confirms.
        raw.Send(EncodeRequest(CreateRequest{MakeNetId(self, 1), corner, {}, {}, 0}));
        ASSERT_TRUE(raw.WaitDropped(h));
        EXPECT_EQ(log.Count(std::string("unknown template \"") + corner + "\"", LogLevel::Error), 1);
    }
    // The two are Bert's player and balloon.
    EXPECT_EQ(a.rec.created.size(), 2u) << "no corner reached the others";
    EXPECT_EQ(a.client->State(), ClientState::Joined);
}

}  // namespace
}  // namespace room
