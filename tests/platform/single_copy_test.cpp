#include "platform/backend/single_copy.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string UniqueName(const char* what) { return std::string("wopple-test-") + what + "-" + std::to_string(getpid()); }

// The abstract address a copy of program tries index-th (0: the first).
sockaddr_un AddressOf(const std::string& program, socklen_t* len, int index = 0) {
  std::string name = program + "-" + std::to_string(getuid());
  if (index > 0) name += "-" + std::to_string(index);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + 1, name.data(), name.size());
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return a;
}

int ConnectTo(const sockaddr_un& a, socklen_t len) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The first copy's event loop: answers whenever the watcher says a request is in, until done.
struct FirstCopyLoop {
  SingleCopy& copy;
  std::atomic<int> ready{0};
  int answered = 0;
  std::string asked;
  bool raiseAsked = false;

  explicit FirstCopyLoop(SingleCopy& c) : copy(c) {
    copy.Listen([this] { ++ready; });
  }
  void Run(const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < end) {
      copy.Answer([this](const std::string& className, const std::string& title, bool raise) {
        ++answered;
        asked = className + "|" + title;
        raiseAsked = raise;
        return className == "WoppleClass" && title == "Wopple?";
      });
      usleep(1000);
    }
  }
};

bool Ask(SingleCopy& later, FirstCopyLoop& loop, const char* className, const char* title, bool raise) {
  std::atomic<bool> done = false;
  bool result = false;
  std::thread t([&] {
    result = later.Ask(className, title, raise);
    done = true;
  });
  loop.Run([&] { return done.load(); });
  t.join();
  return result;
}

// Runs body in a child process, as another user (nobody) unless told otherwise; returns its
// pid. The child writes to the returned pipe end (fd 100 in the child) when it is ready.
pid_t InChild(const std::function<void()>& body, int* readyFd, bool asAnotherUser = true) {
  int p[2];
  if (pipe(p) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    if (asAnotherUser && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(3);
    dup2(p[1], 100);
    body();
    _exit(0);
  }
  close(p[1]);
  *readyFd = p[0];
  return pid;
}

bool WaitReadable(int fd, int ms) {
  pollfd q{fd, POLLIN, 0};
  return poll(&q, 1, ms) == 1;
}

TEST(SingleCopy, ALaterCopyAsksTheFirstAboutItsWindows) {
  const std::string name = UniqueName("ask");
  SingleCopy first, second;
  ASSERT_TRUE(first.Claim(name));
  EXPECT_FALSE(second.Claim(name)) << "the name is taken while the first copy runs";
  FirstCopyLoop loop(first);

  EXPECT_TRUE(Ask(second, loop, "WoppleClass", "Wopple?", true));
  EXPECT_EQ(loop.asked, "WoppleClass|Wopple?");
  EXPECT_TRUE(loop.raiseAsked);
  EXPECT_FALSE(Ask(second, loop, "WoppleClass", "Other", false));
  EXPECT_FALSE(loop.raiseAsked);
}

TEST(SingleCopy, TheNameIsFreeAgainWhenTheFirstCopyEnds) {
  const std::string name = UniqueName("again");
  {
    SingleCopy first;
    ASSERT_TRUE(first.Claim(name));
  }
  SingleCopy next;
  EXPECT_TRUE(next.Claim(name));
  EXPECT_TRUE(next.First());
}

// A peer that sends a byte now and then and never ends its line: the program's thread is
// never held up, the peer is cut off at the deadline, and a proper request is answered.
TEST(SingleCopy, ASlowPeerHoldsUpNothing) {
  const std::string name = UniqueName("slow");
  SingleCopy first, second;
  ASSERT_TRUE(first.Claim(name));
  ASSERT_FALSE(second.Claim(name));
  FirstCopyLoop loop(first);

  socklen_t len;
  const sockaddr_un address = AddressOf(name, &len);
  const int slow = ConnectTo(address, len);
  ASSERT_GE(slow, 0);
  std::atomic<bool> stop = false;
  std::atomic<bool> cutOff = false;
  std::thread dribble([&] {
    while (!stop) {
      if (send(slow, "R", 1, MSG_NOSIGNAL) != 1) {
        cutOff = true;
        return;
      }
      char c;
      if (WaitReadable(slow, 150) && recv(slow, &c, 1, MSG_DONTWAIT) == 0) {
        cutOff = true;
        return;
      }
    }
  });
  // Meanwhile the loop keeps answering at once.
  auto longest = Clock::duration::zero();
  const auto until = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < until && !cutOff) {
    const auto t0 = Clock::now();
    first.Answer([](const std::string&, const std::string&, bool) { return true; });
    longest = std::max(longest, Clock::now() - t0);
    usleep(2000);
  }
  EXPECT_TRUE(cutOff) << "the slow peer is cut off at the deadline";
  EXPECT_LT(longest, std::chrono::milliseconds(100)) << "answering never waits for a peer";
  EXPECT_TRUE(Ask(second, loop, "WoppleClass", "Wopple?", true));
  stop = true;
  dribble.join();
  close(slow);
}

