/*
 * Checks the wire format of room messages, both the exact bytes and how the decoders treat bad
 * input. One set of sample requests and one of sample events feed the round-trip, truncation and
 * fuzz tests, so a sample added there is covered by all of them. Messages are mostly compared by
 * encoding them again, which compares every field bit for bit. On refusal a decoder has to return
 * false and give a reason, and several tests also check that it hands out no messages.
 */
#include "engine/net/Protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>

namespace engine::net {
namespace {

using Bytes = std::vector<uint8_t>;

// Other tests pick entries by index, such as [2] for the CreateRequest, so new samples belong at
// the end. The list includes empty strings, a negative group, a move of a part besides the root,
// one RPC for each kind of argument, and a string with a zero byte inside, whose length of 8 is
// given explicitly.
std::vector<RoomRequest> SampleRequests() {
    return {
        JoinRequest{"Park", "QAV"},
        JoinRequest{"", ""},
        CreateRequest{MakeNetId(3, 9), "Balloon", {1.5f, -2, 3}, {0, 0.7071f, 0, 0.7071f}, -5},
        DestroyRequest{0xdeadbeef},
        MoveRequest{MakeNetId(1, 1), {1, 2, 3}, {0, 0, 0, 1}},
        MoveRequest{MakeNetId(1, 1), {0, 0, 3}, {0, 1, 0, 0}, 2},
        RpcRequest{kNoObject, "Fire", {}, RpcTarget::All},
        RpcRequest{7, "SetOn", true, RpcTarget::Others},
        RpcRequest{7, "Score", int32_t(-123456), RpcTarget::MasterClient},
        RpcRequest{7, "Speed", 2.25f, RpcTarget::All},
        RpcRequest{7, "Say", std::string("h\xc3\xa9llo\0x", 8), RpcTarget::All},
    };
}

// DecodedValuesMatchWhatWasEncoded expects the Joined event at index 0. The second snapshot
// carries parts and the first has none, so both forms are covered.
std::vector<RoomEvent> SampleEvents() {
    return {
        JoinedEvent{2, 1, "Park", {{1, "Anna"}, {2, "Bert"}}},
        JoinFailedEvent{"room is full"},
        PlayerJoinedEvent{{5, "Cleo"}},
        PlayerLeftEvent{5},
        MasterChangedEvent{2},
        ObjectCreatedEvent{NetObject{MakeNetId(2, 4), 2, "QAV", {0, 1, 0}, {0, 0, 0, 1}, 0}},
        ObjectCreatedEvent{NetObject{MakeNetId(2, 4), 2, "QAV", {0, 1, 0}, {0, 0, 0, 1}, 0,
                                     {{1, {0, 0, 3}, {0, 0, 0, 1}}, {2, {0, 1.7f, 3}, {0, 0.5f, 0, 0.8f}}}}},
        ObjectDestroyedEvent{MakeNetId(2, 4)},
        TransformEvent{MakeNetId(2, 4), {9, 8, 7}, {0.5f, 0.5f, 0.5f, 0.5f}},
        TransformEvent{MakeNetId(2, 4), {0, 0, 3}, {0, 0, 0, 1}, 1},
        RpcEvent{MakeNetId(2, 4), "Hit", int32_t(3), 1},
        RpcEvent{kNoObject, "Msg", std::string(1024, 'm'), 1},
    };
}

TEST(Protocol, EveryRequestRoundTripsExactly) {
    for (const RoomRequest& r : SampleRequests()) {
        Bytes bytes = EncodeRequest(r);
        std::vector<RoomRequest> out;
        std::string error;
        ASSERT_TRUE(DecodeRequests(bytes, out, error)) << error;
        ASSERT_EQ(out.size(), 1u);
        // Comparing bytes needs no operator== on the messages and also holds for NaN, which is
        // unequal to itself.
        EXPECT_EQ(EncodeRequest(out[0]), bytes) << "index " << r.index();
        EXPECT_EQ(out[0].index(), r.index());
    }
}

TEST(Protocol, EveryEventRoundTripsExactly) {
    for (const RoomEvent& e : SampleEvents()) {
        Bytes bytes = EncodeEvent(e);
        std::vector<RoomEvent> out;
        std::string error;
        ASSERT_TRUE(DecodeEvents(bytes, out, error)) << error;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(EncodeEvent(out[0]), bytes) << "index " << e.index();
    }
}

TEST(Protocol, FieldsAreLittleEndianAtFixedOffsets) {
    Bytes b = EncodeRequest(DestroyRequest{0x11223344});
    // The type byte 3, then the id 0x11223344 with its lowest byte first.
    EXPECT_EQ(b, (Bytes{0x03, 0x44, 0x33, 0x22, 0x11}));
    Bytes hello = EncodeRequest(JoinRequest{"P", "Q"});
    // Type, version, then each string as a two-byte length followed by its characters, with no
    // terminator.
    EXPECT_EQ(hello, (Bytes{0x01, kProtocolVersion, 1, 0, 'P', 1, 0, 'Q'}));
    Bytes move = EncodeRequest(MoveRequest{1, {1.0f, 0, 0}, {}, 3});
    ASSERT_EQ(move.size(), 2 + kTransformEntrySize);
    EXPECT_EQ(move[1], 1);  // count
    // The id fills bytes 2 to 5, so the part number is at 6 and the position starts at 7. 1.0f is
    // 0x3f800000, which gives 00 00 80 3f.
    EXPECT_EQ(move[6], 3);  // part
    EXPECT_EQ(Bytes(move.begin() + 7, move.begin() + 11), (Bytes{0x00, 0x00, 0x80, 0x3f}));  // 1.0f
}

TEST(Protocol, ASnapshotThatListsTheRootAmongItsPartsIsMalformed) {
    // Part 0 means the root, whose pose the snapshot already holds in its own fields, so a part
    // list may not contain it.
    Bytes b = EncodeEvent(ObjectCreatedEvent{NetObject{MakeNetId(2, 4), 2, "QAV", {}, {}, 0, {{0, {}, {}}}}});
    std::vector<RoomEvent> out;
    std::string error;
    EXPECT_FALSE(DecodeEvents(b, out, error));
    EXPECT_NE(error.find("lists the root among its parts"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
}

TEST(Protocol, DecodedValuesMatchWhatWasEncoded) {
    std::vector<RoomRequest> out;
    std::string error;
    // A round trip alone would not notice two fields swapped in both encoder and decoder, so here
    // single fields are compared with the values put in.
    ASSERT_TRUE(DecodeRequests(EncodeRequest(SampleRequests()[2]), out, error));
    const auto& c = std::get<CreateRequest>(out[0]);
    EXPECT_EQ(c.id, MakeNetId(3, 9));
    EXPECT_EQ(c.templateName, "Balloon");
    EXPECT_EQ(c.position.x, 1.5f);
    EXPECT_EQ(c.rotation.y, 0.7071f);
    EXPECT_EQ(c.group, -5);

    std::vector<RoomEvent> events;
    ASSERT_TRUE(DecodeEvents(EncodeEvent(SampleEvents()[0]), events, error));
    const auto& j = std::get<JoinedEvent>(events[0]);
    EXPECT_EQ(j.self, 2u);
    ASSERT_EQ(j.players.size(), 2u);
    EXPECT_EQ(j.players[1].name, "Bert");
}

TEST(Protocol, MovesBatchYieldsOneRequestPerEntryAndCapsAtThePacketLimit) {
    std::vector<MoveRequest> moves;
    // Forty moves are more than one packet takes. EncodeMoves stops at the limit and the rest are
    // not in the packet, so a caller with more has to send them in further packets.
    for (uint32_t i = 1; i <= 40; ++i) moves.push_back({i, {float(i), 0, 0}, {}});
    Bytes bytes = EncodeMoves(moves);
    EXPECT_EQ(bytes.size(), 2 + kMaxTransformsPerPacket * kTransformEntrySize);
    EXPECT_LE(bytes.size(), 1200u) << "a batch must fit one datagram";
    std::vector<RoomRequest> out;
    std::string error;
    ASSERT_TRUE(DecodeRequests(bytes, out, error)) << error;
    ASSERT_EQ(out.size(), kMaxTransformsPerPacket);
    // Moves were numbered from 1, so index 31 holds the 32nd, whose x was set to 32. It shows that
    // the first ones are kept, in order.
    EXPECT_EQ(std::get<MoveRequest>(out[31]).position.x, 32.0f);
}

TEST(Protocol, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    for (const RoomRequest& r : SampleRequests()) {
        Bytes full = EncodeRequest(r);
        // Starts at 0, so the empty packet is covered, and stops one short of the full length.
        // That every cut is refused means no sample is still valid with its end missing.
        for (size_t n = 0; n < full.size(); ++n) {
            // A copy of exactly n bytes, so a read past the end is caught by sanitizers.
            Bytes cut(full.begin(), full.begin() + n);
            std::vector<RoomRequest> out;
            std::string error;
            EXPECT_FALSE(DecodeRequests(cut, out, error)) << "request " << r.index() << " cut at " << n;
            // Whatever was read before the cut must not reach the caller.
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(error.empty());
        }
    }
    for (const RoomEvent& e : SampleEvents()) {
        Bytes full = EncodeEvent(e);
        for (size_t n = 0; n < full.size(); ++n) {
            Bytes cut(full.begin(), full.begin() + n);
            std::vector<RoomEvent> out;
            std::string error;
            EXPECT_FALSE(DecodeEvents(cut, out, error)) << "event " << e.index() << " cut at " << n;
        }
    }
}

// Seeded spoilt packets (flipped bytes, huge lengths and counts, bytes added or cut): each is
// refused with a reason or decodes to messages that encode back to the same messages.
TEST(Protocol, SpoiltPacketsAreRefusedOrDecodeToWhatTheyEncodeBackTo) {
    // A fixed seed repeats the same packets on every run, so a failure can be reproduced.
    std::mt19937 rng(20261230);
    auto spoil = [&](Bytes b) {
        int edits = 1 + int(rng() % 3);
        // An earlier edit may have removed the last byte, and rng() % b.size() would then divide
        // by zero.
        for (int k = 0; k < edits && !b.empty(); ++k) {
            size_t at = rng() % b.size();
            switch (rng() % 4) {
            case 0: b[at] = uint8_t(rng()); break;
            case 1: b.insert(b.begin() + long(at), uint8_t(rng())); break;
            // Removes one to four bytes, but never past the end: in a packet of 5 with at = 3 and
            // a draw of 3, the end is min(5, 7) = 5, so bytes 3 and 4 go.
            case 2: b.erase(b.begin() + long(at), b.begin() + long(std::min(b.size(), at + 1 + rng() % 4))); break;
            default:
                // Fills up to four bytes with 0xff, so a two-byte length or count that is hit
                // reads as 65535.
                for (size_t i = at; i < std::min(b.size(), at + 4); ++i) b[i] = 0xff;
            }
        }
        return b;
    };
    int accepted = 0;
    // Requests and events alike: a spoilt packet is refused with a reason, or each message it
    // reads encodes to a packet that reads back as that one message.
    auto check = [&](const auto& samples, auto encode, auto decode) {
        using Messages = std::decay_t<decltype(samples)>;
        for (const auto& message : samples) {
            Messages out;
            std::string error;
            if (!decode(spoil(encode(message)), out, error)) {
                EXPECT_FALSE(error.empty());
                // A refusal is a correct outcome here as long as it comes with a reason.
                continue;
            }
            ++accepted;
            // Looks at single messages, not at the whole packet, because one packet may hold
            // several moves while encode writes one message at a time.
            for (const auto& got : out) {
                Messages again;
                // A failed ASSERT leaves only this lambda, so the remaining rounds still run.
                ASSERT_TRUE(decode(encode(got), again, error)) << error;
                ASSERT_EQ(again.size(), 1u);
                EXPECT_EQ(encode(again[0]), encode(got));
            }
        }
    };
    const std::vector<RoomRequest> requests = SampleRequests();
    const std::vector<RoomEvent> events = SampleEvents();
    for (int round = 0; round < 2000; ++round) {
        check(requests, EncodeRequest, DecodeRequests);
        check(events, EncodeEvent, DecodeEvents);
    }
    EXPECT_GT(accepted, 0);  // some spoilt packets still read, so the round trip was checked
}

// error is a piece of the expected message, not all of it, so the wording around it may change.
struct BadCase {
    const char* name;
    Bytes bytes;
    const char* error;
};

TEST(Protocol, MalformedRequestsAreRefusedWithAReason) {
    Bytes rpc = EncodeRequest(RpcRequest{1, "Go", {}, RpcTarget::All});
    Bytes badTarget = rpc;
    // The target follows the type byte and the four bytes of the id, hence offset 5.
    badTarget[5] = 9;
    Bytes badTag = rpc;
    // An empty argument is written as its tag alone, so the last byte is the tag. In badBool
    // below, the last byte is the value, where only 0 and 1 are valid.
    badTag.back() = 7;
    Bytes badBool = EncodeRequest(RpcRequest{1, "Go", true, RpcTarget::All});
    badBool.back() = 2;
    Bytes trailing = EncodeRequest(DestroyRequest{1});
    trailing.push_back(0);
    Bytes zeroMoves = {uint8_t(MessageType::Moves), 0};
    Bytes lyingMoves = EncodeRequest(MoveRequest{1, {}, {}});
    // The count says two, but the bytes of just one entry follow.
    lyingMoves[1] = 2;
    // The string claims 65535 bytes and has one.
    Bytes longString = {uint8_t(MessageType::Hello), kProtocolVersion, 0xff, 0xff, 'a'};
    const BadCase cases[] = {
        {"empty", {}, "empty"},
        {"unknown type", {0x42, 1, 2}, "unknown request type 0x42"},
        {"event sent as request", EncodeEvent(PlayerLeftEvent{1}), "unknown request type"},
        {"rpc target", badTarget, "unknown target 9"},
        {"arg tag", badTag, "malformed argument"},
        {"bool value", badBool, "malformed argument"},
        {"trailing", trailing, "1 trailing bytes"},
        {"zero moves", zeroMoves, "announces 0 entries"},
        {"lying count", lyingMoves, "announces 2 entries"},
        {"string past end", longString, "truncated Hello"},
    };
    for (const BadCase& k : cases) {
        std::vector<RoomRequest> out;
        std::string error;
        EXPECT_FALSE(DecodeRequests(k.bytes, out, error)) << k.name;
        // Checking the reason makes sure that a packet was refused for the fault it was built with
        // and not for an accidental one.
        EXPECT_NE(error.find(k.error), std::string::npos) << k.name << ": " << error;
        EXPECT_TRUE(out.empty()) << k.name;
    }
}

TEST(Protocol, HelloOfAnotherVersionDecodesToItsVersionOnly) {
    // The two bytes after the version are no valid string, yet the packet is accepted: with a
    // foreign version nothing behind that byte is read, as its layout may differ. 77 must stay
    // different from kProtocolVersion, or this would be refused as truncated.
    Bytes hello = {uint8_t(MessageType::Hello), 77, 0xde, 0xad};
    std::vector<RoomRequest> out;
    std::string error;
    ASSERT_TRUE(DecodeRequests(hello, out, error)) << error;
    EXPECT_EQ(std::get<JoinRequest>(out[0]).version, 77);
}

TEST(Protocol, JoinedWithAHugePlayerCountIsRefusedNotReserved) {
    // Two four-byte player ids, an empty room name, then a count of 65535 with no players behind
    // it. The decoder has to find the data missing rather than trust the count.
    Bytes b = {uint8_t(MessageType::Joined), 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xff, 0xff};
    std::vector<RoomEvent> out;
    std::string error;
    EXPECT_FALSE(DecodeEvents(b, out, error));
    EXPECT_NE(error.find("truncated Joined"), std::string::npos) << error;
}

TEST(Protocol, NonFiniteFloatsKeepTheirBits) {
    // The decoder does not filter such values, so code that needs finite positions has to check
    // them itself after decoding.
    Bytes b = EncodeRequest(MoveRequest{1, {NAN, INFINITY, -0.0f}, {}});
    std::vector<RoomRequest> out;
    std::string error;
    ASSERT_TRUE(DecodeRequests(b, out, error));
    const auto& m = std::get<MoveRequest>(out[0]);
    EXPECT_TRUE(std::isnan(m.position.x));
    EXPECT_TRUE(std::isinf(m.position.y));
    // -0.0f compares equal to 0.0f, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(m.position.z));
}

// Random packets and random mutations of good ones: the decoder must never crash, never
// read out of bounds, and whatever it accepts must encode back to the very same bytes.
TEST(Protocol, FuzzedPacketsDecodeCleanlyOrAreRefused) {
    std::mt19937 rng(1234);
    std::vector<Bytes> seeds;
    for (const RoomRequest& r : SampleRequests()) seeds.push_back(EncodeRequest(r));
    for (const RoomEvent& e : SampleEvents()) seeds.push_back(EncodeEvent(e));
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes b;
        if (i % 3 == 0) {
            b.resize(rng() % 64);
            for (auto& x : b) x = uint8_t(rng());
            // Wholly random packets would nearly all fail at the first byte. On odd rounds it is
            // therefore set to 1 to 5, with the top bit added about half the time, so that the
            // code behind the type check is reached as well.
            if (!b.empty() && i % 2) b[0] = uint8_t(0x01 + rng() % 5) | uint8_t(rng() % 2 ? 0x80 : 0);
        } else {
            b = seeds[rng() % seeds.size()];
            int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips && !b.empty(); ++f) b[rng() % b.size()] = uint8_t(rng());
            // About a quarter of the mutated packets are also cut, to anything from nothing to
            // their full length.
            if (rng() % 4 == 0) b.resize(rng() % (b.size() + 1));
        }
        std::vector<RoomRequest> requests;
        std::vector<RoomEvent> events;
        std::string error;
        if (DecodeRequests(b, requests, error)) {
            ++accepted;
            Bytes again;
            // A Moves packet may decode to several requests, which EncodeRequest would write as
            // separate packets. EncodeMoves puts them back into one, so that the whole can be
            // compared.
            if (std::holds_alternative<MoveRequest>(requests[0])) {
                std::vector<MoveRequest> moves;
                for (auto& r : requests) moves.push_back(std::get<MoveRequest>(r));
                again = EncodeMoves(moves);
            } else if (auto* j = std::get_if<JoinRequest>(&requests[0]); j && j->version != kProtocolVersion) {
                // A Hello of another version keeps only its version, so the bytes behind it cannot
                // be reproduced.
                continue;
            } else {
                again = EncodeRequest(requests[0]);
            }
            // Equal bytes mean that the decoder accepts just one spelling of a message. A bool
            // stored as 2, for example, would come back as 1 if it were let through.
            EXPECT_EQ(again, b) << "iteration " << i;
        }
        if (DecodeEvents(b, events, error)) {
            ++accepted;
            // Such a packet may hold several transforms, while EncodeEvent writes one, so the
            // bytes are not compared.
            if (std::holds_alternative<TransformEvent>(events[0])) continue;
            EXPECT_EQ(EncodeEvent(events[0]), b) << "iteration " << i;
        }
    }
    // Counts requests and events together over the 20000 rounds. If nearly everything were
    // refused, the comparisons above would hardly ever run.
    EXPECT_GT(accepted, 100) << "the mutations should also produce valid messages";
}

}  // namespace
}  // namespace engine::net
