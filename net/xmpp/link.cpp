/*
 * Keeps one player connected to a shared chat room and turns the other player's messages there
 * into lines for the caller to collect. Pump drives everything: it starts or restarts the
 * connection and runs one pass of the libstrophe event loop, from which the static handlers are
 * called. A successful login leads to Join, and the room's answer, seen in OnPresence, opens the
 * way for Send. The handlers leave their results in State, as queued lines, flags or an error, and
 * the Take methods hand these over and clear them. A set error is final, since Pump then does
 * nothing more.
 */
#include "net/xmpp/link.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strophe.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace net {
namespace {

constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
constexpr const char* kMucUserNs = "http://jabber.org/protocol/muc#user";
// The most lines taken from the other side in one second; more is a flood and is dropped
// (what was dropped is asked for again by the session's resume).
constexpr int kMaxLinesPerSecond = 200;
// Lines longer than the protocol's longest are dropped unread.
constexpr size_t kMaxLine = 512;

// The steady clock never jumps when the system time is changed, so retry pauses and the one-second
// windows keep their length. Its values mean something only when compared with each other.
uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Each connection's socket, for a caller that waits for it to become readable.
std::unordered_map<const xmpp_conn_t*, int> socketOf;

// A move is a few hundred bytes that the other side waits for: sent at once, not held
// back to be joined with the next (Nagle); and keepalives find a dead link.
int SocketOptions(xmpp_conn_t* conn, void* sock) {
  const int fd = *static_cast<int*>(sock);
  // The callback is handed the descriptor, so it is noted here for SocketFd. Connect and the
  // destructor erase the entry before they release the connection, because the key is a bare
  // pointer whose address may be used again.
  socketOf[conn] = fd;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Setting our own callback takes the place of any other, so the library's keepalive setup has to
  // be called from here and its result passed on.
  return xmpp_sockopt_cb_keepalive(conn, sock);
}

bool Loopback(const std::string& domain) { return domain == "localhost" || domain.rfind("127.", 0) == 0; }

}  // namespace

// Its address is given to libstrophe as the handlers' data pointer, so it must stay in one place
// while a connection exists; the link holds it on the heap.
struct XmppLink::State {
  LinkConfig config;
  std::string room;     // room@conference.domain
  std::string ownNick;  // side0 / side1
  std::string peerNick;
  xmpp_ctx_t* ctx = nullptr;
  xmpp_conn_t* conn = nullptr;
  bool connecting = false;
  bool connected = false;
  bool inRoom = false;
  bool everInRoom = false;
  bool rejoined = false;
  bool peerArrived = false;
  // Zero lets the first Pump connect at once.
  uint64_t retryAt = 0;
  unsigned retryMs = 250;
  std::vector<std::string> received;
  std::string error;
  uint64_t sent = 0, got = 0;
  uint64_t second = 0;
  int linesThisSecond = 0;

  static void OnConnection(xmpp_conn_t* conn, xmpp_conn_event_t status, int, xmpp_stream_error_t*, void* data);
  static int OnMessage(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* data);
  static int OnPresence(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* data);

  void Connect();
  void Join();
  void ConfigureRoom();
  // The text form is made only to count its bytes and goes back through the context's own free. If
  // that step fails the stanza is still sent, just not counted. The caller keeps its reference and
  // must release it.
  void SendStanza(xmpp_stanza_t* s) {
    char* buf = nullptr;
    size_t len = 0;
    if (xmpp_stanza_to_text(s, &buf, &len) == XMPP_EOK) {
      sent += len;
      xmpp_free(ctx, buf);
    }
    xmpp_send(conn, s);
  }
};

