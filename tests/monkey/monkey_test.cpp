// A monkey at the mouse and keyboard: random clicks, keys, menu commands, box
// answers, focus changes and waits, across games against the computer. After
// every action each side's twelve stones must still add up and the program must
// be alive and waiting for input.
//
// WOPPLE_MONKEY_SEED and WOPPLE_MONKEY_ACTIONS choose the run
// (WOPPLE_MONKEY_TRACE=1 prints each action); a failure names the seed and the
// action, and the same seed plays the same actions again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "appstate/globals.h"
#include "base/themes.h"
#include "game/board.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "paint/geometry.h"
#include "platform/headless/desktop.h"
#include "platform/media/recording.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/main.h"

namespace fs = std::filesystem;

// Run by hand under LeakSanitizer: fontconfig keeps its configuration cache for the life of
// the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

uint64_t EnvNumber(const char* name, uint64_t def) {
  const char* text = std::getenv(name);
  return text != nullptr && text[0] != '\0' ? std::strtoull(text, nullptr, 10) : def;
}

// What a side owns: home, track, the stone in hand (only the side to move holds
// one), score.
int StonesOf(int16_t p) {
  int n = StonesOnSquare(windowMatch, 0, HomeRow(p), p) + save.score[p];
  for (int16_t row = 1; row < kRows - 1; ++row) {
    for (int16_t col = 0; col < kLanes; ++col) n += StonesOnSquare(windowMatch, col, row, p);
  }
  if (save.HoldX != -1 && save.player == p) ++n;
  return n;
}

// An action that never returns is a hang: the test cannot get control back to
// say so.
class Watchdog {
 public:
  explicit Watchdog(uint64_t seed) : seed_(seed), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  void Begin(uint64_t action, const char* what) {
    what_ = what;
    action_ = action;
    started_ = Now();
  }

 private:
  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (Now() - started_ > 30000) {
        std::fprintf(stderr,
                     "monkey: hang: seed %llu, action %llu (%s) did not return "
                     "in 30 s\n",
                     static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(action_.load()),
                     what_.load());
        std::_Exit(3);
      }
    }
  }
  uint64_t seed_;
  std::atomic<bool> done_{false};
  std::atomic<uint64_t> action_{0};
  std::atomic<const char*> what_{""};
  std::atomic<int64_t> started_{Now()};
  std::thread thread_;
};

