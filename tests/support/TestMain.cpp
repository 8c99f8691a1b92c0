#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the lines they check; the rest would only be noise.
    engine::Log::SetConsole(false);
    return RUN_ALL_TESTS();
}
