#include "platform/backend/single_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(SingleCopy, ALaterCopyAsksTheFirstAboutItsWindows) {
  const std::string name = "wopple-test-" + std::to_string(getpid());
  SingleCopy first, second;
  ASSERT_TRUE(first.Claim(name));
  EXPECT_FALSE(second.Claim(name)) << "the name is taken while the first copy runs";

  std::string asked;
  bool raiseAsked = false;
  auto answer = [&](const std::string& className, const std::string& title, bool raise) {
    asked = className + "|" + title;
    raiseAsked = raise;
    return className == "WoppleClass" && title == "Wopple?";
  };
  // The first copy answers from its event loop; here a thread plays that loop.
  auto ask = [&](const char* className, const char* title, bool raise) {
    std::atomic<bool> done = false;
    bool result = false;
    std::thread later([&] {
      result = second.Ask(className, title, raise, [] {});
      done = true;
    });
    while (!done) {
      first.Serve(answer);
      usleep(1000);
    }
    later.join();
    return result;
  };
  EXPECT_TRUE(ask("WoppleClass", "Wopple?", true));
  EXPECT_EQ(asked, "WoppleClass|Wopple?");
  EXPECT_TRUE(raiseAsked);
  EXPECT_FALSE(ask("WoppleClass", "Other", false));
  EXPECT_FALSE(raiseAsked);
}

TEST(SingleCopy, TheNameIsFreeAgainWhenTheFirstCopyEnds) {
  const std::string name = "wopple-test-again-" + std::to_string(getpid());
  {
    SingleCopy first;
    ASSERT_TRUE(first.Claim(name));
  }
  SingleCopy next;
  EXPECT_TRUE(next.Claim(name));
  EXPECT_TRUE(next.First());
}

}  // namespace
