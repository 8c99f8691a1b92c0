/*
 * Tests the room rules directly on RoomServerCore, with plain numbers as connections and no
 * transport or waiting. A request goes in through Handle or a method such as Join or Move, the
 * verdict comes back as a RequestResult, and outgoing events land in a RecordingSink, which the
 * tests search by connection and event type. The fixture fills a room and then empties the sink,
 * so a test sees just the events it causes itself. Tests that need other limits build their own
 * core and sink.
 */
#include "engine/net/RoomServerCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace engine::net {
namespace {

// One event for one recipient. An event sent to two connections becomes two deliveries, each with
// its own copy.
struct Delivery {
    ConnectionId to;
    RoomEvent event;
};

struct RecordingSink : RoomSink {
    std::vector<Delivery> sent;
    void Send(std::span<const ConnectionId> to, const RoomEvent& e) override {
        for (ConnectionId c : to) sent.push_back({c, e});
    }
    // Picks the events of one type sent to one connection, in sending order. An empty result means
    // that the connection got none of that type.
    template <class T> std::vector<T> To(ConnectionId c) const {
        std::vector<T> v;
        for (const Delivery& d : sent)
            if (d.to == c)
                if (auto* t = std::get_if<T>(&d.event)) v.push_back(*t);
        return v;
    }
};

// Three players in "Park": A (connection 1, the master), B (2) and C (3); A and B own an object.
class RoomServerCoreTest : public ::testing::Test {
public:
    // Only the templates "Ball" and "QAV" are accepted here, which is what lets "Dragon" and
    // "../Ball" fail below.
    explicit RoomServerCoreTest(RoomLimits limits = {}) : core_(sink_, limits, AcceptTemplates({"Ball", "QAV"})) {}
    void SetUp() override {
        // Joining in the order 1, 2, 3 makes connection 1 the master and gives the names "P1" to
        // "P3".
        for (ConnectionId c : {1, 2, 3}) ASSERT_TRUE(core_.Join(c, {"Park", "P" + std::to_string(c)}).ok());
        a_ = core_.SeatOf(1)->player;
        b_ = core_.SeatOf(2)->player;
        c_ = core_.SeatOf(3)->player;
        // An object id is made by the requester from its player id and a serial number. Serial 1
        // is taken here, so the cases below use other serials when they want a free id.
        aObj_ = MakeNetId(a_, 1);
        bObj_ = MakeNetId(b_, 1);
        ASSERT_TRUE(core_.Create(1, {aObj_, "Ball", {}, {}, 0}).ok());
        ASSERT_TRUE(core_.Create(2, {bObj_, "QAV", {}, {}, 0}).ok());
        // Drops the events of the joins and creations above, so tests can expect an empty sink at
        // their start.
        sink_.sent.clear();
    }
    // The room still serves: a fresh create by A reaches B and C.
    void ExpectRoomServes() {
        sink_.sent.clear();
        // Serials from 100 up stay clear of those used in the tests, and the counter gives each
        // probe a fresh id: 100, 101 and so on. The probe objects stay in the room.
        NetId id = MakeNetId(a_, 100 + probes_++);
        ASSERT_TRUE(core_.Create(1, {id, "Ball", {}, {}, 0}).ok());
        EXPECT_EQ(sink_.To<ObjectCreatedEvent>(2).size(), 1u);
        EXPECT_EQ(sink_.To<ObjectCreatedEvent>(3).size(), 1u);
    }