XmppLink::XmppLink(LinkConfig config) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.config = std::move(config);
  s.room = "wopple-" + s.config.code.room + "@conference." + s.config.domain;
  // Servers report room addresses in lower case and the handlers compare them byte by byte, so a
  // capital left in here would make every presence and message look foreign. The cast is needed
  // because tolower is undefined for negative char values.
  for (char& c : s.room) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  s.ownNick = "side" + std::to_string(s.config.side);
  // Holds only for sides 0 and 1: side 0 listens to "side1", side 1 to "side0".
  s.peerNick = "side" + std::to_string(1 - s.config.side);
  xmpp_initialize();
  // WOPPLE_XMPP_DEBUG=1 shows the conversation with the server on stderr.
  const char* debug = std::getenv("WOPPLE_XMPP_DEBUG");
  s.ctx =
      xmpp_ctx_new(nullptr, debug != nullptr && debug[0] == '1' ? xmpp_get_default_logger(XMPP_LEVEL_DEBUG) : nullptr);
}

XmppLink::~XmppLink() {
  State& s = *state_;
  if (s.conn != nullptr) {
    if (s.connected) xmpp_disconnect(s.conn);
    socketOf.erase(s.conn);
    xmpp_conn_release(s.conn);
  }
  // The connection belongs to the context, so the context goes last.
  xmpp_ctx_free(s.ctx);
}

void XmppLink::State::Connect() {
  if (conn != nullptr) {
    socketOf.erase(conn);
    xmpp_conn_release(conn);
  }
  conn = xmpp_conn_new(ctx);
  // Anonymous login: a JID of the domain alone and no password.
  xmpp_conn_set_jid(conn, config.domain.c_str());
  // On this machine the link never leaves it; anywhere else it is encrypted or not made.
  xmpp_conn_set_sockopt_callback(conn, SocketOptions);
  xmpp_conn_set_flags(conn, Loopback(config.domain) ? XMPP_CONN_FLAG_DISABLE_TLS : XMPP_CONN_FLAG_MANDATORY_TLS);
  // Keeps Pump from starting a second attempt while this one is under way; OnConnection clears it
  // whatever the outcome.
  connecting = true;
  if (xmpp_connect_client(conn, nullptr, config.port, OnConnection, this) != XMPP_EOK) {
    connecting = false;
    // An attempt that fails right here is put off by the current pause without lengthening it; the
    // doubling is done in OnConnection.
    retryAt = NowMs() + retryMs;
  }
}

void XmppLink::State::Join() {
  xmpp_stanza_t* p = xmpp_presence_new(ctx);
  const std::string to = room + "/" + ownNick;
  xmpp_stanza_set_to(p, to.c_str());
  xmpp_stanza_t* x = xmpp_stanza_new(ctx);
  xmpp_stanza_set_name(x, "x");
  xmpp_stanza_set_ns(x, kMucNs);
  xmpp_stanza_t* pw = xmpp_stanza_new(ctx);
  xmpp_stanza_set_name(pw, "password");
  xmpp_stanza_t* text = xmpp_stanza_new(ctx);
  xmpp_stanza_set_text(text, config.code.password.c_str());
  xmpp_stanza_add_child(pw, text);
  // Adding a child takes a reference of its own, so ours is dropped straight away, here and below.
  // Releasing the presence at the end then frees the whole tree.
  xmpp_stanza_release(text);
  xmpp_stanza_add_child(x, pw);
  xmpp_stanza_release(pw);
  // No old messages of the room: the session asks for what it misses.
  xmpp_stanza_t* history = xmpp_stanza_new(ctx);
  xmpp_stanza_set_name(history, "history");
  xmpp_stanza_set_attribute(history, "maxstanzas", "0");
  xmpp_stanza_add_child(x, history);
  xmpp_stanza_release(history);
  xmpp_stanza_add_child(p, x);
  xmpp_stanza_release(x);
  SendStanza(p);
  xmpp_stanza_release(p);
}

