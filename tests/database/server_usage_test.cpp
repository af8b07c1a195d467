// The stand-in server run by hand: it cannot serve, and says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"

namespace zor::test {
namespace {

using ::testing::HasSubstr;

TEST(ServerByHand, EndsWithAReasonAndTheUsageLine) {
  // The rows get further step by step: too few arguments, a word in place of a number, a channel
  // outside 0 to 4, and last a valid channel whose key finds no client.
  const struct {
    std::vector<std::string> arguments;
    const char* reason;
  } cases[] = {
      {{}, ""},
      {{"1"}, ""},
      {{"one", "2"}, ""},
      {{"9", "4711"}, "zordbserver: channel 9 is not one of 0 to 4\n"},
      {{"1", "4711"},
       "zordbserver: no database client shares memory and semaphores under key 4711"},
  };
  for (const auto& [arguments, reason] : cases) {
    // The program name comes first and the row's arguments follow, so {"1"} runs "zordbserver 1",
    // which lacks the KEY.
    std::vector<std::string> command{"zordbserver"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Outcome run = run_program(command);
    EXPECT_EQ(run.status, 2) << run;
    // Matching a part is enough, since the usage line is expected in the same error text.
    EXPECT_THAT(run.err, HasSubstr(reason)) << run;
    EXPECT_THAT(run.err, HasSubstr("usage: zordbserver CHANNEL KEY")) << run;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace zor::test