class Monkey {
 public:
  explicit Monkey(uint64_t seed) : seed_(seed), rng_(static_cast<uint32_t>(seed)) {
    folder_ = fs::temp_directory_path() / ("wopple-monkey-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    for (const auto& entry : fs::directory_iterator(WOPPLE_BIN)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".WAV" || ext == ".MID" || ext == ".HLP")
        fs::copy_file(entry.path(), folder_ / entry.path().filename());
    }
    UseProgramFolder((folder_.string() + "/").c_str());
    previous_ = fs::current_path();
    fs::current_path(folder_);  // where the file boxes save
    Start();
  }
  ~Monkey() {
    desk_.reset();
    UseProgramFolder(nullptr);
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  std::string Top() {
    HWND t = desk_->active();
    return t == nullptr ? "none" : desk_->caption(t);
  }
  int restarts = 0;
  int games = 0;  // games won by either side
  int busy = 0;   // actions in a row after which the program was still busy

  // One random action; returns its kind for the failure message.
  const char* Act() {
    HWND top = desk_->active();
    if (top == nullptr || !IsWindow(top)) top = hwndMain;
    const bool boxUp = top != hwndMain;
    if (boxUp && (Top() == "Open" || Top() == "Save As")) return FileBox();
    const uint32_t k = Pick(100);
    if (k < 40 && !boxUp) return Play();
    if (k < 30) {
      Click(top, 1);
      return boxUp ? "click in a box" : "click on the board";
    }
    if (k < 32) {
      Click(top, 2);
      return "right click";
    }
    if (k < 50) {
      RECT r{};
      GetClientRect(top, &r);
      desk_->moveTo(top, Pick(r.right + 8) - 4, Pick(r.bottom + 8) - 4);
      return "mouse move";
    }
    if (k < 70) {
      static constexpr UINT kKeys[] = {VK_RETURN, VK_RETURN, VK_ESCAPE, VK_ESCAPE, VK_TAB,   VK_SPACE,
                                       VK_F6,     VK_F7,     VK_F8,     VK_F9,     VK_HOME,  VK_UP,
                                       VK_DOWN,   VK_LEFT,   VK_RIGHT,  VK_BACK,   VK_DELETE};
      if (Pick(4) == 0) {
        desk_->press('A' + Pick(26));
        return "letter";
      }
      desk_->press(kKeys[Pick(std::size(kKeys))]);
      return "key";
    }
    if (k < 80) {
      // The menu bar offers commands only while no box is up. Exit and the
      // themes without pictures would end the program.
      static constexpr UINT kCommands[] = {IDM_NEWGAME,   IDM_LOADGAME,  IDM_SAVEGAME,  IDM_HIGHSCORES,  IDM_SOUNDFX,
                                           IDM_MUSIC,     IDM_UNDO,      IDM_MOVEFORME, IDM_MOVEFORME,   IDM_MOVEFORME,
                                           IDM_MOVEFORME, IDM_MOVEFORME, IDM_BOARD0,    ThemeCommand(1), IDM_RULES,
                                           IDM_ABOUT,     IDM_CREDITS};
      if (boxUp) {
        desk_->press(Pick(2) == 0 ? VK_RETURN : VK_ESCAPE);
        return "box answer";
      }
      PostMessage(hwndMain, WM_COMMAND, kCommands[Pick(std::size(kCommands))], 0);
      desk_->runUntilIdle();
      return "menu command";
    }
    if (k < 84) {
      if (boxUp && Pick(3) == 0) {
        desk_->closeBox(top);
        return "close a box";
      }
      desk_->setAppFocus(false);
      desk_->advance(Pick(500));
      desk_->setAppFocus(true);
      return "focus away and back";
    }
    if (k < 86) {
      desk_->setAppFocus(Pick(3) != 0);
      return "focus change";
    }
    {
      const uint32_t ms = Pick(4) == 0 ? Pick(20000) : Pick(1500);
      media_.Advance(ms);
      desk_->advance(ms);
      return "time passes";
    }
  }

  // The program still answers the player: with every box answered, a menu
  // command opens its box, and the box closes again. The logo and the game-over
  // shows swallow the command that ends them, and a computer's turn with its
  // information boxes may come first: the command is given five times before
  // the program counts as deaf.
  std::string Probe() {
    desk_->setAppFocus(true);
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (save.ptype[0] != PTYPE_HUMAN && save.ptype[1] != PTYPE_HUMAN) {
        // The computer plays both sides; its information boxes take every
        // command posted while they are up. Alive means its game goes on.
        const int16_t turn = save.turn;
        const int16_t scores = static_cast<int16_t>(save.score[0] + save.score[1]);
        for (int i = 0; i < 10 && save.turn == turn && save.score[0] + save.score[1] == scores; ++i) {
          if (desk_->active() != hwndMain) desk_->press(VK_RETURN);
          desk_->advance(3000);
        }
        if (save.turn == turn && save.score[0] + save.score[1] == scores) return "the computer's game stands still";
        return {};
      }
      for (int i = 0; i < 12 && desk_->active() != hwndMain; ++i) {
        desk_->press(i % 2 == 0 ? VK_ESCAPE : VK_RETURN);  // some boxes close only through OK
        desk_->advance(3000);
      }
      if (desk_->active() != hwndMain) {
        std::string all;
        for (HWND w : desk_->windows()) all += " [" + desk_->caption(w) + (w == hwndMain ? " (main)" : "") + "]";
        return "a box stays up after twelve answers: " + Top() + "; windows" + all;
      }
      PostMessage(hwndMain, WM_COMMAND, IDM_HIGHSCORES, 0);
      desk_->runUntilIdle();
      for (int i = 0; i < 8 && Top() != "High Scores"; ++i) {
        desk_->advance(3000);
        if (desk_->active() != hwndMain && Top() != "High Scores") desk_->press(VK_RETURN);
      }
      if (Top() == "High Scores") {
        desk_->press(VK_RETURN);
        if (desk_->active() != hwndMain) return "High Scores did not close";
        return {};
      }
    }
    return "High Scores did not open in five tries; the top window is " + Top() + " (focus " +
           std::to_string(HaveFocus) + ", idle " + std::to_string(desk_->idle()) + ", types " +
           std::to_string(save.ptype[0]) + std::to_string(save.ptype[1]) + ", score " + std::to_string(save.score[0]) +
           ":" + std::to_string(save.score[1]) + ", turn " + std::to_string(save.turn) + ", presents " +
           std::to_string(desk_->presents(hwndMain)) + ")";
  }

  // After each action: the program lives (restarted if it ended), waits for
  // input, and each side still has its twelve stones.
  std::string Check() {
    const bool over = save.score[0] > 11 || save.score[1] > 11;
    if (over && !over_) ++games;
    over_ = over;
    if (desk_->finished()) {
      ++restarts;
      Start();
    }
    if (!IsWindow(hwndMain)) return "the main window is gone";
    busy = desk_->idle() ? 0 : busy + 1;
    if (busy > 40) {
      // Give it focus and keys that end any animation; a program that still
      // never waits is hung.
      desk_->setAppFocus(true);
      desk_->press(VK_ESCAPE);
      desk_->advance(60000);
      if (!desk_->idle()) return "the program stays busy and never waits for input";
      busy = 0;
    }
    // Before the first game begins the record is still empty.
    if (save.header[0] == '\0') return {};
    for (int16_t p = 0; p < 2; ++p) {
      const int n = StonesOf(p);
      if (n != kStonesPerSide) {
        return "side " + std::to_string(p) + " has " + std::to_string(n) + " stones (score " +
               std::to_string(save.score[p]) + ", held " + std::to_string(save.HoldX) + "," +
               std::to_string(save.HoldY) + ", to move " + std::to_string(save.player) + ")";
      }
    }
    return SurvivesSaveAndLoad();
  }

