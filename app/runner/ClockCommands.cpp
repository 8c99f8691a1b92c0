// The date clock from scripts: `clock +SECONDS` (or -SECONDS) moves the local date and time the
// app reads, so that waits of hours and a clock set back can be played.
#include <cmath>
#include <string>
#include <vector>

#include "app/runner/Commands.h"
#include "engine/core/DateClock.h"

namespace runner {
namespace {

// About 290,000 years: any more would leave the ticks' range.
constexpr double kMaxShift = 9e12;

const bool added = (CommandRegistry::Add(
                        "clock", "clock +SECONDS|-SECONDS",
                        [](Runner&, const std::vector<std::string>& a) {
                            if (a.size() != 1 || a[0].empty() || (a[0][0] != '+' && a[0][0] != '-'))
                                return CommandResult::Error("expected a signed number of seconds, like +10 or -3600");
                            double s = 0;
                            if (!ParseDouble(a[0], s) || !std::isfinite(s) || std::fabs(s) > kMaxShift)
                                return CommandResult::Error("'" + a[0] + "' is not a number of seconds in range");
                            engine::DateClock::Shift(s);
                            return CommandResult::Ok();
                        }),
                    true);

}  // namespace
}  // namespace runner
