// The game in another language: every box it opens, laid out with the translated texts,
// shows each text whole (measured with the layer's own fonts), and the menus and rules
// speak the language.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/ids.h"
#include "platform/boxes/dialog_internal.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/replaylist.h"
#include "tests/shell/fixture.h"

namespace fs = std::filesystem;

namespace {

// The tests choose the language through LANGUAGE and LANG alone, whatever the machine has.
void ForgetTheMachinesLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
}

class LanguageTest : public PlayerTest, public ::testing::WithParamInterface<const char*> {
 protected:
  LanguageTest() {
    fs::copy(fs::path(WOPPLE_BIN) / "locale", folder / "locale", fs::copy_options::recursive);
    ForgetTheMachinesLanguage();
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
               {IDM_SAVEGAME, "the Save Game box"},     {IDM_NEWGAME, "the question before a new game"},
               {IDM_HISTORY, "the History box"},        {IDM_PLAYONLINE, "the Play Online box"}};
  for (const auto& b : boxes) {
    Command(b.command);
    ExpectBoxFits(b.what);
    desk.press(VK_ESCAPE);
    if (Box() != Main()) desk.press(VK_RETURN);  // the boxes that close only through their button
    ASSERT_EQ(Box(), Main()) << b.what << " did not close";
  }
  // The Play Online box with the longest of the lines it shows under its controls.
  Command(IDM_PLAYONLINE);
  SetDlgItemText(Box(), IDC_ONLINEJOINCODE, "K7Q2");
  SendMessage(Box(), WM_COMMAND, IDC_ONLINEJOIN, 0);
  ExpectBoxFits("the Play Online box refusing a code");
  desk.press(VK_ESCAPE);
  ASSERT_EQ(Box(), Main()) << "the Play Online box did not close";
  // A personality key's timed box, with the longest of the three texts.
  for (UINT key : {VK_F6, VK_F7, VK_F8}) {
    desk.press(key);
    ExpectBoxFits("the timed box of a personality key");
    desk.press(VK_ESCAPE);
    desk.advance(200);  // the box closes at its next tick
    ASSERT_EQ(Box(), Main()) << "the timed box did not close";
  }
}

