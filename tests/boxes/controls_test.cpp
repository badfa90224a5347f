// The dialog manager's keys and every kind of control, in the game's own templates, driven
// by a recording procedure.
#include <algorithm>

#include "platform/draw/gfx.h"
#include "tests/boxes/fixture.h"

namespace {

// The buffer holds 127 characters and the terminating zero, so a longer text would come back cut;
// the texts compared in these tests are far shorter.
std::string Text(HWND d, int id) {
  char buffer[128];
  GetDlgItemText(d, id, buffer, sizeof buffer);
  return buffer;
}

// Asks for the focused window's control id, so tests can compare it with the ids in the templates.
// It suits boxes where a control has the focus; where the box itself has it, compare GetFocus()
// with the box handle instead.
int FocusId() { return GetDlgCtrlID(GetFocus()); }

// The New Game box, lists filled as the game fills them.
void OpenNewGame(BoxTest* t, int* result) {
  // The hook is static and the lambda captures nothing, so it stays in force after this function
  // returns and hears every later message too. It answers WM_INITDIALOG and returns nullopt for
  // the rest, including WM_COMMAND.
  BoxTest::onMessage = [](HWND d, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    if (msg != WM_INITDIALOG) return std::nullopt;
    SetDlgItemText(d, 101, "Ann");
    SetDlgItemText(d, 103, "Bob");
    // The order of adding fixes the indexes that later tests rely on: "Human" is 0 and "Computer"
    // is 1 in both lists.
    for (int id : {102, 104})
      for (const char* s : {"Human", "Computer"})
        SendDlgItemMessage(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // A start index of -1 makes the search begin at the first entry.
    SendDlgItemMessage(d, 102, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Human"));
    SendDlgItemMessage(d, 104, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Computer"));
    // Returning 1 lets the dialog manager place the focus; 0 would mean that the procedure has
    // already placed it.
    return 1;
  };
  t->Open("NewGameBox", result);
}

TEST_F(BoxTest, TabAndShiftTabWalkTheControlsThatTakeTheFocus) {
  int result = 0;
  OpenNewGame(this, &result);
  EXPECT_EQ(FocusId(), 100) << "WM_INITDIALOG returned 1: the first control that takes the focus";
  // The ids in tab order, starting after check box 100, which has the focus at first. From button
  // 1 the walk wraps round to 100, so after the loop the focus is back where it began and one step
  // backwards must land on 1.
  const int order[] = {101, 102, 103, 104, 1, 100};
  for (int id : order) {
    desk.press(VK_TAB);
    EXPECT_EQ(FocusId(), id);
  }
  desk.keyDown(VK_SHIFT);
  desk.press(VK_TAB);
  desk.keyUp(VK_SHIFT);
  EXPECT_EQ(FocusId(), 1) << "backwards";
  EXPECT_TRUE(Commands(Box()).empty()) << "moving the focus is no command";
  // The box was given the address of the local result, so the test ends the box and runs the queue
  // until it is idle before that variable goes out of scope. The other tests close their boxes the
  // same way.
  EndDialog(Box(), 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, InitialisationThatSetsTheFocusItselfKeepsIt) {
  int result = 0;
  // Puts the focus on the second name box and returns 0, so the dialog manager must leave it there
  // and not move it to check box 100.
  onMessage = [](HWND d, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    if (msg != WM_INITDIALOG) return std::nullopt;
    SetFocus(GetDlgItem(d, 103));
    return 0;
  };
  Open("NewGameBox", &result);
  EXPECT_EQ(FocusId(), 103);
  EndDialog(Box(), 0);
  desk.runUntilIdle();
}

// One key press in one box. The focus is first moved by focusTabs presses of Tab, so the same key
// can be tried on different controls of one template.
struct KeyCase {
  const char* name;
  const char* box;
  int focusTabs;  // Tab presses before the key
  UINT key;
  // Compared with the whole wParam. For a button the notification code in the high word is
  // BN_CLICKED, which is 0, so the value is simply the control id.
  WPARAM command;  // the command the procedure hears
};

class DialogKeys : public BoxTest, public ::testing::WithParamInterface<KeyCase> {};

// Opens the box, walks to the control, presses the key and expects exactly one command from it. In
// HighScoreBox, for example, Enter sends 1 with no Tab, but after one Tab the focus is on button 2
// and Enter sends 2.
TEST_P(DialogKeys, SendTheirCommand) {
  const KeyCase& c = GetParam();
  int result = 0;
  onMessage = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    if (msg == WM_COMMAND) return 1;  // records only: the box stays
    return std::nullopt;
  };
  Open(c.box, &result);
  HWND box = Box();
  for (int i = 0; i < c.focusTabs; ++i) desk.press(VK_TAB);
  // Drops what opening the box and tabbing have recorded, so that the count below covers the
  // tested key alone.
  events.clear();
  desk.press(c.key);
  const std::vector<WPARAM> commands = Commands(box);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], c.command);
  EXPECT_EQ(Box(), box) << "the procedure did not end the box";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

// In NewGameBox no Tab means check box 100 and one Tab means edit box 101. Neither is a push
// button, so Enter falls through to the default button, 1.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"EnterIsTheDefaultButton", "HighScoreBox", 0, VK_RETURN, 1},
                                           KeyCase{"EnterOnAFocusedButtonIsThatButton", "HighScoreBox", 1, VK_RETURN,
                                                   2},
                                           KeyCase{"EnterInAnEditBoxIsTheDefaultButton", "NewGameBox", 1, VK_RETURN, 1},
                                           KeyCase{"EnterOnACheckBoxIsTheDefaultButton", "NewGameBox", 0, VK_RETURN, 1},
                                           KeyCase{"EscapeIsCancel", "NewGameBox", 1, VK_ESCAPE, IDCANCEL},
                                           KeyCase{"EscapeOnAButton", "AboutBox", 0, VK_ESCAPE, IDCANCEL},
                                           KeyCase{"SpaceOnAButtonPressesIt", "HighScoreBox", 1, VK_SPACE, 2},
                                           KeyCase{"SpaceOnTheDefaultButton", "CreditsBox", 0, VK_SPACE, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The hook from OpenNewGame does not handle WM_COMMAND, so IDCANCEL arrives twice, once for the
// key and once for the close button, and the box must survive both. Only then does Enter, through
// the default button, end it.
TEST_F(BoxTest, ABoxWhoseProcedureIgnoresEscapeStaysOpen) {
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  desk.press(VK_ESCAPE);
  desk.closeBox(box);  // the window manager's close button is Escape too
  EXPECT_EQ(Box(), box);
  EXPECT_FALSE(done());
  EXPECT_EQ(Commands(box), (std::vector<WPARAM>{IDCANCEL, IDCANCEL}));
  desk.press(VK_RETURN);
  EXPECT_TRUE(done()) << "OK closes it";
  EXPECT_EQ(result, IDOK);
}

// With no control to take the focus, the box itself holds it, and keys arrive as plain WM_KEYDOWN.
// Even Escape must come through as a key here.
TEST_F(BoxTest, KeysReachTheProcedureWhenNoControlTakesTheFocus) {
  int result = 0;
  Open("PauseBox", &result);
  HWND box = Box();
  EXPECT_EQ(GetFocus(), box);
  desk.press(VK_SPACE);
  desk.press(VK_ESCAPE);
  std::vector<WPARAM> keys;
  for (const DialogEvent& e : events)
    if (e.msg == WM_KEYDOWN) keys.push_back(e.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_SPACE, VK_ESCAPE}));
  desk.click(box, 5, 5);
  // The last argument picks the right button, so this click on the static text is counted apart
  // from the left click on the bare box above.
  desk.click(box, ControlRect(box, 110).left + 3, ControlRect(box, 110).top + 3, 2);
  EXPECT_EQ(Count(box, WM_LBUTTONDOWN), 1) << "a click on the box";
  EXPECT_EQ(Count(box, WM_RBUTTONDOWN), 1) << "a click on its text goes to the box";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, EditBoxesTakeTypingAndStopWhenFull) {
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  desk.press(VK_TAB);
  desk.type("Zoe");
  EXPECT_EQ(Text(box, 101), "Zoe") << "arriving by Tab selected the old name; typing replaced it";
  // Traced from "Zoe": Backspace leaves "Zo", Left puts the caret between the two letters, and "l"
  // goes in there to give "Zlo". Home and Delete then remove the Z.
  desk.press(VK_BACK);
  desk.press(VK_LEFT);
  desk.type("l");
  EXPECT_EQ(Text(box, 101), "Zlo");
  desk.press(VK_HOME);
  desk.press(VK_DELETE);
  EXPECT_EQ(Text(box, 101), "lo");

  // The box holds what it can show: typing on stops, with a beep.
  const size_t beeps = desk.beeps().size();
  // W is among the widest letters, so the box fills after a few of them; forty presses are far
  // more than fit, and the surplus must be refused.
  for (int i = 0; i < 40; ++i) desk.press('W');
  const std::string full = Text(box, 101);
  EXPECT_GT(full.size(), 3u);
  EXPECT_LT(full.size(), 20u);
  EXPECT_GT(desk.beeps().size(), beeps);
  // Measures the accepted text in 13-pixel Arial, the negative height asking for character height
  // and not cell height. This must stay the font the edit box draws with, or the comparison with
  // the box's width means nothing.
  HDC dc = GetDC(nullptr);
  SelectObject(dc,
               CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial"));
  SIZE s{};
  GetTextExtentPoint32(dc, full.c_str(), static_cast<int>(full.size()), &s);
  ReleaseDC(nullptr, dc);
  const RECT r = ControlRect(box, 101);
  EXPECT_LE(s.cx, r.right - r.left) << "every character typed is in sight";
  // An edit box puts its notification code in the high word of wParam and its id in the low word.
  EXPECT_EQ(EN_CHANGE, HIWORD(Commands(box).back()));
  EndDialog(box, 0);
  desk.runUntilIdle();
}

// Letters beyond ASCII, typed as a keyboard types them (text), go into the box as the
// program's own one-byte letters and show there; one the program cannot hold beeps.
TEST_F(BoxTest, EditBoxesTakeLettersBeyondAscii) {
  // Makes the backend deliver typed letters as text; it has to be set before anything is typed.
  desk.backend().typesText = true;
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  desk.press(VK_TAB);
  desk.type("Zo");
  // These two bytes are UTF-8 for one letter, ë, which the box stores as the single byte EB.
  desk.typeText("\xC3\xAB");
  EXPECT_EQ(Text(box, 101), "Zo\xEB");
  // This letter has no place in the one-byte set, so the text stays as it was and the one beep
  // counted below comes from here.
  desk.typeText("\xC5\x82");  // ł
  EXPECT_EQ(Text(box, 101), "Zo\xEB");
  EXPECT_EQ(desk.beeps().size(), 1u);
  // The same word with a plain e in the other box: the two differ only above the e.
  desk.press(VK_TAB);
  // Two Tabs, because the drop-down list 102 lies between the name boxes 101 and 103.
  desk.press(VK_TAB);
  desk.type("Zoe");
  EXPECT_EQ(Text(box, 103), "Zoe");
  desk.press(VK_TAB);  // neither box has the caret now
  const RECT a = ControlRect(box, 101), b = ControlRect(box, 103);
  ASSERT_EQ(a.right - a.left, b.right - b.left);
  const int width = a.right - a.left, height = a.bottom - a.top;
  // The bounds start inverted, so the first differing pixel sets both. If nothing differs, the
  // column loop below has no columns to scan and the check on the count fails.
  int differing = 0, lowest = -1, left = width, right = -1;
  for (int y = 2; y < height - 2; ++y)  // inside the sunken frame
    for (int x = 2; x < width - 2; ++x)
      if (desk.pixel(box, a.left + x, a.top + y) != desk.pixel(box, b.left + x, b.top + y)) {
        ++differing;
        lowest = std::max(lowest, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Rows are scanned from the top and the scan stops after the first one with ink. If the dots
  // differed in rows 5 and 6 and the e began in row 8, lowest would be 6 and eTop 8, and the check
  // would hold.
  int eTop = height;  // the top of the e's ink, in the columns where the two differ
  for (int y = 2; y < height - 2 && eTop == height; ++y)
    for (int x = left; x <= right; ++x)
      if (desk.pixel(box, b.left + x, b.top + y) != gfx::kWindow) eTop = y;
  EXPECT_GT(differing, 2) << "the dots are drawn";
  EXPECT_LT(lowest, eTop) << "below them the e is drawn as in Zoe";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, ClickingAnEditBoxPutsTheCaretThere) {
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  const RECT r = ControlRect(box, 103);
  desk.click(box, r.right - 3, (r.top + r.bottom) / 2);
  EXPECT_EQ(FocusId(), 103);
  desk.type("x");
  EXPECT_EQ(Text(box, 103), "Bobx") << "the caret went to the end, nothing selected";
  desk.click(box, r.left + 3, (r.top + r.bottom) / 2);
  desk.type("y");
  EXPECT_EQ(Text(box, 103), "yBobx");
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, CheckBoxesFlipByClickAndSpace) {
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  EXPECT_EQ(IsDlgButtonChecked(box, 100), 0u);
  ClickControl(box, 100);
  EXPECT_EQ(IsDlgButtonChecked(box, 100), 1u);
  desk.press(VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(box, 100), 0u);
  CheckDlgButton(box, 100, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(box, 100), 1u);
  // Three flips but two commands: the click and the space bar each send one, while CheckDlgButton
  // changes the state silently.
  EXPECT_EQ(Commands(box), (std::vector<WPARAM>{100, 100})) << "BN_CLICKED for the user's flips only";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, APushButtonCountsOnlyWhenReleasedOverIt) {
  int result = 0;
  onMessage = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    if (msg == WM_COMMAND) return 1;
    return std::nullopt;
  };
  Open("HighScoreBox", &result);
  HWND box = Box();
  const RECT clear = ControlRect(box, 2);
  desk.moveTo(box, clear.left + 4, clear.top + 4);
  // Press and release are pushed as separate events because they must happen at different places,
  // which a whole click cannot do. The queue is run after each, so the button has taken the press
  // before the pointer leaves it.
  BackendEvent down{};
  down.type = BackendEvent::Type::MouseButton;
  down.window = box;
  down.button = 1;
  down.down = true;
  down.x = clear.left + 4;
  down.y = clear.top + 4;
  desk.backend().Push(down);
  desk.runUntilIdle();
  desk.moveTo(box, 2, 2);
  BackendEvent up = down;
  up.down = false;
  up.x = up.y = 2;
  desk.backend().Push(up);
  desk.runUntilIdle();
  EXPECT_TRUE(Commands(box).empty()) << "released away from it";
  ClickControl(box, 2);
  EXPECT_EQ(Commands(box), (std::vector<WPARAM>{2}));
  // Searches from the back to get the latest WM_COMMAND, the one sent by the full click.
  const auto command =
      std::find_if(events.rbegin(), events.rend(), [](const DialogEvent& e) { return e.msg == WM_COMMAND; });
  EXPECT_EQ(reinterpret_cast<HWND>(command->lParam), GetDlgItem(box, 2)) << "lParam names the control";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, DropDownListsAnswerTheirMessagesAndTheUser) {
  int result = 0;
  OpenNewGame(this, &result);
  HWND box = Box();
  HWND list = GetDlgItem(box, 104);
  EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("hum")), 0)
      << "the first entry that begins so, in any case";
  EXPECT_EQ(SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Cyborg")), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0) << "a failed search leaves the selection";
  EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Cyborg")), 2) << "unsorted: at the end";
  // Emptying the list also clears the selection, and refilling it selects nothing. The keyboard
  // steps below depend on that: the first Down goes from no selection to entry 0, the second to
  // entry 1.
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
  for (const char* s : {"Human", "Computer"}) SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));

  // The keyboard changes a closed list at once.
  for (int i = 0; i < 4; ++i) desk.press(VK_TAB);
  ASSERT_EQ(GetFocus(), list);
  desk.press(VK_DOWN);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0);
  desk.press(VK_DOWN);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(HIWORD(Commands(box).back()), CBN_SELCHANGE);
  EXPECT_EQ(Text(box, 104), "Computer");

