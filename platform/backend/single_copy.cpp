#include "platform/backend/single_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// How many names a copy tries before it gives up on being found.
constexpr int kNames = 4;
// A later copy waits this long for the first copy's answer.
constexpr int kAnswerTimeoutMs = 5000;
// A name's holder must take a connection within this time. One that never does (a full
// backlog nobody accepts from) is passed over like a stranger, so nobody can keep the
// program from starting.
constexpr int kConnectTimeoutMs = 250;
// The whole request must arrive within this time of the connection being taken.
constexpr int kRequestDeadlineMs = 500;
constexpr size_t kMaxLine = 4096;

socklen_t Address(const std::string& name, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // Abstract: a leading zero byte, gone with the last process that holds it.
  const size_t n = std::min(name.size(), sizeof addr->sun_path - 1);
  std::memcpy(addr->sun_path + 1, name.data(), n);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The process at the other end of a connected socket runs as this copy's user.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && cred.uid == geteuid();
}

// One request or answer: a line of tab-separated fields, read whole before the deadline.
bool ReadLine(int fd, std::string* line, int64_t deadline) {
  line->clear();
  char buffer[256];
  while (line->size() < kMaxLine) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) != 1) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<size_t>(n)));
    line->append(buffer, end != nullptr ? static_cast<size_t>(end - buffer) : static_cast<size_t>(n));
    if (end != nullptr) return line->size() <= kMaxLine;
  }
  return false;
}

bool WriteAll(int fd, const std::string& s, int flags) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL | flags);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A connection to the copy that holds name; -1 when nobody there takes it in time. A connect
// to a listener whose backlog is full would otherwise wait for ever; with a send timeout the
// kernel gives up at the deadline, and wakes us as soon as there is room before it.
int Connect(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr;
  const socklen_t len = Address(name, &addr);
  const int64_t deadline = NowMs() + kConnectTimeoutMs;
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) break;
    const timeval timeout{static_cast<time_t>(left / 1000), static_cast<suseconds_t>(left % 1000 * 1000)};
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) break;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) return fd;
    if (errno != EINTR) break;
  }
  close(fd);
  return -1;
}

}  // namespace

SingleCopy::~SingleCopy() {
  Stop();
  if (listener_ >= 0) close(listener_);
}

bool SingleCopy::Claim(const std::string& program) {
  const std::string base = program + "-" + std::to_string(getuid());
  for (int i = 0; i < kNames; ++i) {
    const std::string name = i == 0 ? base : base + "-" + std::to_string(i);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    sockaddr_un addr;
    const socklen_t len = Address(name, &addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 8) == 0) {
      name_ = name;
      listener_ = fd;
      first_ = true;
      return true;
    }
    const int error = errno;
    close(fd);
    if (error != EADDRINUSE) break;
    // Taken: by a copy of ours, or by somebody else, who must not keep us from starting,
    // neither by answering nor by never taking the connection.
    const int peer = Connect(name);
    const bool ours = peer >= 0 && SameUser(peer);
    if (peer >= 0) close(peer);
    if (ours) {
      name_ = name;
      first_ = false;
      return false;
    }
  }
  first_ = true;
  return true;
}

void SingleCopy::Listen(std::function<void()> ready) {
  if (listener_ < 0 || watcher_.joinable()) return;
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    wake_[0] = wake_[1] = -1;
    return;
  }
  ready_ = std::move(ready);
  watcher_ = std::thread([this] { Watch(); });
}

void SingleCopy::Stop() {
  if (watcher_.joinable()) {
    const char c = 0;
    while (write(wake_[1], &c, 1) < 0 && errno == EINTR) {}
    watcher_.join();
  }
  for (int& fd : wake_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Request& r : requests_) close(r.fd);
  requests_.clear();
}

void SingleCopy::Watch() {
  for (;;) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents != 0) return;
    if ((p[0].revents & POLLIN) == 0) continue;
    for (;;) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) break;
      ReadRequest(client);
    }
  }
}

void SingleCopy::ReadRequest(int client) {
  std::string line;
  if (!SameUser(client) || !ReadLine(client, &line, NowMs() + kRequestDeadlineMs)) {
    close(client);
    return;
  }
  const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
  const std::string verb = line.substr(0, a);
  if (b == std::string::npos || (verb != "RAISE" && verb != "FIND")) {
    close(client);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(Request{client, line.substr(a + 1, b - a - 1), line.substr(b + 1), verb == "RAISE"});
  }
  if (ready_) ready_();
}

void SingleCopy::Answer(const Answerer& answer) {
  std::vector<Request> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(requests_);
  }
  for (const Request& r : taken) {
    const bool found = answer(r.className, r.title, r.raise);
    // Two bytes into a fresh connection's empty buffer: never waits.
    WriteAll(r.fd, found ? "1\n" : "0\n", MSG_DONTWAIT);
    close(r.fd);
  }
}

bool SingleCopy::Ask(const std::string& className, const std::string& title, bool raise) const {
  if (first_ || name_.empty()) return false;
  const int fd = Connect(name_);
  if (fd < 0) return false;
  std::string answer;
  const bool ok = SameUser(fd) &&
                  WriteAll(fd, std::string(raise ? "RAISE" : "FIND") + "\t" + className + "\t" + title + "\n", 0) &&
                  ReadLine(fd, &answer, NowMs() + kAnswerTimeoutMs) && answer == "1";
  close(fd);
  return ok;
}
