// The open and save boxes on a folder of the test's own, with the settings the game uses:
// the two filters, "*.sav" to start with, flags 0x2800 and the default extension "sav".
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/boxes/fixture.h"

namespace fs = std::filesystem;

namespace {

// Ids of controls inside the file box: the edit box for the name, the list of files, the list of
// folders and the drop-down list of file types.
constexpr int kName = 1152, kFiles = 1120, kFolders = 1121, kTypes = 1136;

// Gives each test a fresh folder with known files, makes it the current folder so that the box
// opens there, and keeps the buffers the box works on.
class FileBoxes : public BoxTest {
 protected:
  FileBoxes() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Leftovers under the same name are removed before the folder is built.
    root = fs::temp_directory_path() / ("wopple-filebox-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "saves" / "old");
    // The names differ in case and extension on purpose, to show that the filter ignores the one
    // and respects the other. Each stream is a temporary and closes at once, so the file is
    // complete before a box lists it.
    for (const char* f : {"monday.sav", "TUESDAY.SAV", "notes.txt"}) std::ofstream(root / f) << "x";
    std::ofstream(root / "saves" / "deep.sav") << "x";
    previous = fs::current_path();
    fs::current_path(root);
    // The box takes its starting pattern from the buffer that later receives the chosen path.
    std::strcpy(name, "*.sav");
  }
  ~FileBoxes() override {
    // The current folder is restored first, so the process does not stand in a folder that is
    // being deleted.
    fs::current_path(previous);
    fs::remove_all(root);
  }

  // Opens the box the way the game does; *chosen gets its result.
  void Show(bool save, BOOL* chosen, DWORD maxFile = sizeof(name)) {
    // Show returns while the box is still open, so the structure, name and title are members:
    // locals would be gone when the box writes its answer. Clearing the structure drops what an
    // earlier box left in it.
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = main;
    // Pairs of label and pattern, each ended by a zero. The literal's own ending zero gives the
    // second zero in a row that closes the list.
    ofn.lpstrFilter = "Wopple? File (*.sav)\0*.sav\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = maxFile;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.Flags = 0x2800;
    ofn.lpstrDefExt = "sav";
    // *chosen is written only when the box ends. The tests start it at -1, so it tells three
    // states apart: still open, FALSE and TRUE.
    Run([this, save, chosen](HWND) { *chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn); });
  }