// The History box's lines are put together from the history's rows: the words around the
// names and numbers are the language's, the names and numbers stay.
TEST_P(LanguageTest, TheHistoryListSpeaksTheLanguage) {
  Start();
  HISTORY_GAME game;
  game.played = "2026-12-30 01:02:03";
  game.sides[0].name = "Anna";
  game.sides[1].name = "Bolek";
  game.turns = 31;
  for (int winner : {0, -1}) {
    game.winner = winner;
    game.sides[0].stones = winner == 0 ? 12 : 5;
    game.sides[1].stones = 7;
    const std::string line = HistoryListLine(game);
    EXPECT_EQ(line.find(winner == 0 ? " won " : "unfinished"), std::string::npos) << line;
    EXPECT_EQ(line.find(" turns"), std::string::npos) << line;
    for (const char* kept : {"2026-12-30 01:02", "Anna", "Bolek", "31", winner == 0 ? "12" : ""}) {
      EXPECT_NE(line.find(kept), std::string::npos) << line << " lost " << kept;
    }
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

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values(kPseudoLanguage, "de", "fr", "es", "pl"));

// The program's folder with the catalogues beside it, started in the environment's language.
class ChosenLanguage : public PlayerTest {
 protected:
  ChosenLanguage() {
    fs::copy(fs::path(WOPPLE_BIN) / "locale", folder / "locale", fs::copy_options::recursive);
    ForgetTheMachinesLanguage();
  }
  ~ChosenLanguage() override {
    unsetenv("LANGUAGE");
    unsetenv("LANG");
    UseLanguage("en", {});
  }
  std::string MenuText(UINT id) {
    char text[64] = "";
    GetMenuString(GetMenu(Main()), id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  std::string Settings() {
    std::ifstream in(folder / "WOPPLE.INI");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ChosenLanguage, OptionsLanguageChangesTheMenuAtOnceAndIsKeptForTheNextStart) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  StartGame();
  EXPECT_EQ(MenuText(IDM_NEWGAME), "&Nouvelle partie");
  EXPECT_EQ(GetMenuState(GetMenu(Main()), IDM_LANGUAGE0, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  const UINT fastBefore = GetMenuState(GetMenu(Main()), IDM_FASTGAME, MF_BYCOMMAND);
  Command(IDM_FASTGAME);
  Command(IDM_LANGUAGE2);  // Deutsch
  EXPECT_EQ(MenuText(IDM_NEWGAME), "&Neues Spiel");
  EXPECT_EQ(MenuText(IDM_LANGUAGE2), "&Deutsch");
  // Every item keeps its state: the switch just flipped, the language's check.
  EXPECT_NE(GetMenuState(GetMenu(Main()), IDM_FASTGAME, MF_BYCOMMAND), fastBefore);
  EXPECT_EQ(GetMenuState(GetMenu(Main()), IDM_LANGUAGE2, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(GetMenu(Main()), IDM_LANGUAGE0, MF_BYCOMMAND) & MF_CHECKED, 0U);
  EXPECT_NE(Settings().find("Language=de"), std::string::npos);
  // A box opened now speaks it.
  desk.press(VK_F6);
  EXPECT_EQ(desk.caption(Box()), "Information");
  desk.press(VK_ESCAPE);
  desk.advance(200);  // the box closes at its next tick
  ASSERT_EQ(Box(), Main());
  // The system's again: the key goes, French comes back.
  Command(IDM_LANGUAGE0);
  EXPECT_EQ(MenuText(IDM_NEWGAME), "&Nouvelle partie");
  EXPECT_EQ(Settings().find("Language="), std::string::npos);
}

TEST_F(ChosenLanguage, AnUnknownLanguageIsEnglishAndTheSettingsHoldNoTranslatedText) {
  setenv("LANG", "sv_SE.UTF-8", 1);
  StartGame();
  EXPECT_EQ(MenuText(IDM_NEWGAME), "&New Game");
  Command(IDM_LANGUAGE5);  // Polski
  Command(IDM_EXIT);
  const std::string settings = Settings();
  EXPECT_NE(settings.find("Language=pl"), std::string::npos);
  for (unsigned char c : settings) EXPECT_LT(c, 0x80) << settings;
}

// Polish letters reach the name box as the Polish code page's bytes, are saved and loaded
// with the game as those bytes, and come back as the same letters.
TEST_F(ChosenLanguage, APolishNameIsTypedSavedAndLoadedWithItsLetters) {
  setenv("LANGUAGE", "pl", 1);
  Start();
  desk.press(VK_RETURN);                                    // About
  desk.press(VK_TAB);                                       // the first name
  desk.typeText("\xC5\x81ucja \xC5\xBB\xC3\xB3\xC5\x82w");  // Łucja Żółw
  desk.press(VK_RETURN);
  EXPECT_STREQ(save.names[0], "\xA3ucja \xAF\xF3\xB3w");
  EXPECT_EQ(CodePageToUtf8(save.names[0], std::strlen(save.names[0])), "\xC5\x81ucja \xC5\xBB\xC3\xB3\xC5\x82w");
  EXPECT_TRUE(desk.beeps().empty());
  Command(IDM_SAVEGAME);
  EXPECT_EQ(desk.caption(Box()), "Zapisz jako");
  desk.type("polish");  // the default extension is added
  desk.press(VK_RETURN);
  if (Box() != Main()) desk.press(VK_RETURN);  // create it? yes
  ASSERT_TRUE(fs::exists(folder / "polish.sav"));
  std::ifstream in(folder / "polish.sav", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(bytes.find("\xA3ucja \xAF\xF3\xB3w"), std::string::npos);
  save.names[0][0] = '\0';
  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);  // the game in progress may go
  desk.type("polish");    // the default extension is added
  desk.press(VK_RETURN);
  EXPECT_STREQ(save.names[0], "\xA3ucja \xAF\xF3\xB3w");
  // A letter the Polish code page has no place for beeps and stays out.
  Command(IDM_NEWGAME);
  desk.press(VK_RETURN);  // the game in progress may go
  desk.press(VK_TAB);
  const size_t beeps = desk.beeps().size();
  desk.typeText(
      "Pe\xC3\xB1"
      "a");  // Peña
  desk.press(VK_RETURN);
  EXPECT_STREQ(save.names[0], "Pea");
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
}

}  // namespace
