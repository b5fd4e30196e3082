// Inputs the fuzzer found for the wildcard matcher: patterns of many "*"
// with something after them made the matcher try every way to split the
// text among them, so that a search never came back. Each case here gets a
// deadline, so that a slow matcher fails the test instead of hanging it.
// (The many-stars table of the matcher's own test holds the letter cases.)
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "addrbook/entries/wildcard_match.h"

namespace {

// match_pattern on copies, on a thread of its own, so that a test that would
// run for hours fails after `limit` instead (the thread is left behind and
// ends with the test program).
std::optional<uint16_t> match_within(std::string pattern, std::string text, std::chrono::seconds limit) {
  auto answer = std::make_shared<std::promise<uint16_t>>();
  std::future<uint16_t> result = answer->get_future();
  std::thread([answer, pattern, text]() mutable {
    answer->set_value(match_pattern(pattern.data(), text.data()));
  }).detach();
  if (result.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return result.get();
}

struct SlowCase {
  const char* name;
  std::string pattern;
  std::string text;
  uint16_t expected;
};

TEST(WildcardMatchFuzzRegressions, LongRunsOfStarsAnswerAtOnce) {
  const SlowCase cases[] = {
      {"stars between question marks, any long name", "*?*?*?*?*?*?*?*?*?*?*?*X",
       "Kathleen Henderson-Abernathy of the Sales Section", 0},
      {"stars in pairs, as the fuzzer found them", "****[X?**[A**************[X?**[*C",
       "****\x03"
       "A********X",
       0},
      {"the same over a name that fills its field", "****[X?**[A**************[X?**[*C", std::string(49, 'A'), 0},
      // The matcher takes any pattern, not only what the search field holds.
      {"a pattern of 65 characters", std::string(10, '*') + "X" + std::string(54, 'Y'), std::string(49, 'A'), 0},
  };
  for (const SlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<uint16_t> answer = match_within(c.pattern, c.text, std::chrono::seconds(2));
    if (!answer) {
      ADD_FAILURE() << "no answer within 2 seconds";
      continue;
    }
    EXPECT_EQ(*answer, c.expected);
  }
}

}  // namespace