  // The mouse: open, choose the first entry.
  ClickControl(box, 104);
  ASSERT_TRUE(SendMessage(list, CB_GETDROPPEDSTATE, 0, 0));
  const RECT field = ControlRect(box, 104);
  // Five pixels below the closed field lies the first entry of the dropped list.
  desk.click(box, field.left + 10, field.bottom + 5);
  EXPECT_FALSE(SendMessage(list, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0);

  // Open from the keyboard, move, Escape: back as it was, and the box stays.
  desk.press(VK_F4);
  desk.press(VK_DOWN);
  desk.press(VK_ESCAPE);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0);
  desk.press(VK_F4);
  desk.press(VK_DOWN);
  desk.press(VK_RETURN);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1) << "Enter takes the entry";
  EXPECT_FALSE(done()) << "and is not the default button while the list is open";
  EndDialog(box, 0);
  desk.runUntilIdle();
}

TEST_F(BoxTest, TextsOfStaticsAndButtonsCanBeReplaced) {
  int result = 0;
  Open("HighScoreBox", &result);
  HWND box = Box();
  EXPECT_TRUE(SetDlgItemText(box, 200, "Kilroy"));
  EXPECT_TRUE(SetDlgItemText(box, 210, "000100"));
  EXPECT_EQ(Text(box, 200), "Kilroy");
  EXPECT_EQ(Text(box, 210), "000100");
  EXPECT_FALSE(SetDlgItemText(box, 999, "nothing"));
  char small[4];
  // Four bytes hold three characters and the zero, and the returned count leaves the zero out.
  EXPECT_EQ(GetDlgItemText(box, 200, small, sizeof small), 3u);
  EXPECT_STREQ(small, "Kil") << "cut to the buffer, with its zero";
  // Lets the pending repaint happen; the pixels read below would otherwise still show the old
  // text.
  desk.runUntilIdle();
  // The new text is drawn: somewhere in the name's rectangle, black ink.
  const RECT r = ControlRect(box, 200);
  bool ink = false;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ink = ink || desk.pixel(box, x, y) == RGB(0, 0, 0);
  EXPECT_TRUE(ink);
  EndDialog(box, 0);
  desk.runUntilIdle();
}

}  // namespace

namespace {

TEST_F(BoxTest, AltF4InABoxIsCancelWhicheverControlHasTheFocus) {
  int result = 0;
  // Ends the box on IDCANCEL itself, so the result shows that Alt+F4 arrived as that command.
  onMessage = [](HWND d, UINT msg, WPARAM wParam, LPARAM) -> std::optional<int> {
    if (msg == WM_COMMAND && wParam == IDCANCEL) EndDialog(d, IDCANCEL);
    return std::nullopt;
  };
  Open("NewGameBox", &result);
  desk.press(VK_TAB);
  // The handle is taken while the box is open, to check afterwards that the control was destroyed
  // along with it.
  HWND edit = GetFocus();
  // Alt must be down before F4 and released after it, since F4 without Alt is the key that opens a
  // drop-down list.
  desk.keyDown(VK_MENU);
  desk.press(VK_F4);
  desk.keyUp(VK_MENU);
  EXPECT_TRUE(done());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_TRUE(IsWindow(main)) << "the box closed, not the program";
}

}  // namespace