void XmppLink::State::ConfigureRoom() {
  // A room we created: kept by the code's password, gone when its last occupant leaves.
  const std::string form = "<iq type='set' id='cfg' to='" + room +
                           "'><query xmlns='http://jabber.org/protocol/muc#owner'><x xmlns='jabber:x:data' "
                           "type='submit'><field var='FORM_TYPE'><value>http://jabber.org/protocol/muc#roomconfig"
                           "</value></field><field var='muc#roomconfig_passwordprotectedroom'><value>1</value>"
                           "</field><field var='muc#roomconfig_roomsecret'><value>" +
                           config.code.password +
                           "</value></field><field var='muc#roomconfig_persistentroom'><value>0</value></field>"
                           "<field var='muc#roomconfig_publicroom'><value>0</value></field></x></query></iq>";
  // A room made by a join stays locked to others until its owner submits a configuration, so this
  // has to go out before the other player can enter.
  xmpp_stanza_t* iq = xmpp_stanza_new_from_string(ctx, form.c_str());
  if (iq == nullptr) return;
  SendStanza(iq);
  xmpp_stanza_release(iq);
}

void XmppLink::State::OnConnection(xmpp_conn_t* conn, xmpp_conn_event_t status, int, xmpp_stream_error_t*, void* data) {
  auto* s = static_cast<State*>(data);
  s->connecting = false;
  if (status == XMPP_CONN_CONNECT) {
    s->connected = true;
    s->retryMs = 250;
    // Handlers belong to one connection object and Connect makes a new one each time, so they are
    // added again after every login, and before Join so that its answer is not missed.
    xmpp_handler_add(conn, OnMessage, nullptr, "message", nullptr, s);
    xmpp_handler_add(conn, OnPresence, nullptr, "presence", nullptr, s);
    xmpp_stanza_t* p = xmpp_presence_new(s->ctx);
    s->SendStanza(p);
    xmpp_stanza_release(p);
    s->Join();
    return;
  }
  // Dropped or never made: try again a little later, waiting longer each time up to 4 s.
  s->connected = false;
  s->inRoom = false;
  s->retryAt = NowMs() + s->retryMs;
  // The pauses run 250, 500, 1000, 2000, then 4000 ms for each further failure; a successful login
  // sets them back to 250.
  s->retryMs = std::min(s->retryMs * 2, 4000U);
}

int XmppLink::State::OnPresence(xmpp_conn_t*, xmpp_stanza_t* stanza, void* data) {
  auto* s = static_cast<State*>(data);
  const char* from = xmpp_stanza_get_from(stanza);
  const char* type = xmpp_stanza_get_type(stanza);
  // A presence without a type means "available". The server also announces those already present
  // to a newcomer, so this is set even when the peer was there first. Returning 1 keeps the
  // handler installed; 0 would remove it.
  if (from != nullptr && std::strcmp(from, (s->room + "/" + s->peerNick).c_str()) == 0) {
    if (type == nullptr) s->peerArrived = true;
    return 1;
  }
  if (from == nullptr || std::strcmp(from, (s->room + "/" + s->ownNick).c_str()) != 0) return 1;
  if (type != nullptr && std::strcmp(type, "error") == 0) {
    xmpp_stanza_t* err = xmpp_stanza_get_child_by_name(stanza, "error");
    const char* code = err != nullptr ? xmpp_stanza_get_attribute(err, "code") : nullptr;
    if (code != nullptr && std::strcmp(code, "409") == 0) {
      s->error = "someone else plays this side of the game";
    } else if (code != nullptr && std::strcmp(code, "401") == 0) {
      s->error = "the code's password is wrong";
    } else {
      s->error = "the server refused the room";
    }
    return 1;
  }
  if (type != nullptr && std::strcmp(type, "unavailable") == 0) {
    s->inRoom = false;
    return 1;
  }
  bool created = false;
  xmpp_stanza_t* x = xmpp_stanza_get_child_by_name_and_ns(stanza, "x", kMucUserNs);
  // Status 201 among the children says that our join created the room.
  for (xmpp_stanza_t* c = x != nullptr ? xmpp_stanza_get_children(x) : nullptr; c != nullptr;
       c = xmpp_stanza_get_next(c)) {
    const char* name = xmpp_stanza_get_name(c);
    const char* code = xmpp_stanza_get_attribute(c, "code");
    if (name != nullptr && std::strcmp(name, "status") == 0 && code != nullptr && std::strcmp(code, "201") == 0) {
      created = true;
    }
  }
  if (created) {
    if (!s->config.host && !s->everInRoom) {
      // A joiner that made the room: nobody hosts a game with this code.
      s->error = "no game is hosted with this code";
      return 1;
    }
    s->ConfigureRoom();
  }
  // Tested before everInRoom is set, so the first entry does not count as a return.
  if (s->everInRoom) s->rejoined = true;
  s->inRoom = true;
  s->everInRoom = true;
  return 1;
}