    // Declared before core_ because members are built in this order and core_ receives the sink in
    // its constructor.
    RecordingSink sink_;
    RoomServerCore core_;
    // Public, like the rest of the fixture, because the request builders in ViolationCase get the
    // fixture by reference and read these ids.
    PlayerId a_{}, b_{}, c_{};
    NetId aObj_{}, bObj_{};
    int probes_ = 0;
};

TEST_F(RoomServerCoreTest, PlayersGetIncreasingIdsAndTheFirstIsMaster) {
    EXPECT_EQ(core_.MasterOf("Park"), a_);
    EXPECT_LT(a_, b_);
    EXPECT_LT(b_, c_);
    auto players = core_.PlayersIn("Park");
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[2].name, "P3");
    // A rejoining player gets a new id, so stale messages about the old one never hit it.
    core_.Leave(2);
    ASSERT_TRUE(core_.Join(2, {"Park", "again"}).ok());
    // The same connection comes back with a higher id than the last joiner's, so a player id
    // belongs to one stay in the room and not to a connection.
    EXPECT_GT(core_.SeatOf(2)->player, c_);
}

// The request is built by a function because it depends on ids that exist only after SetUp. The
// reason is a part of the expected text, not all of it.
struct ViolationCase {
    const char* name;
    ConnectionId from;
    std::function<RoomRequest(RoomServerCoreTest&)> request;
    const char* reason;
};

TEST_F(RoomServerCoreTest, EachIsRefusedWithAReasonChangesNothingAndTheRoomServesOn) {
    auto S = [](size_t n, char c = 'x') { return std::string(n, c); };
    const ViolationCase cases[] = {
        {"unknown template", 1, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 2), "Dragon", {}, {}, 0}; },
         "unknown template \"Dragon\""},
        {"path as template", 1, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 2), "../Ball", {}, {}, 0}; },
         "unknown template"},
        {"long template", 1, [&](auto& t) { return CreateRequest{MakeNetId(t.a_, 2), S(65), {}, {}, 0}; },
         "template name of 65 bytes is longer than 64"},
        {"control in template", 1, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 2), "Ba\nll", {}, {}, 0}; },
         "control characters"},
        {"id of another player", 3, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 7), "Ball", {}, {}, 0}; },
         "outside the range"},
        {"serial zero", 1, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 0), "Ball", {}, {}, 0}; },
         "outside the range"},
        {"id in use", 1, [](auto& t) { return CreateRequest{t.aObj_, "Ball", {}, {}, 0}; }, "already in use"},
        {"nan create", 1, [](auto& t) { return CreateRequest{MakeNetId(t.a_, 2), "Ball", {NAN, 0, 0}, {}, 0}; },
         "not finite"},
        {"destroy by non-owner non-master", 3, [](auto& t) { return DestroyRequest{t.bObj_}; },
         "neither owner nor master"},
        {"move by non-owner non-master", 3, [](auto& t) { return MoveRequest{t.aObj_, {1, 1, 1}, {}}; },
         "neither owner nor master"},
        {"part beyond the limit", 1, [](auto& t) { return MoveRequest{t.aObj_, {}, {}, 17}; },
         "part 17 is beyond the 16 parts"},
        {"part to infinity", 1, [](auto& t) { return MoveRequest{t.aObj_, {0, NAN, 0}, {}, 1}; }, "not finite"},
        {"move to infinity", 1, [](auto& t) { return MoveRequest{t.aObj_, {INFINITY, 0, 0}, {}}; }, "not finite"},
        {"long op", 2, [&](auto&) { return RpcRequest{kNoObject, S(65), {}, RpcTarget::All}; },
         "operation name of 65 bytes"},
        {"empty op", 2, [](auto&) { return RpcRequest{kNoObject, "", {}, RpcTarget::All}; }, "empty operation name"},
        {"long string arg", 2, [&](auto&) { return RpcRequest{kNoObject, "Say", S(1025), RpcTarget::All}; },
         "string argument of 1025 bytes is longer than 1024"},
        {"rpc on another's object", 3, [](auto& t) { return RpcRequest{t.aObj_, "Quit", {}, RpcTarget::All}; },
         "is not the owner"},
        {"rpc by the master on another's object", 1,
         [](auto& t) { return RpcRequest{t.bObj_, "Quit", {}, RpcTarget::Others}; }, "is not the owner"},
        {"second join", 2, [](auto&) { return JoinRequest{"Other", "B"}; }, "already in room \"Park\""},
    };
    for (const ViolationCase& k : cases) {
        SCOPED_TRACE(k.name);
        sink_.sent.clear();
        // Taken anew for each case, since ExpectRoomServes adds an object per round: 2 objects
        // before the first case, 3 before the second.
        auto before = core_.ObjectsIn("Park");
        RequestResult r = core_.Handle(k.from, k.request(*this));
        // Handle reports a violation but leaves the player seated. The check for 3 players below
        // holds this for each case.
        EXPECT_EQ(r.kind, RequestResult::Kind::Violation);
        EXPECT_NE(r.reason.find(k.reason), std::string::npos) << r.reason;
        EXPECT_TRUE(sink_.sent.empty()) << "a refused request reaches nobody";
        auto after = core_.ObjectsIn("Park");
        ASSERT_EQ(after.size(), before.size());
        // The refused moves would show here: the one by C would set x to 1, and the one to
        // infinity would set x to INFINITY.
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].position.x, before[i].position.x);
        EXPECT_EQ(core_.PlayersIn("Park").size(), 3u);
        ExpectRoomServes();
    }
}

