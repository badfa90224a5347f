// One copy per user: the first copy holds an abstract Unix socket named from the program
// and the user id; a later copy connects to it to find and raise the first one's windows.
//
// Abstract sockets have no permissions, so both sides check who is at the other end: the
// first copy answers only its own user, and a later copy talks only to a first copy of its
// own user. A name held by somebody else, or by anyone who does not take the connection
// within a short time, is passed over for the next of a few names; when all are taken, this
// copy runs as a first copy that nobody can ask.
//
// Requests are read on a thread of the object's own, with one short deadline for the whole
// request, so a peer that sends slowly or not at all never holds up the program's windows;
// the program answers a request, already read whole, from its own thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SingleCopy {
 public:
  using Answerer = std::function<bool(const std::string& className, const std::string& title, bool raise)>;

  SingleCopy() = default;
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;
  ~SingleCopy();

  // True when this copy is the first: it got a name, every name is held by another user or
  // by a holder that takes no connection, or sockets fail (nobody else can be asked then).
  bool Claim(const std::string& program);
  bool First() const { return first_; }
  // The first copy starts watching its socket; ready is called, on the watching thread,
  // whenever a request waits for Answer.
  void Listen(std::function<void()> ready);
  // Answers the requests read so far, on the caller's thread; never waits for a peer.
  void Answer(const Answerer& answer);
  // Stops watching; requests not answered yet are dropped.
  void Stop();
  // A later copy asks the first whether it has such a window (raise: and to bring it to
  // the top); false when there is no such window or no first copy of this user answers.
  bool Ask(const std::string& className, const std::string& title, bool raise) const;

 private:
  struct Request {
    int fd;
    std::string className, title;
    bool raise;
  };
  void Watch();
  void ReadRequest(int client);

  std::string name_;  // ours when first, else the first copy's
  bool first_ = true;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // ends the watching thread
  std::thread watcher_;
  std::function<void()> ready_;
  std::mutex mutex_;
  std::vector<Request> requests_;
};