int XmppLink::State::OnMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* data) {
  auto* s = static_cast<State*>(data);
  const char* type = xmpp_stanza_get_type(stanza);
  const char* from = xmpp_stanza_get_from(stanza);
  if (type == nullptr || std::strcmp(type, "groupchat") != 0 || from == nullptr) return 1;
  // Only the other player is heard; the room's history (delayed) is not the game.
  if (std::strcmp(from, (s->room + "/" + s->peerNick).c_str()) != 0) return 1;
  if (xmpp_stanza_get_child_by_name_and_ns(stanza, "delay", "urn:xmpp:delay") != nullptr) return 1;
  char* body = xmpp_message_get_body(stanza);
  if (body == nullptr) return 1;
  const size_t len = std::strlen(body);
  // Counts the body alone, and also for lines dropped below, whereas the sent count covers whole
  // stanzas.
  s->got += len;
  const uint64_t second = NowMs() / 1000;
  if (second != s->second) {
    s->second = second;
    s->linesThisSecond = 0;
  }
  // A line of 512 bytes passes and one of 513 does not. The length is tested first, so overlong
  // lines use up none of the second's allowance; the 200th line is kept and the 201st dropped.
  if (len <= kMaxLine && ++s->linesThisSecond <= kMaxLinesPerSecond) s->received.emplace_back(body, len);
  xmpp_free(s->ctx, body);
  return 1;
}

void XmppLink::Pump(unsigned long waitMs) {
  State& s = *state_;
  if (!s.error.empty()) return;
  if (!s.connected && !s.connecting && NowMs() >= s.retryAt) s.Connect();
  // The handlers run inside this call, on the caller's thread, so State needs no lock as long as
  // the link is used from one thread.
  xmpp_run_once(s.ctx, waitMs);
}

bool XmppLink::Send(const std::string& line) {
  State& s = *state_;
  if (!s.inRoom) return false;
  xmpp_stanza_t* m = xmpp_message_new(s.ctx, "groupchat", s.room.c_str(), nullptr);
  xmpp_message_set_body(m, line.c_str());
  s.SendStanza(m);
  xmpp_stanza_release(m);
  // True means handed to the library, not delivered.
  return true;
}

std::vector<std::string> XmppLink::TakeReceived() {
  std::vector<std::string> out;
  out.swap(state_->received);
  return out;
}

bool XmppLink::InRoom() const { return state_->inRoom; }

int XmppLink::SocketFd() const {
  const State& s = *state_;
  // After a drop the old connection and its map entry stay until the next Connect, so the flags
  // are what keep a closed descriptor from being returned.
  if (s.conn == nullptr || !(s.connected || s.connecting)) return -1;
  const auto it = socketOf.find(s.conn);
  return it != socketOf.end() ? it->second : -1;
}
bool XmppLink::TakeRejoined() {
  // Several returns between two calls are reported as one.
  const bool r = state_->rejoined;
  state_->rejoined = false;
  return r;
}
bool XmppLink::TakePeerArrived() {
  const bool r = state_->peerArrived;
  state_->peerArrived = false;
  return r;
}
const std::string& XmppLink::Error() const { return state_->error; }
uint64_t XmppLink::BytesSent() const { return state_->sent; }
uint64_t XmppLink::BytesReceived() const { return state_->got; }

}  // namespace net
