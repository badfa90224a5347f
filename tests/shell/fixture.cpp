#include "tests/shell/fixture.h"

#include <unistd.h>

#include <algorithm>

#include "appstate/globals.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "shell/hintjob.h"
#include "shell/main.h"

namespace fs = std::filesystem;

PlayerTest::PlayerTest() {
  folder = fs::temp_directory_path() / ("wopple-player-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(WOPPLE_BIN)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".WAV" || ext == ".MID" || ext == ".HLP") fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  UseProgramFolder((folder.string() + "/").c_str());
  // The file boxes start in the current folder.
  previousFolder = fs::current_path();
  fs::current_path(folder);
}

PlayerTest::~PlayerTest() {
  UseProgramFolder(nullptr);
  fs::current_path(previousFolder);
  fs::remove_all(folder);
}

void PlayerTest::Start() {
  desk.start([](HINSTANCE instance, HINSTANCE previous) { return WINMAIN(instance, previous, "", SW_SHOWNORMAL); });
  // The program seeded itself from the clock; every test plays the same dice instead.
  SeedRandom(seed);
}

void PlayerTest::StartGame(bool computerSecond) {
  Start();
  desk.press(VK_RETURN);  // About: OK
  if (!computerSecond) {
    // The second list: Tab to it and pick the first entry.
    for (int i = 0; i < 4; ++i) desk.press(VK_TAB);
    desk.press(VK_UP);
  }
  desk.press(VK_RETURN);  // New Game: OK
}

HWND PlayerTest::Main() { return hwndMain; }

void PlayerTest::AdvanceSearching(uint32_t ms) {
  // Shorter than the window's look for a result: a search started in one step is over
  // before the step in which the window looks.
  constexpr uint32_t kStep = 5;
  for (uint32_t passed = 0; passed < ms; passed += kStep) {
    desk.advance(std::min(kStep, ms - passed));
    WaitForExpertJobs();
  }
}

void PlayerTest::Command(UINT id) {
  PostMessage(hwndMain, WM_COMMAND, id, 0);
  desk.runUntilIdle();
}

bool PlayerTest::Played(const std::string& name) const {
  for (const std::string& file : media.played) {
    if (fs::path(file).filename() == name) return true;
  }
  return false;
}
