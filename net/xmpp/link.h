// The network game's transport over XMPP: an anonymous login to a server, a password-kept
// group chat room named by the join code, and the game's lines as the room's messages.
// Nothing here blocks for longer than the caller allows: Pump is called from a main loop
// (or a timer of the window) with the time it may wait for the socket.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/joincode.h"

namespace net {

struct LinkConfig {
  std::string domain = "localhost";  // the server's XMPP domain, also where to connect
  unsigned short port = 5222;
  JoinCode code;
  int side = 0;  // our nick in the room is "side0" or "side1"; only the other's is heard
  // A room that does not exist yet is created by the host only; a joiner finds none
  // unless the host is there (or it is our own after the server restarted).
  bool host = true;
};

class XmppLink {
 public:
  explicit XmppLink(LinkConfig config);
  ~XmppLink();
  XmppLink(const XmppLink&) = delete;
  XmppLink& operator=(const XmppLink&) = delete;

  // Connects, or reconnects after a drop when the pause after the last try is over, and
  // handles what arrived, waiting at most waitMs for the socket.
  void Pump(unsigned long waitMs);
  // False while not in the room (the session sends it again after the resume).
  bool Send(const std::string& line);
  std::vector<std::string> TakeReceived();
  bool InRoom() const;
  // The socket while there is one (else -1), for a caller that waits elsewhere until it
  // is readable and then calls Pump.
  int SocketFd() const;
  // True once after each return to the room that followed a drop.
  bool TakeRejoined();
  // True once after the other player came into the room (what we sent before it came is
  // to be sent again).
  bool TakePeerArrived();
  // A reason the game cannot go on over this link (a wrong code, a full room), else empty.
  const std::string& Error() const;
  uint64_t BytesSent() const;
  uint64_t BytesReceived() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace net
