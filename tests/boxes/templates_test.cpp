// The five boxes of the game: where their templates place them and every control they
// hold, in pixels of the template's font, with the captions and texts they start with.
#include <cstdio>
#include <cstring>

#include "tests/boxes/fixture.h"

namespace {

// A control as the template gives it, in dialog units from the top-left of the box's client area.
struct Placed {
  // A negative cy is not compared. The two drop-down lists use it, because their template height
  // is that of the open list, not of the field.
  int id, x, y, cx, cy;
  const char* text;  // null: not compared
};

struct TemplateCase {
  const char* name;
  const char* caption;
  // The position counts from the owner's client area, and the size is that of the box's client
  // area without caption and borders.
  int x, y, cx, cy;
  std::vector<Placed> controls;
};

const TemplateCase kTemplates[] = {
    {"PauseBox", "Information", 30, 20, 140, 58, {{110, 12, 20, 112, 20, "Bummer!"}}},
    {"AboutBox", "Wopple?", 10, 15, 168, 171, {{1, 65, 156, 35, 12, "OK"}}},
    {"CreditsBox", "Important People", 26, 18, 126, 138, {{1, 40, 120, 44, 12, "Wopple?"}}},
    {"NewGameBox",
     "New Game",
     5,
     17,
     161,
     107,
     {{100, 56, 4, 50, 12, "Tournament"},
      {101, 40, 40, 40, 12, ""},
      {102, 96, 40, 56, -1, nullptr},
      {103, 40, 56, 40, 12, ""},
      {104, 96, 56, 56, -1, nullptr},
      {1, 64, 88, 28, 12, "OK"}}},
    {"HighScoreBox",
     "High Scores",
     7,
     17,
     114,
     78,
     {{200, 8, 20, 44, 8, "123456789012"},
      {201, 8, 32, 44, 8, "123456789012"},
      {202, 8, 44, 44, 8, "123456789012"},
      {210, 76, 20, 32, 8, "111222"},
      {211, 76, 32, 32, 8, "111222"},
      {212, 76, 44, 32, 8, "111222"},
      {1, 68, 60, 32, 12, "OK"},
      {2, 8, 60, 32, 12, "Clear"}}},
};

class Templates : public BoxTest, public ::testing::WithParamInterface<TemplateCase> {};

// The template font's dialog units, measured through the drawing calls: a quarter of the
// average letter width across, an eighth of the character height down.
void BaseUnits(int* bx, int* by) {
  HDC dc = GetDC(nullptr);
  // 10 points at 96 dots an inch are 13.3 pixels. The minus sign asks for the height of the
  // characters without the leading.
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
  SelectObject(dc, f);
  // The width of all 52 letters divided by 26 is twice the average, and adding 1 before halving
  // rounds it. A width of 338 gives 13, then 14 / 2 = 7.
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s{};
  GetTextExtentPoint32(dc, letters, 52, &s);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  *bx = (s.cx / 26 + 1) / 2;
  *by = tm.tmHeight;
  ReleaseDC(nullptr, dc);
}

// Turns dialog units into pixels, rounded to the nearest: 65 units across at a base of 6 are 390 /
// 4 = 97.5, and the function gives 98.
int Px(int du, int base, int div) { return (du * base + div / 2) / div; }

TEST_P(Templates, BoxAndControlsLieWhereTheTemplateSays) {
  const TemplateCase& c = GetParam();
  int bx, by;
  BaseUnits(&bx, &by);
  // A 10-point Arial-like face: about 6 or 7 pixels a unit across, 15 to 17 down.
  EXPECT_GE(bx, 5);
  EXPECT_LE(bx, 8);
  EXPECT_GE(by, 14);
  EXPECT_LE(by, 18);

  // A start value other than 7, so that the check at the end proves the result was delivered.
  int result = 99;
  Open(c.name, &result);
  HWND box = Box();
  ASSERT_NE(box, main) << c.name << " did not open";
  EXPECT_EQ(desk.caption(box), c.caption);
  EXPECT_TRUE(desk.shown(box)) << "a window of its own";
  EXPECT_EQ(GetWindow(box, GW_OWNER), main);

  RECT client;
  GetClientRect(box, &client);
  // The template's size must be compared with the client area, since the outer window is larger by
  // its frame.
  EXPECT_EQ(client.right, Px(c.cx, bx, 4));
  EXPECT_EQ(client.bottom, Px(c.cy, by, 8));
  RECT outer;
  GetWindowRect(box, &outer);
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  // The outer corner is measured from the owner's client origin in screen coordinates, so the
  // owner's own caption and menu do not count.
  EXPECT_EQ(outer.left - origin.x, Px(c.x, bx, 4)) << "relative to the owner's client area";
  EXPECT_EQ(outer.top - origin.y, Px(c.y, by, 8));

  for (const Placed& p : c.controls) {
    SCOPED_TRACE(p.id);
    // Asserted, because the rectangle and the text of a missing control would mean nothing.
    ASSERT_NE(GetDlgItem(box, p.id), nullptr);
    const RECT r = ControlRect(box, p.id);
    EXPECT_EQ(r.left, Px(p.x, bx, 4));
    EXPECT_EQ(r.top, Px(p.y, by, 8));
    EXPECT_EQ(r.right - r.left, Px(p.cx, bx, 4));
    if (p.cy > 0) {
      EXPECT_EQ(r.bottom - r.top, Px(p.cy, by, 8));
    }
    if (p.text != nullptr) {
      char text[64];
      GetDlgItemText(box, p.id, text, sizeof text);
      EXPECT_STREQ(text, p.text);
    }
  }
  // Ending the box from outside its procedure takes effect when its message loop runs again, so
  // the desk must run before the result is read.
  EndDialog(box, 7);
  desk.runUntilIdle();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(GetActiveWindow(), main) << "the owner is active again";
}

// The template's name becomes part of the test's name, so it must be unique and hold letters and
// digits without spaces.
INSTANTIATE_TEST_SUITE_P(Game, Templates, ::testing::ValuesIn(kTemplates),
                         [](const auto& p) { return std::string(p.param.name); });

HFONT TemplateFont() {
  return CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
}

TEST_F(BoxTest, TheAboutBoxNamesTheProjectsVersion) {
  int result = 0;
  Open("AboutBox", &result);
  HWND box = Box();
  char text[64];
  GetDlgItemText(box, 65535, text, sizeof text);  // the first of its texts
  EXPECT_STREQ(text, "Wopple? Version " WOPPLE_VERSION);
  EndDialog(box, 1);
  desk.runUntilIdle();
}

// The largest score the game gives: 2000 x ((2000 / turn) x the loser's stones not yet in),
// with the turn counted up to 1 at the end (a saved game at turn 0, won with its first move)
// and all twelve of the loser's stones out.
constexpr long kLargestScore = 2000L * ((2000L / 1) * 12);

TEST_F(BoxTest, TheHighScoresShowEveryScoreTheGameGivesWhole) {
  int result = 0;
  Open("HighScoreBox", &result);
  HWND box = Box();
  HDC dc = GetDC(box);
  HFONT font = TemplateFont();
  SelectObject(dc, font);
  RECT client;
  GetClientRect(box, &client);
  // The default, a game won at turn 80 against five stones in, the quickest win of a game
  // played from its start (sixteen turns of at most eleven pips bring twelve stones fourteen
  // rows: the first side's sixteenth turn ends at 31) against none, and the largest.
  for (const long score : {100L, 2000L * 175, 2000L * ((2000L / 31) * 12), kLargestScore}) {
    char text[24];
    std::snprintf(text, sizeof text, "%06ld", score);  // as the box writes it
    SCOPED_TRACE(text);
    SIZE s{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &s);
    for (int id = 210; id <= 212; ++id) {
      const RECT r = ControlRect(box, id);
      EXPECT_LE(s.cx, r.right - r.left) << "score " << id - 210 << " is cut";
      EXPECT_LE(r.right, client.right) << "within the box";
      EXPECT_LE(ControlRect(box, id - 10).right, r.left) << "beside its name";
    }
  }
  ReleaseDC(box, dc);
  DeleteObject(font);
  EndDialog(box, 1);
  desk.runUntilIdle();
}

// The template height of a drop-down list sets how far it may open, here 40 units from the top of
// the control.
TEST_F(BoxTest, DropDownListsOpenAsTallAsTheirTemplate) {
  int bx, by;
  BaseUnits(&bx, &by);
  int result = 0;
  onMessage = [](HWND d, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    // The entries go in while the box is being set up, so the list has its two lines before the
    // click opens it.
    if (msg != WM_INITDIALOG) return std::nullopt;
    for (const char* t : {"Human", "Computer"})
      SendDlgItemMessage(d, 102, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    return 1;
  };
  Open("NewGameBox", &result);
  HWND box = Box();
  ClickControl(box, 102);
  ASSERT_TRUE(SendDlgItemMessage(box, 102, CB_GETDROPPEDSTATE, 0, 0));
  // The open list lies below the field and shows both entries, within 40 units.
  const RECT field = ControlRect(box, 102);
  // One entry is a pixel higher than the font. At a height of 16 that is 17, and two entries with
  // the border lines take 36 pixels.
  const int item = by + 1;
  const int listBottom = field.bottom + 2 * item + 2;
  // The control starts at 40 units and is 40 high, so it may reach 80 units, or 160 pixels at a
  // font height of 16.
  EXPECT_LE(listBottom, Px(40 + 40, by, 8));
  EXPECT_EQ(desk.pixel(box, field.left + 10, field.bottom + item + item / 2), RGB(255, 255, 255))
      << "the second entry is drawn on the list's white";
  // The open list takes the first Escape for itself, so the box must still be there afterwards.
  desk.press(VK_ESCAPE);
  EXPECT_FALSE(SendDlgItemMessage(box, 102, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Box(), box) << "Escape closed the list, not the box";
  EndDialog(box, 1);
  desk.runUntilIdle();
}

}  // namespace
