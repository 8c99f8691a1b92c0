/*
 * Checks how keyframe curves are sampled and edited, against values worked out by hand. A key is
 * written as time, value, in tangent, out tangent. Between keys the curve is a cubic Hermite, and
 * outside them the pre or post wrap mode decides what is read. Keys have to be in time order with
 * no time used twice: AddKey and MoveKey keep that rule, while filling the list directly calls for
 * SortKeys.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, Evaluate_HitsKeyValuesExactly) {
    AnimationCurve c({{0, 1, 0, 3}, {0.7f, -2, 5, -1}, {2, 4, 0, 0}, {2.5f, 4.5f, 1, 1}});
    for (const auto& k : c.keys) {
        SCOPED_TRACE(k.time);
        EXPECT_NEAR(c.Evaluate(k.time), k.value, 1e-6f);
    }
}

TEST(AnimationCurve, Evaluate_BetweenKeysFollowsHermiteWithSlopeTangents) {
    struct Case {
        AnimationCurve curve;
        float t, expected;
    };
    // Smoothstep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625; the next row is again a quarter
    // of the way, scaled by 2. In the hump both end values are 0, and the tangents 1 and -1 add
    // 0.125 each at the middle.
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 2, 1), 0.5f, 0.25f},
        {AnimationCurve::Linear(1, 10, 3, 0), 2.5f, 2.5f},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // smoothstep
        {AnimationCurve::EaseInOut(0, 0, 4, 2), 1.0f, 0.3125f},
        {AnimationCurve({{0, 0, 0, 1}, {1, 0, -1, 0}}), 0.5f, 0.25f},  // a hump from opposite tangents
        {AnimationCurve::Constant(0, 5, 3), 2.2f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, Tangents_AreSlopesPerUnitTimeNotPerSegment) {
    // A two-second segment leaving its first key at slope 1 rises by about 1 per second there.
    AnimationCurve c({{0, 0, 0, 1}, {2, 0, 0, 0}});
    // A short difference quotient measures the slope at the key. Tangents taken per segment would
    // give 1 / 2 = 0.5 here and 2 / 4 = 0.5 for the second curve.
    float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, 1.0f, 1e-2f);
    AnimationCurve d({{0, 0, 0, 0}, {4, 0, 2, 0}});
    EXPECT_NEAR((d.Evaluate(4) - d.Evaluate(4 - h)) / h, 2.0f, 2e-2f);
}

TEST(AnimationCurve, Evaluate_ManyIrregularKeysOnALine) {
    // Keys on y = 3t + 1 with matching tangents make the whole curve that line,
    // so any segment lookup error shows.
    AnimationCurve c;
    float t = -5;
    for (int i = 0; i < 200; ++i) {
        c.AddKey(Keyframe(t, 3 * t + 1, 3, 3));
        // The factor runs through 0, 2, 4, 1, 3, so the gaps between keys vary from 0.05 to 1.53.
        t += 0.05f + 0.37f * static_cast<float>((i * 7) % 5);
    }
    float end = c.keys.back().time;
    for (float x = -5; x <= end; x += 0.173f) EXPECT_NEAR(c.Evaluate(x), 3 * x + 1, 2e-3f * (1 + std::fabs(x))) << x;
}

TEST(AnimationCurve, Evaluate_ClampsOutsideByDefault) {
    AnimationCurve c = AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_EQ(c.Evaluate(-100), 2.0f);
    EXPECT_EQ(c.Evaluate(0.999f), 2.0f);
    EXPECT_EQ(c.Evaluate(3.001f), 6.0f);
    EXPECT_EQ(c.Evaluate(1e9f), 6.0f);
    for (WrapMode m : {WrapMode::Once, WrapMode::Default, WrapMode::ClampForever}) {
        c.preWrapMode = c.postWrapMode = m;
        EXPECT_EQ(c.Evaluate(-1), 2.0f);
        EXPECT_EQ(c.Evaluate(10), 6.0f);
    }
}

TEST(AnimationCurve, Evaluate_LoopAndPingPongRepeatTheKeyedSpan) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 1);
    c.preWrapMode = c.postWrapMode = WrapMode::Loop;
    // The span is 2 long and the value is half the time. Looped, 2.5 reads as 0.5 and -0.5 as 1.5.
    // With ping-pong, 2.5 is mirrored to 1.5, 4.5 is 0.5 into the next round trip, and -0.5
    // mirrors to 0.5.
    EXPECT_NEAR(c.Evaluate(2.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(4.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(-0.5f), 0.75f, 1e-5f);
    c.preWrapMode = c.postWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(2.5f), 0.75f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(4.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(-0.5f), 0.25f, 1e-5f);
    // Pre and post wrap are independent.
    c.preWrapMode = WrapMode::ClampForever;
    c.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(c.Evaluate(-0.5f), 0.0f);
    EXPECT_NEAR(c.Evaluate(3.0f), 0.5f, 1e-5f);
    // Loop on a span not starting at 0.
    AnimationCurve d = AnimationCurve::Linear(10, 0, 12, 2);
    d.postWrapMode = WrapMode::Loop;
    // 13.5 lies 3.5 past the start; less one span of 2 that is time 11.5, where the line reads
    // 1.5.
    EXPECT_NEAR(d.Evaluate(13.5f), 1.5f, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentHoldsUntilTheNextKey) {
    // An infinite tangent on either end of a segment, of either sign, makes it a step: the left
    // value holds right up to the next key's time, where that key's own value takes over.
    AnimationCurve out({{0, 0, 0, kInf}, {1, 1, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(out.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(out.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(out.Evaluate(1.0f), 1.0f);
    EXPECT_GT(out.Evaluate(1.5f), 1.0f);  // the next segment is smooth again
    AnimationCurve in({{0, 0, 0, 0}, {1, 1, -kInf, 0}});
    EXPECT_EQ(in.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(in.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, EmptyAndSingleKey) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(empty.Length(), 0);
    AnimationCurve one;
    one.AddKey(2, 7);
    // A single key spans no time, so there is nothing to loop over; its value is the answer
    // everywhere, even in this mode.
    one.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(one.Evaluate(-5), 7.0f);
    EXPECT_EQ(one.Evaluate(2), 7.0f);
    EXPECT_EQ(one.Evaluate(50), 7.0f);
}

TEST(AnimationCurve, KeyEditingKeepsTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(3, 30), 1);
    EXPECT_EQ(c.AddKey(2, 20), 1);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    // A taken time is refused with -1 and the key already there keeps its value, 20.
    EXPECT_EQ(c.AddKey(2, 99), -1);  // time taken
    ASSERT_EQ(c.Length(), 4);
    EXPECT_EQ(c.keys[2].value, 20.0f);

    // The result is the key's new index: moving time 0 to 2.5 among 1, 2 and 3 gives 1, 2, 2.5, 3,
    // so index 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2.5f, 25)), 2);
    EXPECT_EQ(c.keys[0].time, 1.0f);
    EXPECT_EQ(c.keys[2].time, 2.5f);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 1)), -1);  // onto another key: unchanged
    EXPECT_EQ(c.keys[0].time, 1.0f);
    EXPECT_EQ(c.MoveKey(9, Keyframe(4, 1)), -1);

    // Takes out the key at time 2; the two indices out of range after it change nothing.
    c.RemoveKey(1);
    c.RemoveKey(-1);
    c.RemoveKey(100);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.keys[1].time, 2.5f);

    AnimationCurve unsorted;
    unsorted.keys = {{2, 2}, {0, 0}, {1, 1}};
    unsorted.SortKeys();
    EXPECT_EQ(unsorted.keys[0].time, 0.0f);
    EXPECT_EQ(unsorted.keys[2].time, 2.0f);
}

TEST(AnimationCurve, SmoothTangents_UsesTheNeighbourSlope) {
    AnimationCurve c({{0, 0}, {1, 5}, {2, 2}});
    // The slopes on the two sides are 5 and -3, and a weight of 0 takes their mean, 1. A weight of
    // 1 brings the out tangent to 0.
    c.SmoothTangents(1, 0);
    EXPECT_EQ(c.keys[1].inTangent, 1.0f);
    EXPECT_EQ(c.keys[1].outTangent, 1.0f);
    c.SmoothTangents(1, 1);
    EXPECT_EQ(c.keys[1].outTangent, 0.0f);
    c.SmoothTangents(7, 0);  // ignored
}

}  // namespace
}  // namespace engine
