// Message boxes: their answers, the default caption, where they stand, whom they shut out.
#include "tests/boxes/fixture.h"

namespace {

// One message box and the way it is answered: the keys are pressed first, then the button is
// clicked if one is given.
struct Answer {
  const char* name;
  UINT type;
  std::vector<UINT> keys;  // pressed in the box
  int clickButton;         // 0: none; else the id of the button clicked
  int expected;
};

class MessageBoxAnswers : public BoxTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(MessageBoxAnswers, ReturnTheButtonChosen) {
  const Answer& a = GetParam();
  // No button has the id -5, so a result that was never written cannot pass for an answer.
  int result = -5;
  Run([&](HWND w) { result = MessageBox(w, "Current game will be lost.  Proceed?", "Load Game", a.type); });
  HWND box = Box();
  // Without a box the keys below would go to the main window, so the test stops here.
  ASSERT_NE(box, main);
  for (UINT k : a.keys) desk.press(k);
  if (a.clickButton != 0) ClickControl(box, a.clickButton);
  ASSERT_TRUE(done());
  EXPECT_EQ(result, a.expected);
  EXPECT_EQ(GetActiveWindow(), main);
}

// Enter takes the first button, and Tab moves on to the second. Escape answers IDOK when OK is the
// sole button and IDCANCEL when there is a Cancel. A Yes/No box has no cancel answer, so Escape
// leaves it open, Tab goes from Yes to No and Enter gives IDNO.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxAnswers,
    ::testing::Values(Answer{"OkByEnter", MB_OK, {VK_RETURN}, 0, IDOK},
                      Answer{"OkByEscape", MB_OK, {VK_ESCAPE}, 0, IDOK},
                      Answer{"OkBySpace", MB_OK | MB_ICONSTOP, {VK_SPACE}, 0, IDOK},
                      Answer{"OkCancelEnterIsOk", MB_OKCANCEL | MB_ICONQUESTION, {VK_RETURN}, 0, IDOK},
                      Answer{"OkCancelEscapeIsCancel", MB_OKCANCEL | MB_ICONQUESTION, {VK_ESCAPE}, 0, IDCANCEL},
                      Answer{"OkCancelTabEnterIsCancel", MB_OKCANCEL, {VK_TAB, VK_RETURN}, 0, IDCANCEL},
                      Answer{"OkCancelClickCancel", MB_OKCANCEL | MB_TASKMODAL, {}, IDCANCEL, IDCANCEL},
                      Answer{"OkCancelClickOk", MB_OKCANCEL | MB_ICONWARNING, {}, IDOK, IDOK},
                      Answer{"YesNoEscapeDoesNothingThenNo", MB_YESNO, {VK_ESCAPE, VK_TAB, VK_RETURN}, 0, IDNO}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BoxTest, ABoxWithoutATitleIsAnErrorCentredOnTheScreen) {
  int result = 0;
  Run([&](HWND) {
    // Without an owner the box is centred on the screen, and a null caption becomes the default
    // one.
    result = MessageBox(nullptr, "Unable to load bitmaps!", nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
  });
  HWND box = Box();
  EXPECT_EQ(desk.caption(box), "Error");
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  RECT r;
  GetWindowRect(box, &r);
  // The centres are halved in whole numbers, so an odd width or height can put them one pixel
  // apart.
  EXPECT_LE(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
  EXPECT_FALSE(IsWindowEnabled(main)) << "system-modal: the program's windows wait";
  char text[64];
  // 0xFFFF is the id of the static control that holds a message box's text.
  GetDlgItemText(box, 0xFFFF, text, sizeof text);
  EXPECT_STREQ(text, "Unable to load bitmaps!");
  EXPECT_EQ(desk.beeps().back(), MB_ICONSTOP) << "the box sounds its icon";
  // The stop icon is drawn: red in the top-left corner of the box.
  bool red = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF p = desk.pixel(box, x, y);
      // The limits accept shades near red, so the test does not depend on the icon's exact colour.
      red = red || (GetRValue(p) > 180 && GetGValue(p) < 60 && GetBValue(p) < 60);
    }
  EXPECT_TRUE(red);
  desk.press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(BoxTest, AnOwnedBoxStandsOverItsOwnerAndKeepsItsLinesApart) {
  int result = 0;
  Run([&](HWND w) {
    result = MessageBox(w, "Ann wins the game!\nScore: 350000", "Game Over", MB_ICONWARNING | MB_TASKMODAL);
  });
  HWND box = Box();
  EXPECT_EQ(desk.caption(box), "Game Over");
  EXPECT_EQ(GetWindow(box, GW_OWNER), main);
  RECT r, m;
  GetWindowRect(box, &r);
  GetWindowRect(main, &m);
  // These sums are twice the centres, so a difference of 2 is one pixel.
  EXPECT_LE(std::abs((r.left + r.right) - (m.left + m.right)), 2);
  EXPECT_LE(std::abs((r.top + r.bottom) - (m.top + m.bottom)), 2);
  RECT text{};
  GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
  HDC dc = GetDC(nullptr);
  // The text is measured in this font, 13 pixels high without the leading, so that the expected
  // height follows the font in use and is not a fixed number.
  SelectObject(dc,
               CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial"));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(nullptr, dc);
  // The newline must start a second line, directly below the first with no extra gap.
  EXPECT_EQ(text.bottom - text.top, 2 * tm.tmHeight) << "two lines";
  desk.press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
}

}  // namespace
