/*
 * Checks that each vibration adds one to a static count and one line to the log, and that a reset
 * returns the count to zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/Handheld.h"

using namespace engine;

TEST(Handheld, EachVibrationIsCountedAndLogged) {
    Handheld::ResetVibrations();
    LogCapture log;
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::VibrationCount(), 2);
    EXPECT_EQ(log.Count("vibrate"), 2);
    Handheld::ResetVibrations();
    EXPECT_EQ(Handheld::VibrationCount(), 0);
}
