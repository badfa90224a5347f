// A game against a player elsewhere: Game > "Play Online…" hosts or joins through the chat
// server of the settings ([Network] Server). The person plays one side; the other side is
// driven from outside the window (WM_SIDEROLL, WM_SIDEMOVE) with what the other copy
// sends, each message checked by the rules first. The person's dice come from the dice
// both copies share, and each of the person's moves is sent as it is put down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/match.h"
#include "platform/types.h"

// Game > "Play Online…": the box with Host and Join.
void DoOnlineDialog(HWND hwnd, HINSTANCE hinst);
// "--join CODE" on the command line: straight into the game of that code. False for any
// other command line, and for a code that cannot be read (said in a box first).
bool OnlineCommandLine(HWND hwnd, const char* cmdLine);
// True while the window's game is a network game (also once it has stopped, until the
// game is replaced): Undo is grayed.
bool OnlineGameOn();
// The person asked for a roll: in a network game the dice come from the shared draw, and
// true is returned (the roll shows when both copies' values are in).
bool OnlineRollAsked(HWND hwnd);
// The side to move has put a stone down on the window's match (the newest undo record).
void OnlinePutDown(const MATCH& m);
// The window's game is replaced (New Game, Load, Exit): the other side is told that this
// one gives up, when the game is still on, and the link is closed.
void OnlineLeave(HWND hwnd);
// The network's timer message on the main window.
void wmONLINETIMER(HWND hwnd);
constexpr UINT_PTR kOnlineTimer = 0x574E;

#if !defined(__EMSCRIPTEN__)
// What carries the game's lines; the XMPP link unless a test gives another.
class OnlineTransport {
 public:
  virtual ~OnlineTransport() = default;
  virtual void Pump(unsigned long waitMs) = 0;
  virtual bool Send(const std::string& line) = 0;
  virtual std::vector<std::string> TakeReceived() = 0;
  virtual bool InRoom() const = 0;
  virtual bool TakeRejoined() = 0;
  virtual bool TakePeerArrived() = 0;
  virtual std::string Error() const = 0;
  // The socket to wait on, or -1: the link is then looked at on the timer only.
  virtual int SocketFd() const { return -1; }
};
struct OnlineLinkSetup {
  std::string domain;
  unsigned short port = 5222;
  std::string code;  // K7Q2-MP3X
  int side = 0;
  bool host = true;
};
using OnlineTransportMaker = std::unique_ptr<OnlineTransport> (*)(const OnlineLinkSetup& setup);
// nullptr: the XMPP link.
void SetOnlineTransportMaker(OnlineTransportMaker maker);
// The code of the game hosted or joined, empty without one.
std::string OnlineCode();
#endif
