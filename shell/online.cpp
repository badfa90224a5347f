#include "shell/online.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/scratch.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/replay.h"
#include "game/turns.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/speech.h"
#include "shell/turn.h"

#if !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/joincode.h"
#include "net/session.h"
#include "net/xmpp/link.h"

namespace {

constexpr const char* kNotAJoinCode = TR_NOOP("That is not a join code: eight letters and digits, as K7Q2-MP3X.");

// A message of the player's language around the network's own words.
std::string Format(const char* format, const std::string& what) {
  char text[1024];
  std::snprintf(text, sizeof text, format, what.c_str());
  return text;
}

// A thread waits for the link's socket and wakes the window's event wait when something
// came, so the window looks at the link then (and each time it takes in its events). The
// timer only keeps the session's pings, the forfeit's clock and reconnects going (at the
// session's next tick, at most a second apart), and shows the other side's plays that
// waited for a slide before them.
constexpr UINT kPumpMs = 1000;
constexpr UINT kQueuedMs = 20;
// The box looks at the link this often while it waits for the other player.
constexpr UINT kBoxMs = 100;
constexpr UINT_PTR kBoxTimer = 1;
// A link gone this long is said in a box (the game goes on when it comes back).
constexpr uint64_t kLostSayMs = 15000;

uint64_t Now() { return GetTickCount(); }

class XmppTransport : public OnlineTransport {
 public:
  explicit XmppTransport(const net::LinkConfig& config) : link_(config) {}
  void Pump(unsigned long waitMs) override { link_.Pump(waitMs); }
  bool Send(const std::string& line) override { return link_.Send(line); }
  std::vector<std::string> TakeReceived() override { return link_.TakeReceived(); }
  bool InRoom() const override { return link_.InRoom(); }
  bool TakeRejoined() override { return link_.TakeRejoined(); }
  bool TakePeerArrived() override { return link_.TakePeerArrived(); }
  std::string Error() const override { return link_.Error(); }
  int SocketFd() const override { return link_.SocketFd(); }

