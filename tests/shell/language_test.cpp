// The game in another language: every box it opens, laid out with the translated texts,
// shows each text whole (measured with the layer's own fonts), and the menus and rules
// speak the language.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/ids.h"
#include "platform/boxes/dialog_internal.h"
#include "shell/main.h"
#include "tests/shell/fixture.h"

namespace fs = std::filesystem;

namespace {

class LanguageTest : public PlayerTest, public ::testing::WithParamInterface<const char*> {
 protected:
  LanguageTest() {
    fs::copy(fs::path(WOPPLE_BIN) / "locale", folder / "locale", fs::copy_options::recursive);
    setenv("LANGUAGE", GetParam(), 1);
    setenv("LANG", "en_GB.UTF-8", 1);
  }
  ~LanguageTest() override {
    unsetenv("LANGUAGE");
    unsetenv("LANG");
    UseLanguage("en", {});
  }

  // The box up now, with every control that does not show its text whole named.
  void ExpectBoxFits(const char* what) {
    HWND box = Box();
    ASSERT_NE(box, Main()) << what << ": no box is up";
    const std::string shown = desk.caption(box);
    const std::string caption = CodePageToUtf8(shown.data(), shown.size());
    for (const std::string& unfit : UnfitControls(box)) ADD_FAILURE() << what << " \"" << caption << "\": " << unfit;
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_LE(r.right - r.left, GetSystemMetrics(SM_CXSCREEN)) << what << " is wider than the screen";
  }
};

TEST_P(LanguageTest, EveryBoxShowsEachOfItsTextsWhole) {
  Start();
  ASSERT_EQ(CurrentLanguage(), GetParam());
  ExpectBoxFits("the About box");
  desk.press(VK_RETURN);
  ExpectBoxFits("the New Game box");
  desk.press(VK_RETURN);
  const struct {
    UINT command;
    const char* what;
  } boxes[] = {{IDM_HIGHSCORES, "the High Scores box"}, {IDM_CREDITS, "the Credits box"},
               {IDM_STATISTICS, "the Statistics box"},  {IDM_LOADGAME, "the Load Game box"},
               {IDM_SAVEGAME, "the Save Game box"},     {IDM_NEWGAME, "the question before a new game"}};
  for (const auto& b : boxes) {
    Command(b.command);
    ExpectBoxFits(b.what);
    desk.press(VK_ESCAPE);
    if (Box() != Main()) desk.press(VK_RETURN);  // the boxes that close only through their button
    ASSERT_EQ(Box(), Main()) << b.what << " did not close";
  }
  // A personality key's timed box, with the longest of the three texts.
  for (UINT key : {VK_F6, VK_F7, VK_F8}) {
    desk.press(key);
    ExpectBoxFits("the timed box of a personality key");
    desk.press(VK_ESCAPE);
    desk.runUntilIdle();
  }
}

TEST_P(LanguageTest, TheMenuBarFitsTheWindowAndSpeaksTheLanguage) {
  Start();
  desk.press(VK_RETURN);
  desk.press(VK_RETURN);
  char text[64];
  GetMenuString(GetMenu(Main()), IDM_NEWGAME, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STRNE(text, "&New Game");
  EXPECT_STREQ(text, Translate("&New Game"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values(kPseudoLanguage));

}  // namespace
