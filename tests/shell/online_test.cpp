// The window's network game on the headless desktop, against a peer in this process: a
// second copy's session, played by the computer, joined to the window's by a transport
// that hands each line over at once.
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "ai/ai.h"
#include "appstate/globals.h"
#include "game/board.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "net/joincode.h"
#include "net/protocol.h"
#include "net/session.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/online.h"
#include "shell/turn.h"
#include "tests/shell/fixture.h"

namespace {

// The other copy. It plays when the window's link is pumped, as a remote copy would play
// between two looks at the socket.
struct Peer {
  // Null until Start. Until then Pump does nothing, and Send drops the line but still reports
  // success.
  std::unique_ptr<net::Session> session;
  // Step appends here and TakeReceived empties it, so each line reaches the window once and in the
  // order it was sent.
  std::deque<std::string> toWindow;
  // A one-shot signal: TakePeerArrived clears it as it reports it, so the window hears of the
  // arrival once for each time a test sets it.
  bool arrived = false;
  bool inRoom = true;
  bool plays = true;    // the computer plays the peer's side
  bool tamper = false;  // its moves leave with their stone kept where it stood
  // What the window asked for when it made its link, kept so that tests can check the room's code,
  // the server and who hosts.
  OnlineLinkSetup setup;

  // The side is the peer's own, so it must be the opposite of the fixture's mine: 1 when the
  // window hosts, 0 when it joins.
  void Start(int side) {
    net::SessionConfig config;
    config.side = static_cast<int16_t>(side);
    config.ptype = PTYPE_COMPUTER;
    config.seed = net::RandomSeed();
    session = std::make_unique<net::Session>(config, GetTickCount());
  }
  // Takes at most one action for each pump, a roll or a play, then carries whatever the session
  // has to say to the window's queue. A peer's whole turn therefore spreads over several pumps,
  // and the window sees its stages one by one.
  void Step() {
    const uint64_t now = GetTickCount();
    session->Tick(now);
    if (plays && session->MyTurnToRoll()) {
      session->Roll(now);
    } else if (plays && session->MyTurnToMove()) {
      // The search works on a copy; the session's own game changes only through Play.
      MATCH m = session->Game().Match();
      AI_MOVE move;
      // When the computer finds no move, the turn is given up with an explicit pass, whose
      // coordinates are all zero.
      session->Play(DoComputerMove(m, move) ? PLAY{PLAY_MOVE, move.scol, move.srow, move.dcol, move.drow}
                                            : PLAY{PLAY_PASS, 0, 0, 0, 0},
                    now);
    }
    // Leaving before TakeOutgoing keeps the lines in the session while the peer is out of the
    // room.
    if (!inRoom) return;
    for (std::string& line : session->TakeOutgoing()) {
      std::optional<net::Message> m = net::ParseMessage(line);
      // The destination is overwritten with the source: a move from 2,3 to 2,5 leaves as 2,3 to
      // 2,3. Going through the parser and formatter keeps the line well formed, so it is the rules
      // that must refuse it and not the parser. The peer's own session still holds the real move.
      // Passes and other kinds of message go out unchanged.
      if (tamper && m && m->kind == net::Kind::kMove) {
        m->c = m->a;
        m->d = m->b;
        line = net::FormatMessage(*m);
      }
      toWindow.push_back(std::move(line));
    }
  }
};

// The transport maker receives only the link's setup, so the transport finds the test's peer
// through this pointer. The fixture sets it before installing the maker and clears it after
// removing the maker.
Peer* peer = nullptr;

// Holds no state of its own; all of it lives in the Peer, where the test can change it while the
// window runs.
class PeerTransport : public OnlineTransport {
 public:
  void Pump(unsigned long) override {
    if (peer->session != nullptr) peer->Step();
  }
  bool Send(const std::string& line) override {
    if (!peer->inRoom) return false;
    if (peer->session == nullptr) return true;  // nobody there yet
    std::string why;
    // The peer's reason for refusing a line is not passed back; the window only learns that the
    // line was sent.
    peer->session->Receive(line, GetTickCount(), &why);
    return true;
  }
  std::vector<std::string> TakeReceived() override {
    // The queue is emptied even when the peer is out of the room, so lines waiting at that moment
    // are lost and not delivered later.
    std::vector<std::string> lines(peer->toWindow.begin(), peer->toWindow.end());
    peer->toWindow.clear();
    return peer->inRoom ? lines : std::vector<std::string>{};
  }
  bool InRoom() const override { return peer->inRoom; }
  bool TakeRejoined() override { return false; }
  bool TakePeerArrived() override {
    const bool a = peer->arrived;
    peer->arrived = false;
    return a;
  }
  std::string Error() const override { return {}; }
};

std::unique_ptr<OnlineTransport> MakePeerTransport(const OnlineLinkSetup& setup) {
  peer->setup = setup;
  return std::make_unique<PeerTransport>();
}

std::string ItemText(HWND box, int id) {
  char text[256] = "";
  GetDlgItemText(box, id, text, sizeof text);
  return text;
}

class OnlineTest : public PlayerTest {
 protected:
  OnlineTest() {
    peer = &thePeer;
    SetOnlineTransportMaker(MakePeerTransport);
  }
  ~OnlineTest() override {
    SetOnlineTransportMaker(nullptr);
    peer = nullptr;
  }
  // The person hosts from the box; the peer joins.
  void Host() {
    StartGame();
    Command(IDM_PLAYONLINE);
    desk.runUntilIdle();
    ASSERT_EQ(BoxCaption(), "Play Online");
    box = Box();
    SendMessage(box, WM_COMMAND, IDC_ONLINEHOST, 0);
    // The window hosts alone for a while before the peer exists, as a person waits after giving
    // out the code.
    desk.advance(300);
    thePeer.Start(1);
    thePeer.arrived = true;
    // Waits for up to 50 steps of 100, so a box that never closes fails the assertion below and
    // does not hang the test.
    for (int i = 0; i < 50 && Box() == box; ++i) desk.advance(100);
    ASSERT_EQ(Box(), Main()) << "the box closes once the other player is there";
  }
  // The person rolls and plays the turn with Move for me until the dice pass.
  void PlayOwnTurn() {
    desk.moveTo(Main(), X(7), Y(1));
    desk.click(Main(), X(7), Y(1));
    // Dice that add up to 0 have not been rolled yet. The wait also ends when the roll loses the
    // turn and the dice pass to the other side.
    for (int i = 0; i < 50 && save.player == mine && save.Dice[0] + save.Dice[1] == 0; ++i) desk.advance(50);
    // An Information box has to be closed before the next command. The Play Online box is left
    // standing, since it tells that the network game stopped and the caller checks for it.
    for (int i = 0; i < 40 && save.player == mine && Winner(save) < 0 && BoxCaption() != "Play Online"; ++i) {
      if (BoxCaption() == "Information") desk.press(VK_ESCAPE);
      else Command(IDM_MOVEFORME);
      desk.advance(500);
    }
  }
  // Gives up quietly after 400 steps, so callers check save.player themselves.
  void WaitForTurn() {
    for (int i = 0; i < 400 && (save.player != mine || ComputerMoving() || Box() != Main()) && Winner(save) < 0; ++i) {
      if (Box() != Main() && desk.caption(Box()) == "Information") desk.press(VK_ESCAPE);
      desk.advance(100);
    }
  }
  // Compares the squares, the side to move and both scores. The dice are left out.
  bool SameBoard() {
    const GAME_DATA& theirs = thePeer.session->Game().Match().save;
    return std::memcmp(theirs.squares, save.squares, sizeof save.squares) == 0 && theirs.player == save.player &&
           theirs.score[0] == save.score[0] && theirs.score[1] == save.score[1];
  }
  Peer thePeer;
  HWND box = nullptr;
  int16_t mine = 0;  // the person's side
};

TEST_F(OnlineTest, TheBoxHostsWithACodeToCopyAndRefusesABadOne) {
  StartGame();
  Command(IDM_PLAYONLINE);
  desk.runUntilIdle();
  ASSERT_EQ(BoxCaption(), "Play Online");
  box = Box();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDC_ONLINECOPY))) << "nothing to copy before the code";
  // One character short of the full form, which has nine with the dash.
  SetDlgItemText(box, IDC_ONLINEJOINCODE, "K7Q2-MP3");
  SendMessage(box, WM_COMMAND, IDC_ONLINEJOIN, 0);
  desk.runUntilIdle();
  EXPECT_EQ(Box(), box) << "a bad code keeps the box";
  EXPECT_NE(ItemText(box, IDC_ONLINESTATUS).find("not a join code"), std::string::npos);

  SendMessage(box, WM_COMMAND, IDC_ONLINEHOST, 0);
  desk.advance(300);
  const std::string code = ItemText(box, IDC_ONLINECODE);
  net::JoinCode parsed;
  ASSERT_TRUE(net::ParseJoinCode(code, parsed)) << code;
  EXPECT_EQ(code.size(), 9U);
  EXPECT_EQ(peer->setup.code, code) << "the room is the code's";
  EXPECT_TRUE(peer->setup.host);
  EXPECT_EQ(peer->setup.domain, "localhost") << "the server `make server` starts, by default";
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(box, IDC_ONLINECOPY)));
  SendMessage(box, WM_COMMAND, IDC_ONLINECOPY, 0);
  EXPECT_EQ(GetClipboardText(), code);

  // Cancel: no network game, the game before goes on.
  SendMessage(box, WM_COMMAND, IDCANCEL, 0);
  desk.runUntilIdle();
  EXPECT_EQ(Box(), Main());
  EXPECT_FALSE(OnlineGameOn());
  // The side that would have been remote is still the computer's, as in the game that was running
  // before.
  EXPECT_EQ(save.ptype[1], PTYPE_COMPUTER);
}