  std::vector<std::string> Entries(int id) {
    HWND box = Box();
    std::vector<std::string> out;
    // An error is reported as LB_ERR, which is -1, so the loop does not run and the result is
    // empty.
    const LRESULT n = SendDlgItemMessage(box, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buffer[512];
      // LB_GETTEXT is not told the size of the buffer, so an entry has to fit in 512 bytes with
      // its zero.
      SendDlgItemMessage(box, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      out.push_back(buffer);
    }
    return out;
  }

  void TypeName(const char* text) {
    HWND box = Box();
    SetFocus(GetDlgItem(box, kName));
    // From 0 to -1 selects the whole text, so the typed characters replace the old name or pattern
    // instead of being added to it.
    SendDlgItemMessage(box, kName, EM_SETSEL, 0, -1);
    Type(text);
  }

  fs::path root, previous;
  char name[4096];
  char title[256];
  OPENFILENAME ofn;
};

TEST_F(FileBoxes, ShowTheMatchingFilesAndTheFoldersOfTheCurrentFolder) {
  BOOL chosen = -1;
  Show(false, &chosen);
  HWND box = Box();
  EXPECT_EQ(desk.caption(box), "Open");
  EXPECT_EQ(Entries(kFiles), (std::vector<std::string>{"monday.sav", "TUESDAY.SAV"})) << "the pattern ignores case";
  const std::vector<std::string> folders = Entries(kFolders);
  // Needs at least the root and "saves", and guards the calls to front and back.
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders.front(), "/") << "the root first";
  EXPECT_EQ(folders.back(), "saves");
  char text[64];
  GetDlgItemText(box, kName, text, sizeof text);
  EXPECT_STREQ(text, "*.sav");
  // All files: the other filter.
  SetFocus(GetDlgItem(box, kTypes));
  // The list of types is closed, so Down changes the selection at once and the file list follows
  // the new filter.
  desk.press(VK_DOWN);
  EXPECT_EQ(Entries(kFiles), (std::vector<std::string>{"monday.sav", "notes.txt", "TUESDAY.SAV"}));
  GetDlgItemText(box, kName, text, sizeof text);
  EXPECT_STREQ(text, "*.*");
  desk.press(VK_ESCAPE);
  EXPECT_EQ(chosen, FALSE);
  EXPECT_STREQ(name, "*.sav") << "cancelled: the buffer is left as it was";
  // FALSE is returned for a cancelled box and for a failure alike. The extended error is 0 only
  // when the user cancelled.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileBoxes, ADoubleClickOnAFileChoosesIt) {
  BOOL chosen = -1;
  Show(false, &chosen);
  HWND box = Box();
  RECT r{};
  GetWindowRect(GetDlgItem(box, kFiles), &r);
  POINT o{0, 0};
  ClientToScreen(box, &o);
  const int x = r.left - o.x + 20, y = r.top - o.y + 2 + 8 + 16;  // the second entry
  desk.click(box, x, y);
  char text[64];
  GetDlgItemText(box, kName, text, sizeof text);
  EXPECT_STREQ(text, "TUESDAY.SAV") << "a click puts the name in the edit box";
  // No time passes on the desktop between the two clicks and they hit the same point, so this one
  // completes a double click.
  desk.click(box, x, y);
  ASSERT_EQ(chosen, TRUE);
  EXPECT_EQ(fs::path(name), root / "TUESDAY.SAV");
  EXPECT_STREQ(title, "TUESDAY.SAV");
  // Both offsets count from the start of name: one to the part after the last slash, the other to
  // the part after the dot.
  EXPECT_STREQ(name + ofn.nFileOffset, "TUESDAY.SAV");
  EXPECT_STREQ(name + ofn.nFileExtension, "SAV");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

TEST_F(FileBoxes, ANameWithoutExtensionGetsTheDefaultOne) {
  BOOL chosen = -1;
  Show(true, &chosen);
  EXPECT_EQ(desk.caption(Box()), "Save As");
  TypeName("monday");
  desk.press(VK_RETURN);
  // "monday" has no extension, so "sav" is added before the box looks for the file.
  ASSERT_EQ(chosen, TRUE) << "monday.sav exists: no question";
  EXPECT_EQ(fs::path(name), root / "monday.sav");
}

TEST_F(FileBoxes, AMissingFileBringsTheQuestionWhetherToCreateIt) {
  BOOL chosen = -1;
  Show(true, &chosen);
  HWND box = Box();
  TypeName("sunday");
  desk.press(VK_RETURN);
  // The question is a window of its own and becomes the active one, so Box() now returns it
  // instead of the file box.
  HWND question = Box();
  ASSERT_NE(question, box);
  EXPECT_EQ(desk.caption(question), "Save As");
  // The focus starts on Yes, and one Tab moves it to No.
  desk.press(VK_TAB);
  desk.press(VK_RETURN);  // No
  EXPECT_EQ(Box(), box) << "No: back in the file box";
  EXPECT_EQ(chosen, -1);
  // The name "sunday" is still in the edit box, so Enter alone brings the same question again.
  desk.press(VK_RETURN);
  EXPECT_NE(Box(), box);
  desk.press(VK_RETURN);  // Yes
  ASSERT_EQ(chosen, TRUE);
  EXPECT_EQ(fs::path(name), root / "sunday.sav");
  EXPECT_FALSE(fs::exists(root / "sunday.sav")) << "the box only names the file";
}

TEST_F(FileBoxes, AMissingFolderIsRefused) {
  BOOL chosen = -1;
  Show(true, &chosen);
  HWND box = Box();
  TypeName("nowhere/game");
  desk.press(VK_RETURN);
  HWND warning = Box();
  ASSERT_NE(warning, box);
  char text[256];
  GetDlgItemText(warning, 0xFFFF, text, sizeof text);
  EXPECT_NE(std::strstr(text, "does not exist"), nullptr) << text;
  desk.press(VK_RETURN);
  EXPECT_EQ(Box(), box) << "the file box stays, for another name";
  EXPECT_EQ(chosen, -1);
  TypeName("saves/game");
  desk.press(VK_RETURN);
  desk.press(VK_RETURN);  // Yes, create it
  ASSERT_EQ(chosen, TRUE);
  EXPECT_EQ(fs::path(name), root / "saves" / "game.sav") << "a typed folder, relative to the one shown";
}

// After the box refuses a name (a folder that does not exist; a file not to be created),
// the name is selected again: what the user types next replaces it.
TEST_F(FileBoxes, ARefusedNameIsSelectedForTypingAgain) {
  struct Case {
    const char* typed;
    UINT answer;  // what closes the refusal
  };
  // The first name brings a warning that Enter closes, the second a question that N answers. Show
  // does not reset name, so the second round starts with the path the first one chose, and
  // TypeName replaces whatever is shown.
  for (const Case c : {Case{"nowhere/game", VK_RETURN}, Case{"sunday", 'N'}}) {
    SCOPED_TRACE(c.typed);
    BOOL chosen = -1;
    Show(false, &chosen);
    HWND box = Box();
    TypeName(c.typed);
    desk.press(VK_RETURN);
    ASSERT_NE(Box(), box);
    desk.press(c.answer);
    ASSERT_EQ(Box(), box);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, kName));
    // Type and not TypeName, which would select the text itself and hide whether the box had done
    // so.
    Type("monday");
    char text[64];
    GetDlgItemText(box, kName, text, sizeof text);
    EXPECT_STREQ(text, "monday");
    desk.press(VK_RETURN);
    EXPECT_EQ(chosen, TRUE);
    EXPECT_EQ(fs::path(name), root / "monday.sav");
  }
}

