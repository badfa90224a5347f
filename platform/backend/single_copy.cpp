#include "platform/backend/single_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <algorithm>

namespace {

constexpr int kAnswerTimeoutMs = 5000;

socklen_t Address(const std::string& name, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // Abstract: a leading zero byte, gone with the last process that holds it.
  const size_t n = std::min(name.size(), sizeof addr->sun_path - 1);
  std::memcpy(addr->sun_path + 1, name.data(), n);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, timeoutMs) == 1 && (p.revents & events) != 0;
}

// One request or answer: a line of tab-separated fields.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  line->clear();
  char c;
  while (line->size() < 4096) {
    if (!WaitFor(fd, POLLIN, timeoutMs)) return false;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    *line += c;
  }
  return false;
}

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

SingleCopy::~SingleCopy() {
  if (listener_ >= 0) close(listener_);
}

bool SingleCopy::Claim(const std::string& program) {
  name_ = program + "-" + std::to_string(getuid());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;
  sockaddr_un addr;
  const socklen_t len = Address(name_, &addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return errno != EADDRINUSE;
  }
  listener_ = fd;
  return true;
}

bool SingleCopy::Ask(const std::string& className, const std::string& title, bool raise,
                     const std::function<void()>& nudge) const {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr;
  const socklen_t len = Address(name_, &addr);
  std::string answer;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            WriteAll(fd, std::string(raise ? "RAISE" : "FIND") + "\t" + className + "\t" + title + "\n");
  if (ok) nudge();
  ok = ok && ReadLine(fd, &answer, kAnswerTimeoutMs) && answer == "1";
  close(fd);
  return ok;
}

void SingleCopy::Serve(const std::function<bool(const std::string&, const std::string&, bool)>& answer) {
  if (listener_ < 0) return;
  for (;;) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::string line;
    if (ReadLine(client, &line, 200)) {
      const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
      if (b != std::string::npos) {
        const std::string verb = line.substr(0, a);
        const bool found = answer(line.substr(a + 1, b - a - 1), line.substr(b + 1), verb == "RAISE");
        WriteAll(client, found ? "1\n" : "0\n");
      }
    }
    close(client);
  }
}