TEST_F(OnlineTest, APeerPlaysTheOtherSideAndBothBoardsStayTheSame) {
  std::ofstream(folder / "WOPPLE.INI") << "[Network]\r\nServer=chat.example.org:5223\r\n";
  Host();
  EXPECT_EQ(peer->setup.domain, "chat.example.org");
  EXPECT_EQ(peer->setup.port, 5223);
  ASSERT_TRUE(OnlineGameOn());
  EXPECT_EQ(save.ptype[0], PTYPE_HUMAN);
  EXPECT_EQ(save.ptype[1], PTYPE_CYBORG);
  EXPECT_TRUE(SideDrivenFromOutside(1));
  EXPECT_FALSE(SideDrivenFromOutside(0));

  int turns = 0;
  for (; turns < 8 && Winner(save) < 0; ++turns) {
    WaitForTurn();
    ASSERT_EQ(save.player, 0);
    ASSERT_TRUE(SameBoard()) << "after " << turns << " turns";
    PlayOwnTurn();
    EXPECT_EQ(GetMenuState(hMainMenu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED))
        << "no undo in a network game";
  }
  WaitForTurn();
  EXPECT_TRUE(SameBoard());
  // Each turn counted here began with a roll by the person, so the peer's copy must have seen at
  // least that many draws.
  EXPECT_GE(thePeer.session->Game().Draws(), turns);
}

