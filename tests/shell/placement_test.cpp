// Where the program's window opens, and how large, from settings that may come from another
// screen: it always opens wholly on a screen the player can see.
#include <fstream>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "platform/headless/headless_backend.h"
#include "tests/shell/fixture.h"

namespace {

struct Opening {
  const char* settings;       // the [MainWindow] section's lines
  std::vector<RECT> screens;  // device pixels; empty: one of 1280 x 1024
  int scale;                  // the scale the window opens with
  int x, y;                   // where its outer rectangle opens, logical pixels
};

class PlacementTest : public PlayerTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(PlacementTest, TheWindowOpensWhollyOnAScreen) {
  const Opening& o = GetParam();
  std::ofstream(folder / "WOPPLE.INI") << "[Game]\nMusic=NO\n[MainWindow]\n" << o.settings;
  desk.backend().screens = o.screens;
  Start();
  ASSERT_NE(Main(), nullptr) << "the program starts";
  EXPECT_FALSE(desk.finished());
  EXPECT_EQ(GetDisplayScale(), o.scale);
  RECT r;
  GetWindowRect(Main(), &r);
  EXPECT_EQ(r.left, o.x);
  EXPECT_EQ(r.top, o.y);
  // Wholly on one screen, in logical pixels.
  const std::vector<RECT> screens = o.screens.empty() ? std::vector<RECT>{{0, 0, 1280, 1024}} : o.screens;
  bool onOne = false;
  for (const RECT& s : screens) {
    const int k = GetDisplayScale();
    onOne = onOne || (r.left * k >= s.left && r.top * k >= s.top && r.right * k <= s.right && r.bottom * k <= s.bottom);
  }
  EXPECT_TRUE(onOne) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  // The boxes of the start too: the About box is up.
  GetWindowRect(Box(), &r);
  const int k = GetDisplayScale();
  bool boxOnOne = false;
  for (const RECT& s : screens)
    boxOnOne =
        boxOnOne || (r.left * k >= s.left && r.top * k >= s.top && r.right * k <= s.right && r.bottom * k <= s.bottom);
  EXPECT_TRUE(boxOnOne) << "About box " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
}

// The main window is 482 x 298 logical pixels; on 1280 x 1024 a scale of 2 is the largest
// that fits.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlacementTest,
    ::testing::Values(
        Opening{"WindowX=40\nWindowY=30\nScale=2\n", {}, 2, 40, 30},       // on the screen: kept
        Opening{"WindowX=40\nWindowY=30\nScale=35\n", {}, 2, 40, 30},      // too large: cut
        Opening{"WindowX=0\nWindowY=0\nScale=2147483647\n", {}, 2, 0, 0},  // no overflow
        Opening{"WindowX=30000\nWindowY=30000\nScale=1\n", {}, 1, 1280 - 482, 1024 - 298},
        Opening{"WindowX=-5000\nWindowY=100\nScale=1\n", {}, 1, 0, 100},
        Opening{"WindowX=200\nWindowY=100\nScale=2\n", {}, 2, 640 - 482, 100},  // partly off
        // A second screen to the right: a window on it stays; one left by a removed
        // screen comes back onto the one there is.
        Opening{"WindowX=1400\nWindowY=50\nScale=1\n", {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}, 1, 1400, 50},
        Opening{"WindowX=1400\nWindowY=50\nScale=1\n", {{0, 0, 1280, 1024}}, 1, 1280 - 482, 50}));

// Task bars and window switchers show the game's icon "aawopple", enlarged like the window;
// its boxes carry it too.
TEST_F(PlayerTest, TheWindowCarriesTheGamesIcon) {
  Start();
  const HeadlessBackend::Native* n = desk.backend().NativeOf(Main());
  ASSERT_NE(n, nullptr);
  const int side = 32 * GetDisplayScale();
  EXPECT_EQ(n->iconSide, side);
  ASSERT_EQ(n->icon.size(), static_cast<size_t>(side) * side);
  int opaque = 0, clear = 0;
  for (uint32_t p : n->icon) {
    if (p >> 24 == 0xFF) ++opaque;
    else if (p >> 24 == 0) ++clear;
  }
  EXPECT_GT(opaque, side * side / 4) << "a picture, not an empty square";
  EXPECT_GT(clear, 0) << "with a transparent surround";
  const HeadlessBackend::Native* about = desk.backend().NativeOf(Box());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->owner, Main()) << "the About box belongs to the main window";
  EXPECT_EQ(about->icon, n->icon);
}

}  // namespace