 private:
  net::XmppLink link_;
};

std::unique_ptr<OnlineTransport> MakeXmpp(const OnlineLinkSetup& setup) {
  net::LinkConfig config;
  config.domain = setup.domain;
  config.port = setup.port;
  net::ParseJoinCode(setup.code, config.code);
  config.side = setup.side;
  config.host = setup.host;
  return std::make_unique<XmppTransport>(config);
}

OnlineTransportMaker transportMaker = nullptr;

// Where the moments of the network game's moves are written, for scripts/measure-net.sh
// (WOPPLE_NET_TIMES names the file); nothing without it.
FILE* TimesFile() {
  static FILE* file = [] {
    const char* path = std::getenv("WOPPLE_NET_TIMES");
    return path != nullptr && path[0] != '\0' ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

void NoteTime(const char* what, const PLAY& play) {
  FILE* f = TimesFile();
  if (f == nullptr) return;
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  std::fprintf(f, "%s %d %d %d %d %lld\n", what, play.a, play.b, play.c, play.d, static_cast<long long>(us));
  std::fflush(f);
}

// Waits on the socket in a thread of its own: once it is readable the window's event wait
// is woken, and the thread waits until the window has looked before it waits again.
class SocketWaker {
 public:
  SocketWaker() : thread_([this] { Run(); }) {}
  ~SocketWaker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_one();
    Interrupt();
    thread_.join();
    if (interrupt_ >= 0) ::close(interrupt_);
  }
  SocketWaker(const SocketWaker&) = delete;
  SocketWaker& operator=(const SocketWaker&) = delete;
  // The window has looked at the link, which now has this socket (-1: none).
  void Looked(int fd) {
    bool replaced = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      replaced = fd_ != fd;
      fd_ = fd;
      woken_ = false;
    }
    changed_.notify_one();
    if (replaced) Interrupt();
  }

 private:
  void Interrupt() {
    const uint64_t one = 1;
    if (interrupt_ >= 0 && ::write(interrupt_, &one, sizeof one) < 0) {
      // Full counter: the thread is being woken already.
    }
  }
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (woken_ || fd_ < 0) {
        changed_.wait(lock);
        continue;
      }
      pollfd p[2] = {{fd_, POLLIN, 0}, {interrupt_, POLLIN, 0}};
      lock.unlock();
      const int ready = ::poll(p, interrupt_ >= 0 ? 2 : 1, interrupt_ >= 0 ? -1 : 100);
      if (interrupt_ >= 0 && (p[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        if (::read(interrupt_, &count, sizeof count) < 0) count = 0;
      }
      lock.lock();
      if (ready > 0 && p[0].revents != 0 && !quit_ && fd_ == p[0].fd) {
        woken_ = true;
        WakeEventWait();
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  int fd_ = -1;
  bool woken_ = false;
  bool quit_ = false;
  int interrupt_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  std::thread thread_;
};

struct Online {
  HWND hwnd = nullptr;
  bool host = false;
  net::JoinCode code;
  int16_t local = 0, remote = 1;
  std::unique_ptr<OnlineTransport> link;
  std::unique_ptr<net::Session> session;
  bool windowGame = false;  // the window plays this game
  bool stopped = false;     // the network side is over; the board stays for saving
  MATCH shadow{};           // the session's plays so far that the window has shown
  size_t shown = 0;
  bool inWindowStep = false;
  bool everInRoom = false;
  uint64_t lostAt = 0;
  bool lostSaid = false;
  uint64_t startedAt = 0;
  uint64_t forfeitMs = 180000;
  bool refused = false;  // a move of the person's that the session would not take
  std::unique_ptr<SocketWaker> waker;
  size_t playsSeen = 0;  // the session's plays, stop and end when the window last looked
};

std::unique_ptr<Online> online;
HWND boxOwner = nullptr;  // the window the Play Online box is open over

void ServerFromSettings(OnlineLinkSetup& setup) {
  std::string s = NetworkServer[0] != '\0' ? NetworkServer : "localhost";
  const size_t colon = s.find(':');
  setup.domain = s.substr(0, colon);
  if (colon != std::string::npos) {
    const long port = std::strtol(s.c_str() + colon + 1, nullptr, 10);
    if (port > 0 && port < 65536) setup.port = static_cast<unsigned short>(port);
  }
  if (setup.domain.empty()) setup.domain = "localhost";
}

void HookPump();

void Start(HWND hwnd, bool host, const net::JoinCode& code) {
  online = std::make_unique<Online>();
  Online& o = *online;
  o.hwnd = hwnd;
  o.host = host;
  o.code = code;
  o.local = host ? 0 : 1;
  o.remote = host ? 1 : 0;
  OnlineLinkSetup setup;
  ServerFromSettings(setup);
  setup.code = code.Text();
  setup.side = o.local;
  setup.host = host;
  o.link = (transportMaker != nullptr ? transportMaker : MakeXmpp)(setup);
  net::SessionConfig config;
  config.side = o.local;
  config.ptype = PTYPE_HUMAN;
  config.seed = net::RandomSeed();
  o.forfeitMs = config.forfeitMs;
  o.startedAt = Now();
  o.session = std::make_unique<net::Session>(config, o.startedAt);
  o.waker = std::make_unique<SocketWaker>();
  AddEventPumpHook(HookPump);
  SetTimer(hwnd, kOnlineTimer, kPumpMs, nullptr);
}

void Flush() {
  Online& o = *online;
  if (o.link == nullptr || !o.link->InRoom()) return;
  const std::vector<std::string> lines = o.session->TakeOutgoing();
  for (const std::string& line : lines) o.link->Send(line);
  // Written to the socket now, not at the next look.
  if (!lines.empty()) o.link->Pump(0);
}

// The network's side of a look: what arrived goes to the session, which checks it; what
// the session has to say goes out. Nothing here draws or opens a box: when there is
// something to show, the window is asked to look at once (its timer).
void NetIo(unsigned long waitMs) {
  if (online == nullptr || online->link == nullptr) return;
  Online& o = *online;
  o.link->Pump(waitMs);
  const uint64_t now = Now();
  if (o.link->InRoom()) {
    o.everInRoom = true;
    o.lostAt = 0;
  } else if (o.everInRoom && o.lostAt == 0) {
    o.lostAt = now;
  }
  // Back in the room, or the other player just came in: each side sends again what the
  // other has not acknowledged.
  const bool rejoined = o.link->TakeRejoined();
  const bool arrived = o.link->TakePeerArrived();
  if (rejoined || arrived) o.session->Reconnected(now);
  for (const std::string& line : o.link->TakeReceived()) {
    std::string why;
    o.session->Receive(line, now, &why);
  }
  o.session->Tick(now);
  Flush();
  if (o.link != nullptr && o.waker != nullptr) o.waker->Looked(o.link->SocketFd());
  // Something for the window to show: it looks at once.
  const net::NetGame& game = o.session->Game();
  const size_t seen = game.Plays().size() * 4 + (o.session->Stopped() ? 2 : 0) + (game.Over() ? 1 : 0);
  if (o.windowGame && o.hwnd != nullptr && seen != o.playsSeen) {
    o.playsSeen = seen;
    SetTimer(o.hwnd, kOnlineTimer, 1, nullptr);
  }
}

void HookPump() { NetIo(0); }

void Say(HWND hwnd, const char* text) {
  MessageBox(hwnd, text, TR("Play Online"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// The network side ends; the board stays as it is, to be saved and played on as an
// ordinary game, until the game is replaced.
void StopNetwork(HWND hwnd, const std::string& text) {
  Online& o = *online;
  KillTimer(hwnd, kOnlineTimer);
  o.stopped = true;
  if (o.link != nullptr) {
    Flush();
    o.link->Pump(50);
  }
  o.link.reset();
  o.waker.reset();
  if (!text.empty()) Say(hwnd, text.c_str());
}

// The window shows the person's roll as a roll of its own, with the shared dice.
void ShowOwnRoll(HWND hwnd, int16_t d0, int16_t d1) {
  const int16_t isDouble = TakeRoll(windowMatch, d0, d1);
  SpeakRoll(save.player);
  HistoryRoll(windowMatch);
  PlaySound(hwnd, FX_DICEROLL);
  PaintDice(hwnd, 1);
  if (isDouble == 1 || CanMove(windowMatch, save.player) == 0) LoseRoll(hwnd);
  UpdateUndoItem();
  OfferMoveForMe();
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  SyntheticMouseMove(hwnd);
}

// The plays the session has that the window has not shown yet, one at a time: the other
// side's as its rolls and moves from outside, the person's roll as the person's own.
void ShowPlays(HWND hwnd) {
  Online& o = *online;
  const std::vector<PLAY>& plays = o.session->Game().Plays();
  while (o.shown < plays.size()) {
    if (!IsWindowEnabled(hwnd) || ComputerMoving() || Carrying(save) || o.stopped) return;
    const PLAY play = plays[o.shown];
    const int16_t side = o.shadow.save.player;
    bool ok = true;
    if (side == o.local) {
      // The person's moves were played on the window first; only the roll comes from here.
      if (play.kind == PLAY_ROLL) {
        ok = save.player == o.local && save.Dice[0] == 0 && save.Dice[1] == 0;
        if (ok) ShowOwnRoll(hwnd, play.a, play.b);
      }
    } else if (play.kind == PLAY_ROLL) {
      ok = SendMessage(hwnd, WM_SIDEROLL, SideRoll(play.a, play.b), 0) == 1;
    } else if (play.kind == PLAY_MOVE) {
      ok = SendMessage(hwnd, WM_SIDEMOVE, SideMove(play.a, play.b, play.c, play.d), 0) == 1;
      if (ok) NoteTime("shown", play);
    } else {
      ok = save.player == o.remote;
      if (ok) PassTurn(hwnd);
    }
    if (online == nullptr) return;
    if (!ok) {
      StopNetwork(hwnd, TR("The network game has stopped: the other side's game and this board differ.\n"
                           "The game so far can be saved (Game, Save Game) and played on as an ordinary game."));
      return;
    }
    ReplayPlay(o.shadow, play);
    ++o.shown;
  }
}

const char* GiveUpText(const net::NetGame& game, int16_t local) {
  const std::string& last = game.Lines().back();
  const bool forfeit = last.rfind("forfeit", 0) == 0;
  const bool mine = game.Winner() == local;
  if (forfeit) {
    return mine ? TR("Nothing was heard from the other player for too long: you win by forfeit.")
                : TR("This side was away from the game for too long and has lost it by forfeit.");
  }
  return mine ? TR("The other player has given up the game: you win.") : TR("You have given up the game.");
}

// What the network says that the window must show: a stop, a link that cannot be made or
// is lost, a game given up.
void CheckNetwork(HWND hwnd) {
  Online& o = *online;
  const net::NetGame& game = o.session->Game();
  if (o.link != nullptr && !o.link->Error().empty()) {
    StopNetwork(hwnd, Format(TR("The network game cannot go on: %s.\n"
                                "The game so far can be saved (Game, Save Game) and played on as an ordinary game."),
                             o.link->Error()));
    return;
  }
  // What the session took before it stopped is shown first: that is the game so far.
  if (o.session->Stopped() && o.shown == game.Plays().size()) {
    StopNetwork(hwnd, Format(TR("The network game has stopped: %s.\n"
                                "The game so far can be saved (Game, Save Game) and played on as an ordinary game."),
                             o.session->StopReason()));
    return;
  }
  const uint64_t now = Now();
  if (!game.Started() && !o.host && now - o.startedAt > o.forfeitMs) {
    StopNetwork(hwnd, TR("No game began with this code: the server or the other player does not answer."));
    return;
  }
  if (game.Over() && o.shown == game.Plays().size() && Winner(save) < 0) {
    // Given up or forfeited: the rules did not end it, the board stays as it is.
    StopNetwork(hwnd, GiveUpText(game, o.local));
    return;
  }
  if (game.Over() && Winner(save) >= 0) {
    StopNetwork(hwnd, "");
    return;
  }
  if (o.lostAt != 0 && !o.lostSaid && now - o.lostAt > kLostSayMs) {
    o.lostSaid = true;
    Say(hwnd, TR("The link to the other player is lost. The game goes on when it comes back; "
                 "a side away for 3 minutes loses by forfeit."));
  }
}

void SetUpWindowGame(HWND hwnd) {
  Online& o = *online;
  StopComputerTurn(hwnd);
  HistoryLeave(hwnd);
  InitGame(windowMatch, 1);
  // The record's third side type is the remote player: a saved network game loads as an
  // ordinary one, the computer playing that side.
  save.ptype[o.local] = PTYPE_HUMAN;
  save.ptype[o.remote] = PTYPE_CYBORG;
  DriveSideFromOutside(o.local, false);
  DriveSideFromOutside(o.remote, true);
  o.shadow = o.session->Game().Match();
  o.shown = 0;
  o.windowGame = true;
  UpdateUndoItem();
  InvalidateRect(hwnd, nullptr, FALSE);
  HistoryStart(windowMatch);
  if (MusicOn == 1) PlayMusic(hwnd, BoardID);
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  SyntheticMouseMove(hwnd);
}

void End() {
  if (online == nullptr) return;
  if (online->windowGame) DriveSideFromOutside(online->remote, false);
  if (online->hwnd != nullptr) KillTimer(online->hwnd, kOnlineTimer);
  online.reset();
}

void ShowBoxState(HWND dlg) {
  if (online == nullptr) return;
  Online& o = *online;
  if (o.link != nullptr && o.link->InRoom()) {
    SetDlgItemText(dlg, IDC_ONLINECODE, o.code.Text().c_str());
    EnableWindow(GetDlgItem(dlg, IDC_ONLINECOPY), TRUE);
    SetDlgItemText(dlg, IDC_ONLINESTATUS, TR("Waiting for the other player to join with this code\x85"));
  }
}

int ONLINEDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      EnableWindow(GetDlgItem(dlg, IDC_ONLINECOPY), FALSE);
      SendDlgItemMessage(dlg, IDC_ONLINEJOINCODE, EM_LIMITTEXT, 12, 0);
      SetTimer(dlg, kBoxTimer, kBoxMs, nullptr);
      return 1;
    case WM_TIMER: {
      if (online == nullptr) break;
      ShowBoxState(dlg);
      if (online->link != nullptr && !online->link->Error().empty()) {
        std::snprintf(tmpStr, sizeof tmpStr, "%s.", online->link->Error().c_str());
        SetDlgItemText(dlg, IDC_ONLINESTATUS, tmpStr);
        End();
        EnableWindow(GetDlgItem(dlg, IDC_ONLINEHOST), TRUE);
        break;
      }
      if (online->session->Game().Started()) EndDialog(dlg, IDOK);
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ONLINEHOST:
          if (online != nullptr) break;
          Start(boxOwner, true, net::NewJoinCode());
          EnableWindow(GetDlgItem(dlg, IDC_ONLINEHOST), FALSE);
          std::snprintf(tmpStr, sizeof tmpStr, TR("Connecting to %s\x85"), NetworkServer);
          SetDlgItemText(dlg, IDC_ONLINESTATUS, tmpStr);
          break;
        case IDC_ONLINECOPY:
          if (online != nullptr) SetClipboardText(online->code.Text().c_str());
          break;
        case IDC_ONLINEJOIN: {
          char text[16] = "";
          GetDlgItemText(dlg, IDC_ONLINEJOINCODE, text, sizeof text);
          net::JoinCode code;
          if (!net::ParseJoinCode(text, code)) {
            SetDlgItemText(dlg, IDC_ONLINESTATUS, TR(kNotAJoinCode));
            break;
          }
          End();
          Start(boxOwner, false, code);
          EndDialog(dlg, IDOK);
          break;
        }
        case IDCANCEL:
          End();
          EndDialog(dlg, IDCANCEL);
          break;
        default: break;
      }
      break;
    case WM_DESTROY: KillTimer(dlg, kBoxTimer); break;
    default: break;
  }
  return 0;
}

}  // namespace

void SetOnlineTransportMaker(OnlineTransportMaker maker) { transportMaker = maker; }

std::string OnlineCode() { return online != nullptr ? online->code.Text() : std::string(); }

void DoOnlineDialog(HWND hwnd, HINSTANCE hinst) {
  if (online != nullptr && !online->stopped &&
      MessageBox(hwnd, TR("Current game will be lost.  Proceed?"), TR("Play Online"),
                 MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK) {
    return;
  }
  OnlineLeave(hwnd);
  boxOwner = hwnd;
  FARPROC proc = MakeProcInstance(ONLINEDIALOGPROC, hinst);
  const auto rc = proc != nullptr ? DialogBox(hinst, "OnlineBox", hwnd, proc) : -1;
  FreeProcInstance(proc);
  if (rc == -1) {
    End();
    ErrorBox(TR("Play Online Box Failed!"));
    return;
  }
  if (rc == IDOK && online != nullptr) SetUpWindowGame(hwnd);
}

bool OnlineCommandLine(HWND hwnd, const char* cmdLine) {
  constexpr char kJoin[] = "--join ";
  if (cmdLine == nullptr || std::strncmp(cmdLine, kJoin, sizeof kJoin - 1) != 0) return false;
  net::JoinCode code;
  if (!net::ParseJoinCode(cmdLine + sizeof kJoin - 1, code)) {
    Say(hwnd, TR(kNotAJoinCode));
    return false;
  }
  Start(hwnd, false, code);
  SetUpWindowGame(hwnd);
  return true;
}

bool OnlineGameOn() { return online != nullptr && online->windowGame; }

bool OnlineRollAsked(HWND) {
  if (!OnlineGameOn()) return false;
  Online& o = *online;
  if (o.stopped || !o.session->Roll(Now())) {
    MessageBeep(MB_ICONEXCLAMATION);
    return true;
  }
  Flush();
  return true;
}

void OnlinePutDown(const MATCH& m) {
  if (!OnlineGameOn() || online->stopped || m.save.player != online->local) return;
  const MOVE_STACK* move = UndoRecord(m, 0);
  if (move == nullptr) return;
  const PLAY play{PLAY_MOVE, move->scol, move->srow, move->dcol, move->drow};
  NoteTime("put", play);
  // A refusal is said at the next look: the put-down does not wait for a box.
  if (!online->session->Play(play, Now())) online->refused = true;
  else Flush();
}

void OnlineLeave(HWND hwnd) {
  if (online == nullptr) return;
  Online& o = *online;
  if (o.link != nullptr && !o.stopped) {
    if (o.session->Game().Started() && !o.session->Game().Over()) o.session->Resign(Now());
    Flush();
    // A moment for the last lines to leave.
    for (int i = 0; i < 4 && o.link->InRoom(); ++i) o.link->Pump(25);
  }
  if (FILE* f = TimesFile()) {
    std::fprintf(f, "end %zu %s\n", o.session->Game().Events(), net::Hex(o.session->Game().Hash()).c_str());
    std::fflush(f);
  }
  (void)hwnd;
  End();
}

void wmONLINETIMER(HWND hwnd) {
  if (online == nullptr) {
    KillTimer(hwnd, kOnlineTimer);
    return;
  }
  if (online->inWindowStep) return;
  NetIo(0);
  if (!online->windowGame || online->stopped) return;

  online->inWindowStep = true;
  if (online->refused) {
    StopNetwork(hwnd,
                "The network game has stopped: the move put down is not one the network game allows.\n"
                "The game so far can be saved (Game, Save Game) and played on as an ordinary game.");
  } else {
    ShowPlays(hwnd);
    if (online != nullptr && !online->stopped && IsWindowEnabled(hwnd)) CheckNetwork(hwnd);
  }
  if (online == nullptr) return;
  online->inWindowStep = false;
  // Quick while the other side's plays wait for the window, else slow.
  if (!online->stopped) {
    const bool queued = online->shown < online->session->Game().Plays().size();
    const uint64_t tick = std::min<uint64_t>(online->session->NextTickIn(Now()), kPumpMs);
    SetTimer(hwnd, kOnlineTimer, queued ? kQueuedMs : static_cast<UINT>(std::max<uint64_t>(tick, kQueuedMs)), nullptr);
  }
}

#else  // the page: network play there comes later

void DoOnlineDialog(HWND hwnd, HINSTANCE) {
  MessageBox(hwnd, TR("The page cannot play online yet."), TR("Play Online"), MB_OK | MB_TASKMODAL);
}
bool OnlineCommandLine(HWND, const char*) { return false; }
bool OnlineGameOn() { return false; }
bool OnlineRollAsked(HWND) { return false; }
void OnlinePutDown(const MATCH&) {}
void OnlineLeave(HWND) {}
void wmONLINETIMER(HWND hwnd) { KillTimer(hwnd, kOnlineTimer); }

#endif
