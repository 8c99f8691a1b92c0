#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "player/sensors/SensorSupport.h"

using namespace engine;
using namespace park;

namespace {

struct AddressCase {
    const char* given;
    const char* opened;
    bool completed;
};

class WebAddressRule : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressRule, CompleteWebAddress_AddsHttpOnlyWithoutAScheme) {
    const AddressCase& c = GetParam();
    std::string address = c.given;
    LogCapture log;
    EXPECT_EQ(CompleteWebAddress(address), c.completed);
    EXPECT_EQ(address, c.opened);
    // The completed address is logged, at information level only.
    EXPECT_EQ(log.Count(c.opened, LogLevel::Info), c.completed ? 1 : 0);
    EXPECT_EQ(log.Errors(), 0);
}

const AddressCase kAddressCases[] = {
    {"www.example.com", "http://www.example.com", true},
    {"example.com/park?ride=1", "http://example.com/park?ride=1", true},
    {"localhost:8080/status", "http://localhost:8080/status", true},
    {"http://example.com", "http://example.com", false},
    {"https://example.com", "https://example.com", false},
    {"HTTPS://Example.com", "HTTPS://Example.com", false},
    {"mailto:visitors@example.com", "mailto:visitors@example.com", false},
    // A scheme the platform refuses stays as it is, rather than becoming a host name.
    {"javascript:alert(1)", "javascript:alert(1)", false},
    // An http address further on does not make the whole text one.
    {"example.com/?next=http://other.example", "http://example.com/?next=http://other.example", true},
    {"", "", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, WebAddressRule, ::testing::ValuesIn(kAddressCases));

TEST(WebAddress, CompletingTwiceChangesNothingTheSecondTime) {
    std::string address = "www.example.com";
    EXPECT_TRUE(CompleteWebAddress(address));
    EXPECT_FALSE(CompleteWebAddress(address));
    EXPECT_EQ(address, "http://www.example.com");
}

}  // namespace
