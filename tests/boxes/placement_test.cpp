// Where boxes open and which window comes forward: every box wholly on a screen, whatever
// the place of its owner, and a box stays in front of its owner when the owner is raised.
#include <cstring>

#include "platform/headless/headless_backend.h"
#include "tests/boxes/fixture.h"

namespace {

bool Within(const RECT& r, const RECT& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

enum class Kind { Open, Save, Message, Template };

struct Place {
  Kind kind;
  int x, y;  // the owner's outer top-left
};

class BoxPlacement : public BoxTest, public ::testing::WithParamInterface<Place> {};

TEST_P(BoxPlacement, TheBoxIsWhollyOnTheScreen) {
  const Place& p = GetParam();
  RECT owner;
  GetWindowRect(main, &owner);
  SetWindowPos(main, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE);
  char name[256] = "*.sav";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = main;
  ofn.lpstrFilter = "Wopple? File (*.sav)\0*.sav\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.Flags = 0x2800;
  int result = 0;
  switch (p.kind) {
    case Kind::Open: Run([&](HWND) { GetOpenFileName(&ofn); }); break;
    case Kind::Save: Run([&](HWND) { GetSaveFileName(&ofn); }); break;
    case Kind::Message:
      Run([&](HWND w) { MessageBox(w, "A rather long line of text for a message box", "Note", MB_OK); });
      break;
    case Kind::Template: Open("AboutBox", &result); break;
  }
  ASSERT_NE(Box(), main) << "the box is up";
  RECT box, now;
  GetWindowRect(Box(), &box);
  GetWindowRect(main, &now);
  EXPECT_TRUE(Within(now, RECT{0, 0, 1280, 1024})) << "the owner at " << now.left << "," << now.top;
  EXPECT_TRUE(Within(box, RECT{0, 0, 1280, 1024}))
      << "box " << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
  desk.press(VK_ESCAPE);
}

// The owner is 482 x 298 at scale 1 on a 1280 x 1024 screen.
INSTANTIATE_TEST_SUITE_P(Owners, BoxPlacement,
                         ::testing::Values(Place{Kind::Open, 0, 0}, Place{Kind::Save, 0, 0},
                                           Place{Kind::Open, 1280 - 482, 1024 - 298}, Place{Kind::Message, 0, 0},
                                           Place{Kind::Message, 1280 - 482, 1024 - 298},
                                           Place{Kind::Template, 1280 - 482, 1024 - 298}, Place{Kind::Template, 0, 0}));

TEST_F(BoxTest, ABoxLargerThanItsScreenShowsItsTopLeftCorner) {
  desk.backend().screens = {RECT{0, 0, 400, 200}};
  char name[256] = "*.sav";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = main;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  Run([&](HWND) { GetOpenFileName(&ofn); });
  RECT box;
  GetWindowRect(Box(), &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  desk.press(VK_ESCAPE);
}

// Another copy asks for the main window while a modal box is up: the box comes forward
// with it and keeps the focus, so the board does not cover it.
TEST_F(BoxTest, RaisingTheOwnerBringsItsBoxAlong) {
  int result = 0;
  Open("AboutBox", &result);
  HWND box = Box();
  ASSERT_NE(box, main);
  HeadlessBackend& b = desk.backend();
  b.raiseOrder.clear();
  BackendEvent raise{};
  raise.type = BackendEvent::Type::Raise;
  raise.window = main;
  b.Push(raise);
  desk.runUntilIdle();
  EXPECT_EQ(desk.active(), box);
  ASSERT_FALSE(b.raiseOrder.empty());
  EXPECT_EQ(b.raiseOrder.back(), box) << "the box is raised last, above the board";

  // The window manager gives the focus to the board itself: the box comes forward again.
  b.raiseOrder.clear();
  BackendEvent focus{};
  focus.type = BackendEvent::Type::AppFocus;
  focus.window = main;
  focus.focused = true;
  b.Push(focus);
  desk.runUntilIdle();
  EXPECT_EQ(desk.active(), box);
  ASSERT_FALSE(b.raiseOrder.empty());
  EXPECT_EQ(b.raiseOrder.back(), box);

  desk.press(VK_RETURN);
  EXPECT_EQ(desk.active(), main) << "the focus comes back to the owner";
}

}  // namespace