// Ctrl+A selects the whole name, a double click the word under the pointer, and Alt+Down
// opens the list of file types as F4 does.
TEST_F(FileBoxes, TheNameSelectsByKeyAndDoubleClickAndAltDownOpensTheTypes) {
  BOOL chosen = -1;
  Show(true, &chosen);
  HWND box = Box();
  HWND edit = GetDlgItem(box, kName);
  SetDlgItemText(box, kName, "old game");
  const RECT r = ControlRect(box, kName);
  desk.click(box, r.left + 6, (r.top + r.bottom) / 2);  // at "old"
  ASSERT_EQ(GetFocus(), edit);
  desk.keyDown(VK_CONTROL);
  desk.press('A');
  desk.keyUp(VK_CONTROL);
  // EM_GETSEL packs the start into the low word and the end into the high word. "old game" has 8
  // characters, so the whole name is 0 to 8.
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 8));

  // Without the pause the next click could count as the second half of a double click begun by the
  // first one.
  desk.advance(600);  // long after the click that gave the box the focus
  desk.click(box, r.left + 10, (r.top + r.bottom) / 2);
  const LRESULT caret = SendMessage(edit, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(caret), HIWORD(caret)) << "one click only places the caret";
  desk.click(box, r.left + 10, (r.top + r.bottom) / 2);
  // "old" covers positions 0 to 3 and the space is not included, so typing "new" leaves "new
  // game".
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 3)) << "the second selects the word";
  Type("new");
  char text[64];
  GetDlgItemText(box, kName, text, sizeof text);
  EXPECT_STREQ(text, "new game");

  HWND types = GetDlgItem(box, kTypes);
  SetFocus(types);
  desk.keyDown(VK_MENU);
  desk.press(VK_DOWN);
  EXPECT_TRUE(SendMessage(types, CB_GETDROPPEDSTATE, 0, 0)) << "Alt+Down opens the list";
  // Alt is still held from above, which makes this Alt+Up.
  desk.press(VK_UP);
  desk.keyUp(VK_MENU);
  EXPECT_FALSE(SendMessage(types, CB_GETDROPPEDSTATE, 0, 0)) << "Alt+Up closes it";
  EXPECT_EQ(Box(), box);
  desk.press(VK_ESCAPE);
  EXPECT_EQ(chosen, FALSE);
}

TEST_F(FileBoxes, FoldersAreEnteredAndLeft) {
  BOOL chosen = -1;
  Show(false, &chosen);
  TypeName("saves");
  // The typed name is a folder, so Enter opens it in the same box and chooses nothing.
  desk.press(VK_RETURN);
  EXPECT_EQ(Entries(kFiles), (std::vector<std::string>{"deep.sav"}));
  EXPECT_EQ(Entries(kFolders).back(), "old");
  char text[64];
  GetDlgItemText(Box(), kName, text, sizeof text);
  EXPECT_STREQ(text, "*.sav") << "the pattern comes back";
  TypeName("..");
  desk.press(VK_RETURN);
  // Back in the parent folder, where monday.sav and TUESDAY.SAV match the pattern.
  EXPECT_EQ(Entries(kFiles).size(), 2u);
  // The folder list with Enter: the focused folder is opened, nothing is chosen.
  SetFocus(GetDlgItem(Box(), kFolders));
  // "saves" is the last entry of the folder list, so End reaches it however many parent folders
  // stand above it.
  desk.press(VK_END);
  desk.press(VK_RETURN);
  EXPECT_EQ(Entries(kFiles), (std::vector<std::string>{"deep.sav"}));
  EXPECT_EQ(chosen, -1);
  TypeName("deep");
  desk.press(VK_RETURN);
  ASSERT_EQ(chosen, TRUE);
  EXPECT_EQ(fs::path(name), root / "saves" / "deep.sav");
}

TEST_F(FileBoxes, ABufferTooSmallForThePathIsReportedNotCut) {
  BOOL chosen = -1;
  // The box is told 12 bytes although name is larger. The pattern "*.sav" fits in that, but the
  // full path does not: the test folder's own name is already longer.
  Show(false, &chosen, 12);
  TypeName("monday");
  desk.press(VK_RETURN);
  EXPECT_EQ(chosen, FALSE);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

}  // namespace

namespace {

TEST_F(FileBoxes, AltAndTheMarkedLetterOfALabelFocusTheControlAfterIt) {
  BOOL chosen = -1;
  Show(false, &chosen);
  HWND box = Box();
  // Each letter moves the focus to a different control, so a key that did nothing would leave the
  // focus on the one before and fail.
  for (const auto& [letter, id] : {std::pair{'F', kFolders}, std::pair{'T', kTypes}, std::pair{'N', kName}}) {
    desk.keyDown(VK_MENU);
    desk.press(static_cast<UINT>(letter));
    desk.keyUp(VK_MENU);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, id)) << letter;
  }
  desk.press(VK_ESCAPE);
  EXPECT_EQ(chosen, FALSE);
}

}  // namespace
