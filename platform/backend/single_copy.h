// One copy per user: the first copy holds an abstract Unix socket named from the program
// and the user id; a later copy connects to it to find and raise the first one's windows.
#pragma once

#include <functional>
#include <string>

class SingleCopy {
 public:
  ~SingleCopy();
  // True when this copy got the name (it is the first); also true when sockets fail,
  // since nobody else can be asked then.
  bool Claim(const std::string& program);
  bool First() const { return listener_ >= 0; }
  // Asks the first copy whether it has such a window (raise: and to bring it to the top).
  // nudge wakes the first copy once the request is on its way.
  bool Ask(const std::string& className, const std::string& title, bool raise, const std::function<void()>& nudge) const;
  // Answers the requests waiting on the socket; never waits for a new one.
  void Serve(const std::function<bool(const std::string& className, const std::string& title, bool raise)>& answer);

 private:
  std::string name_;
  int listener_ = -1;
};