TEST_F(OnlineTest, AForgedMoveStopsTheGameWhichCanStillBeSavedAndPlayedOn) {
  Host();
  WaitForTurn();
  PlayOwnTurn();
  // The peer's next move arrives changed into one the rules do not allow.
  thePeer.tamper = true;
  // Several rounds may be needed, because a turn in which the peer only passes has no move to
  // forge.
  for (int turns = 0; turns < 10 && BoxCaption() != "Play Online"; ++turns) {
    // WaitForTurn would not do here: it waits for every box to go, and the Play Online box stays
    // up until it is answered.
    for (int i = 0; i < 100 && BoxCaption() != "Play Online" && (save.player != 0 || ComputerMoving()); ++i) {
      if (BoxCaption() == "Information") desk.press(VK_ESCAPE);
      desk.advance(100);
    }
    if (BoxCaption() != "Play Online") PlayOwnTurn();
  }
  ASSERT_EQ(BoxCaption(), "Play Online");
  EXPECT_NE(ItemText(Box(), 0xFFFF).find("stopped"), std::string::npos) << ItemText(Box(), 0xFFFF);
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  EXPECT_EQ(Box(), Main()) << "the window goes on";

  // Taken before saving and loading, so that the file and the continued game can both be compared
  // with the position at the stop.
  const GAME_DATA before = save;
  PostMessage(Main(), WM_COMMAND, IDM_SAVEGAME, 0);
  desk.runUntilIdle();
  desk.type("network");
  desk.press(VK_RETURN);
  if (Box() != Main()) desk.press(VK_RETURN);
  desk.runUntilIdle();
  GAME_DATA loaded;
  ASSERT_EQ(ReadSaveGameFile(loaded, (folder / "network.sav").string().c_str()), 1);
  EXPECT_EQ(std::memcmp(loaded.squares, before.squares, sizeof loaded.squares), 0);
  EXPECT_EQ(loaded.ptype[1], PTYPE_CYBORG);

  // Loaded again, it is an ordinary game: the computer plays the side that was remote.
  PostMessage(Main(), WM_COMMAND, IDM_LOADGAME, 0);
  desk.runUntilIdle();
  desk.press(VK_RETURN);  // the current game will be lost
  desk.runUntilIdle();
  desk.type("network");
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  EXPECT_FALSE(OnlineGameOn());
  EXPECT_FALSE(SideDrivenFromOutside(1));
  // The forged move was not played, so the turn is still the peer's, and the loop below can watch
  // the computer finish it.
  ASSERT_EQ(before.player, 1) << "stopped in the other side's turn, with its dice";
  const GAME_DATA& atLoad = before;
  for (int i = 0; i < 100 && save.player == 1; ++i) {
    if (Box() != Main()) desk.press(VK_ESCAPE);
    desk.advance(200);
  }
  EXPECT_EQ(save.player, 0) << "the computer played the side's turn";
  EXPECT_NE(std::memcmp(atLoad.squares, save.squares, sizeof save.squares), 0) << "and moved";
}