TEST(SingleCopy, AnotherUserNeitherBlocksTheStartNorIsAnswered) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string name = UniqueName("foreign");
  // Worked out here: the children no longer have our user id.
  socklen_t len;
  const sockaddr_un address = AddressOf(name, &len);

  // Another user holds the name first (listening, or only bound).
  for (const bool listens : {true, false}) {
    SCOPED_TRACE(listens ? "listening" : "bound only");
    int ready;
    const pid_t squatter = InChild(
        [&] {
          const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
          if (bind(fd, reinterpret_cast<const sockaddr*>(&address), len) != 0) _exit(4);
          if (listens && listen(fd, 4) != 0) _exit(5);
          (void)!write(100, "x", 1);
          pause();
        },
        &ready);
    ASSERT_GT(squatter, 0);
    ASSERT_TRUE(WaitReadable(ready, 5000)) << "the other user's copy did not start";
    char c;
    ASSERT_EQ(read(ready, &c, 1), 1) << "the other user's copy could not take the name";
    close(ready);

    SingleCopy first;
    EXPECT_TRUE(first.Claim(name)) << "the game starts anyway";
    EXPECT_TRUE(first.First());
    // And a later copy of our own still finds this first copy.
    FirstCopyLoop loop(first);
    SingleCopy later;
    EXPECT_FALSE(later.Claim(name));
    EXPECT_TRUE(Ask(later, loop, "WoppleClass", "Wopple?", true));
    kill(squatter, SIGKILL);
    waitpid(squatter, nullptr, 0);
  }

  // Another user's request to our first copy gets no answer, and nothing is raised.
  SingleCopy first;
  ASSERT_TRUE(first.Claim(name));
  FirstCopyLoop loop(first);
  int ready;
  const pid_t asker = InChild(
      [&] {
        const int fd = ConnectTo(address, len);
        if (fd < 0) _exit(6);
        (void)!send(fd, "RAISE\t\t\n", 8, MSG_NOSIGNAL);
        char c;
        // Closed without an answer: the other user learns nothing.
        const bool answered = WaitReadable(fd, 3000) && recv(fd, &c, 1, 0) == 1;
        _exit(answered ? 7 : 0);
      },
      &ready);
  ASSERT_GT(asker, 0);
  int status = -1;
  loop.Run([&] { return waitpid(asker, &status, WNOHANG) == asker; });
  close(ready);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(loop.answered, 0);
}

// What a claim in a child process found, and how long it took.
struct Claimed {
  bool reported = false;  // false: no answer within ten seconds, the claim hung
  bool first = false;
  bool asked = false;  // a later copy: its first copy answered
  long ms = 0;
};