TEST_F(RoomServerCoreTest, LimitsAtTheirEdgeAreAccepted) {
    // 64 and 1024 bytes are the largest accepted sizes. One byte more is refused in the violation
    // cases above.
    EXPECT_TRUE(core_.Rpc(2, {kNoObject, std::string(64, 'o'), std::string(1024, 's'), RpcTarget::All}).ok());
    EXPECT_TRUE(core_.Join(9, {std::string(64, 'r'), std::string(64, 'n')}).ok());
    EXPECT_TRUE(core_.Join(10, {"Park", ""}).ok()) << "a player may have no name";
}

TEST_F(RoomServerCoreTest, RequestsBeforeJoiningAreViolations) {
    // One request of each kind except a join, sent from a connection that has no seat. The object
    // id is real, so the missing seat is what gets them refused.
    const RoomRequest requests[] = {CreateRequest{MakeNetId(1, 1), "Ball", {}, {}, 0}, DestroyRequest{aObj_},
                                    MoveRequest{aObj_, {}, {}}, RpcRequest{kNoObject, "Go", {}, RpcTarget::All}};
    for (const RoomRequest& r : requests) {
        RequestResult result = core_.Handle(99, r);
        EXPECT_EQ(result.kind, RequestResult::Kind::Violation) << r.index();
        EXPECT_NE(result.reason.find("before joining"), std::string::npos) << result.reason;
    }
    // The refused connection leaves no entry behind: the three from SetUp are still the ones
    // counted.
    EXPECT_EQ(core_.ConnectionCount(), 3u);
}

TEST_F(RoomServerCoreTest, BadJoinsAreViolations) {
    struct Case {
        JoinRequest join;
        const char* reason;
    };
    // In the last row the escape ends at \x1b, since '[' is not a hex digit. That one control
    // character is enough to refuse the name.
    const Case cases[] = {
        {{"", "x"}, "empty room name"},
        {{std::string(65, 'r'), "x"}, "room name of 65 bytes"},
        {{"Park", std::string(65, 'n')}, "player name of 65 bytes"},
        {{"Park", "evil\x1b[2J"}, "control characters"},
    };
    for (const Case& k : cases) {
        // Connection 50 can be used for each row because a refused join leaves it without a seat,
        // as checked after the loop.
        RequestResult r = core_.Join(50, k.join);
        EXPECT_EQ(r.kind, RequestResult::Kind::Violation) << k.reason;
        EXPECT_NE(r.reason.find(k.reason), std::string::npos) << r.reason;
    }
    EXPECT_FALSE(core_.SeatOf(50));
    // Still just "Park": the refused joins did not create a room.
    EXPECT_EQ(core_.RoomCount(), 1u);
}