TEST_F(OnlineTest, JoinOnTheCommandLineOpensStraightIntoTheGame) {
  // The peer is in place before the window starts, as the host would be, and holds side 0, which
  // leaves side 1 to the person.
  thePeer.Start(0);
  mine = 1;
  desk.start([](HINSTANCE instance, HINSTANCE previous) {
    // Lower case and without the dash, to show that the code is brought to its usual form before
    // use.
    return WINMAIN(instance, previous, "--join k7q2mp3x", SW_SHOWNORMAL);
  });
  desk.press(VK_RETURN);  // About
  desk.runUntilIdle();
  EXPECT_EQ(Box(), Main()) << "no New Game box";
  ASSERT_TRUE(OnlineGameOn());
  EXPECT_EQ(OnlineCode(), "K7Q2-MP3X") << "typed as a person may";
  EXPECT_FALSE(peer->setup.host) << "a joiner does not make the room";
  EXPECT_EQ(save.ptype[0], PTYPE_CYBORG);
  EXPECT_TRUE(SideDrivenFromOutside(0));
  thePeer.arrived = true;
  for (int turns = 0; turns < 4 && Winner(save) < 0; ++turns) {
    WaitForTurn();
    ASSERT_EQ(save.player, 1);
    ASSERT_TRUE(SameBoard());
    PlayOwnTurn();
  }
}

TEST_F(OnlineTest, ABadCodeOnTheCommandLineIsSaidAndAnOrdinaryGameStarts) {
  desk.start([](HINSTANCE instance, HINSTANCE previous) {
    // Has the full length and differs from the good code K7Q2-MP3X only in its last letter, so it
    // is the letter O that gets it refused.
    return WINMAIN(instance, previous, "--join K7Q2-MP3O", SW_SHOWNORMAL);
  });
  desk.press(VK_RETURN);  // About
  desk.runUntilIdle();
  EXPECT_EQ(BoxCaption(), "Play Online");
  EXPECT_NE(ItemText(Box(), 0xFFFF).find("not a join code"), std::string::npos);
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  EXPECT_EQ(BoxCaption(), "New Game");
  EXPECT_FALSE(OnlineGameOn());
}

}  // namespace