// Claims name in a child and, as a first copy, answers requests until killed; as a later
// copy, asks the first copy about its window. The parent waits for the child's report.
Claimed ClaimInChild(const std::string& name, pid_t* child) {
  int ready = -1;
  *child = InChild(
      [&] {
        SingleCopy copy;
        const auto t0 = Clock::now();
        Claimed c;
        c.first = copy.Claim(name);
        c.ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
        if (!c.first) c.asked = copy.Ask("WoppleClass", "Wopple?", true);
        c.reported = true;
        (void)!write(100, &c, sizeof c);
        if (!c.first) return;
        FirstCopyLoop loop(copy);
        loop.Run([] { return false; });
      },
      &ready, false);
  Claimed c;
  if (*child < 0) return c;
  if (WaitReadable(ready, 10000) && read(ready, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) c = Claimed{};
  close(ready);
  return c;
}

void EndChild(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Somebody binds the program's names, listens with a backlog of 0 and fills it with a
// connection of their own: a connect there would wait for ever. The game starts anyway,
// taking the next free name, or as a first copy nobody can ask when every name is held.
struct Squat {
  const char* what;
  int names;  // how many of the four names are held
  bool anotherUser;
};

void PrintTo(const Squat& s, std::ostream* os) { *os << s.what; }

class SingleCopySquat : public ::testing::TestWithParam<Squat> {};

TEST_P(SingleCopySquat, NeitherHangTheStartNorHideTheFirstCopy) {
  const Squat& squat = GetParam();
  if (squat.anotherUser && geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string name = UniqueName("squat");
  socklen_t lens[4];
  sockaddr_un addresses[4];
  for (int i = 0; i < squat.names; ++i) addresses[i] = AddressOf(name, &lens[i], i);

  int ready = -1;
  const pid_t squatter = InChild(
      [&] {
        for (int i = 0; i < squat.names; ++i) {
          const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
          const auto* a = reinterpret_cast<const sockaddr*>(&addresses[i]);
          if (bind(fd, a, lens[i]) != 0 || listen(fd, 0) != 0) _exit(4);
          const int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
          if (connect(filler, a, lens[i]) != 0) _exit(5);
          // The backlog is full now: one more connect would have to wait.
          const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
          if (connect(probe, a, lens[i]) == 0 || errno != EAGAIN) _exit(6);
          close(probe);
        }
        (void)!write(100, "x", 1);
        pause();
      },
      &ready, squat.anotherUser);
  ASSERT_GT(squatter, 0);
  char c;
  ASSERT_TRUE(WaitReadable(ready, 10000) && read(ready, &c, 1) == 1) << "the squatter could not take the names";
  close(ready);

  pid_t first = -1;
  const Claimed claimed = ClaimInChild(name, &first);
  EXPECT_TRUE(claimed.reported) << "the start hangs on a squatted name";
  EXPECT_TRUE(claimed.first) << "the game starts as a first copy";
  if (claimed.reported) std::cout << "[ claim    ] " << squat.what << ": " << claimed.ms << " ms\n";

  if (claimed.reported && squat.names < 4) {
    // A later copy of ours passes the squatter over the same way and finds the first copy.
    pid_t later = -1;
    const Claimed second = ClaimInChild(name, &later);
    EXPECT_TRUE(second.reported) << "a later copy hangs on the squatted name";
    EXPECT_FALSE(second.first);
    EXPECT_TRUE(second.asked) << "the later copy reaches the first";
    if (second.reported) std::cout << "[ claim    ] later copy: " << second.ms << " ms\n";
    EndChild(later);
  }
  EndChild(first);
  EndChild(squatter);
}

const Squat kSquats[] = {
    {"OneNameSameUser", 1, false},
    {"AllNamesSameUser", 4, false},
    {"OneNameAnotherUser", 1, true},
    {"AllNamesAnotherUser", 4, true},
};

INSTANTIATE_TEST_SUITE_P(Squats, SingleCopySquat, ::testing::ValuesIn(kSquats),
                         [](const ::testing::TestParamInfo<Squat>& p) { return std::string(p.param.what); });

}  // namespace