  // Whenever the player could save (the program waits, no box is up), the game's record
  // survives a save and a load unchanged.
  std::string SurvivesSaveAndLoad() {
    if (!desk_->idle() || desk_->active() != hwndMain) return {};
    const GAME_DATA before = save;
    const std::string file = (folder_ / "monkey-check.sav").string();
    if (WriteSaveGameFile(save, file.c_str()) != 1) return "the game could not be saved";
    if (ReadSaveGameFile(windowMatch, file.c_str()) != 1) {
      return "the game's own save does not load (turn " + std::to_string(before.turn) + ", score " +
             std::to_string(before.score[0]) + ":" + std::to_string(before.score[1]) + ", held " +
             std::to_string(before.HoldX) + "," + std::to_string(before.HoldY) + ", dice " +
             std::to_string(before.Dice[0]) + "," + std::to_string(before.Dice[1]) + ")";
    }
    if (std::memcmp(&save, &before, sizeof save) != 0) return "the game changed in a save and a load";
    ++saves;
    return {};
  }
  int saves = 0;  // records saved and loaded back

 private:
  uint32_t Pick(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }

  // The file boxes can walk the whole file system; here the monkey only types a
  // name in the program's folder, so it neither loads other programs' files nor
  // writes outside it.
  const char* FileBox() {
    const uint32_t k = Pick(20);
    if (k < 8) {
      desk_->press('A' + Pick(26));
      return "letter in a file box";
    }
    if (k < 10) {
      desk_->press(VK_BACK);
      return "backspace in a file box";
    }
    desk_->press(k < 15 ? VK_RETURN : VK_ESCAPE);
    return "file box answer";
  }

  // A player who means it: a stone of the side to move, or a destination of the
  // stone in hand.
  const char* Play() {
    if (Pick(6) == 0) {
      Click(hwndMain, 1);
      return "click on the board";
    }
    const int16_t p = save.player;
    if (save.HoldX != -1 && save.moveCount > 0 && Pick(8) != 0) {
      const MOVES& m = save.Moves[Pick(static_cast<uint32_t>(save.moveCount))];
      desk_->click(hwndMain, SquareCentre(m.col, m.row).x, SquareCentre(m.col, m.row).y);
      return "put a stone on a destination";
    }
    for (int tries = 0; tries < 20; ++tries) {
      const int16_t col = static_cast<int16_t>(Pick(kLanes));
      const int16_t row = static_cast<int16_t>(Pick(kRows));
      if (StonesOnSquare(windowMatch, col, row, p) > 0) {
        desk_->click(hwndMain, SquareCentre(col, row).x, SquareCentre(col, row).y);
        return "click a stone of the side to move";
      }
    }
    Click(hwndMain, 1);
    return "click on the board";
  }

  void Click(HWND w, int button) {
    RECT r{};
    GetClientRect(w, &r);
    desk_->click(w, Pick(r.right), Pick(r.bottom), button);
  }

  void Start() {
    desk_.reset();
    desk_ = std::make_unique<HeadlessDesktop>(1280, 1024, 1);
    desk_->start([](HINSTANCE instance, HINSTANCE previous) { return WINMAIN(instance, previous, "", SW_SHOWNORMAL); });
    // The program seeded its dice from the clock; the run's own seed makes it
    // repeatable.
    SeedRandom(static_cast<uint32_t>(seed_ + static_cast<uint64_t>(restarts)));
  }

  bool over_ = false;
  uint64_t seed_;
  std::mt19937 rng_;
  fs::path folder_;
  fs::path previous_;
  RecordingMedia media_;
  std::unique_ptr<HeadlessDesktop> desk_;
};

TEST(Monkey, RandomPlayKeepsTheStonesAndTheProgramAlive) {
  const uint64_t seed = EnvNumber("WOPPLE_MONKEY_SEED", 20261222);
  const uint64_t actions = EnvNumber("WOPPLE_MONKEY_ACTIONS", 1000);
  const bool trace = std::getenv("WOPPLE_MONKEY_TRACE") != nullptr;  // one line per action
  std::printf("monkey: seed %llu, %llu actions\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(actions));
  Watchdog watchdog(seed);
  Monkey monkey(seed);
  for (uint64_t i = 1; i <= actions; ++i) {
    watchdog.Begin(i, "");
    const char* what = monkey.Act();
    watchdog.Begin(i, what);
    const std::string fault = monkey.Check();
    if (trace) {
      std::printf("%llu %s -> %s turn %d score %d:%d\n", static_cast<unsigned long long>(i), what, monkey.Top().c_str(),
                  save.turn, save.score[0], save.score[1]);
    }
    ASSERT_EQ(fault, "") << "seed " << seed << ", action " << i << " (" << what << ")";
    if (i % 1000 == 0) {
      ASSERT_EQ(monkey.Probe(), "") << "seed " << seed << ", after action " << i;
    }
  }
  std::printf("monkey: %d games won, %d restarts, %d records saved and loaded back\n", monkey.games, monkey.restarts,
              monkey.saves);
}

}  // namespace