TEST_F(RoomServerCoreTest, StaleRequestsAboutVanishedObjectsAreQuietlyDropped) {
    // The master removes B's object while B, not knowing yet, still moves it and calls it.
    ASSERT_TRUE(core_.Destroy(1, {bObj_}).ok());
    sink_.sent.clear();
    // An unknown object id is answered with ok and no event. That differs from touching an
    // existing object without the right to, which is a violation.
    EXPECT_TRUE(core_.Move(2, {bObj_, {1, 0, 0}, {}}).ok());
    EXPECT_TRUE(core_.Destroy(2, {bObj_}).ok());
    EXPECT_TRUE(core_.Rpc(2, {bObj_, "Hit", {}, RpcTarget::All}).ok());
    EXPECT_TRUE(sink_.sent.empty());
}

TEST_F(RoomServerCoreTest, DestroyByMasterFreesTheOwnersObjectSlot) {
    RoomLimits limits;
    limits.maxObjectsPerPlayer = 2;
    RecordingSink sink;
    // Without the template argument this core accepts "T", which the fixture's core would not.
    RoomServerCore core(sink, limits);
    ASSERT_TRUE(core.Join(1, {"R", "master"}).ok());
    ASSERT_TRUE(core.Join(2, {"R", "other"}).ok());
    PlayerId p = core.SeatOf(2)->player;
    ASSERT_TRUE(core.Create(2, {MakeNetId(p, 1), "T", {}, {}, 0}).ok());
    ASSERT_TRUE(core.Create(2, {MakeNetId(p, 2), "T", {}, {}, 0}).ok());
    // With a limit of 2 the third creation fails. Its id is not used up by that, so the same id
    // works further down.
    RequestResult third = core.Create(2, {MakeNetId(p, 3), "T", {}, {}, 0});
    EXPECT_EQ(third.kind, RequestResult::Kind::Violation);
    EXPECT_NE(third.reason.find("already owns 2 objects"), std::string::npos) << third.reason;
    // The slot is given back to the object's owner, connection 2, although connection 1 did the
    // destroying.
    ASSERT_TRUE(core.Destroy(1, {MakeNetId(p, 1)}).ok());
    EXPECT_TRUE(core.Create(2, {MakeNetId(p, 3), "T", {}, {}, 0}).ok());
}

TEST(RoomServerCoreLimits, FullRoomAndTooManyRoomsRefuseTheJoinAndTellTheClient) {
    RoomLimits limits;
    limits.maxPlayersPerRoom = 2;
    limits.maxRooms = 2;
    RecordingSink sink;
    RoomServerCore core(sink, limits);
    ASSERT_TRUE(core.Join(1, {"A", "1"}).ok());
    ASSERT_TRUE(core.Join(2, {"A", "2"}).ok());
    ASSERT_TRUE(core.Join(3, {"B", "3"}).ok());

    // A full room is Refused, not a Violation: the request was well formed, and the client is told
    // through a JoinFailedEvent.
    RequestResult full = core.Join(4, {"A", "4"});
    EXPECT_EQ(full.kind, RequestResult::Kind::Refused);
    EXPECT_NE(full.reason.find("is full (2 players)"), std::string::npos) << full.reason;
    ASSERT_EQ(sink.To<JoinFailedEvent>(4).size(), 1u);

    // "A" and "B" fill the limit of 2 rooms, so joining "C" would need a third.
    RequestResult rooms = core.Join(5, {"C", "5"});
    EXPECT_EQ(rooms.kind, RequestResult::Kind::Refused);
    EXPECT_NE(rooms.reason.find("already holds 2 rooms"), std::string::npos) << rooms.reason;
    EXPECT_EQ(sink.To<JoinFailedEvent>(5).size(), 1u);
    EXPECT_FALSE(core.SeatOf(4));
    EXPECT_EQ(core.RoomCount(), 2u);

    // An emptied room is removed, making space for another.
    core.Leave(3);
    // Connection 3 was alone in "B", so its leaving takes the room count from 2 to 1. Connection 5
    // can then open "C", its earlier refusal having left nothing behind.
    EXPECT_EQ(core.RoomCount(), 1u);
    EXPECT_TRUE(core.Join(5, {"C", "5"}).ok());
}

TEST_F(RoomServerCoreTest, LeaveDestroysObjectsThenAnnouncesThenHandsOverMaster) {
    core_.Leave(1);
    // Reduces what one connection received to the event types in order, as variant indices, so the
    // whole sequence can be compared at once.
    auto kinds = [&](ConnectionId c) {
        std::vector<size_t> v;
        for (const Delivery& d : sink_.sent)
            if (d.to == c) v.push_back(d.event.index());
        return v;
    };
    // A owns one object, so one destroyed event is expected. It comes before the player leaves,
    // which lets a client clear the object while it still knows the owner.
    std::vector<size_t> expected = {RoomEvent(ObjectDestroyedEvent{}).index(), RoomEvent(PlayerLeftEvent{}).index(),
                                    RoomEvent(MasterChangedEvent{}).index()};
    EXPECT_EQ(kinds(2), expected);
    EXPECT_EQ(kinds(3), expected);
    EXPECT_EQ(sink_.To<MasterChangedEvent>(3)[0].master, b_);
    EXPECT_EQ(core_.MasterOf("Park"), b_);
    // B's object remains; only those of the leaver are removed.
    EXPECT_EQ(core_.ObjectsIn("Park").size(), 1u);
    // Leaving twice, or never having joined, is harmless.
    sink_.sent.clear();
    core_.Leave(1);
    core_.Leave(77);
    EXPECT_TRUE(sink_.sent.empty());
}

TEST_F(RoomServerCoreTest, TransformsGoToEveryoneButTheSenderAndUpdateTheSnapshot) {
    ASSERT_TRUE(core_.Move(2, {bObj_, {4, 5, 6}, {}}).ok());
    EXPECT_TRUE(sink_.To<TransformEvent>(2).empty());
    EXPECT_EQ(sink_.To<TransformEvent>(1).size(), 1u);
    EXPECT_EQ(sink_.To<TransformEvent>(3).size(), 1u);
    // A moving part travels in the same update, and the snapshot keeps the latest of each part.
    ASSERT_TRUE(core_.Move(2, {bObj_, {0, 0, 1}, {}, 1}).ok());
    // Replaces z 1 with z 3 for part 1. Both updates are still sent on, as the core passes on each
    // move while its snapshot keeps the latest.
    ASSERT_TRUE(core_.Move(2, {bObj_, {0, 0, 3}, {}, 1}).ok());
    // Part 16 is the highest allowed number; 17 is refused in the violation cases.
    ASSERT_TRUE(core_.Move(2, {bObj_, {0, 1.7f, 0}, {}, 16}).ok());
    auto toA = sink_.To<TransformEvent>(1);
    // One move of the whole object and three of its parts make four, so index 2 is the second move
    // of part 1.
    ASSERT_EQ(toA.size(), 4u);
    EXPECT_EQ(toA[2].part, 1);
    EXPECT_EQ(toA[2].position.z, 3);
    ASSERT_TRUE(core_.Join(4, {"Park", "late"}).ok());
    auto late = sink_.To<ObjectCreatedEvent>(4);
    ASSERT_EQ(late.size(), 2u);
    // Objects come in creation order, so index 1 is B's. Its y is still 5 from the first move,
    // because moving a part leaves the object's own pose alone.
    EXPECT_EQ(late[1].object.position.y, 5);
    // Two entries from three part moves: part 1 was moved twice but is stored once.
    ASSERT_EQ(late[1].object.parts.size(), 2u);
    EXPECT_EQ(late[1].object.parts[0].part, 1);
    EXPECT_EQ(late[1].object.parts[0].position.z, 3);
    EXPECT_EQ(late[1].object.parts[1].part, 16);
    EXPECT_TRUE(late[0].object.parts.empty());
    // The list in the join event includes the newcomer: three from SetUp plus the late one.
    EXPECT_EQ(sink_.To<JoinedEvent>(4)[0].players.size(), 4u);
}

}  // namespace
}  // namespace engine::net
