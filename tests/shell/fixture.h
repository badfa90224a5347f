// The whole program on the headless desktop, with a player at the mouse and keyboard.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "paint/geometry.h"
#include "platform/headless/desktop.h"
#include "platform/media/recording.h"
#include "platform/platform.h"

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest();
  ~PlayerTest() override;

  // Starts the program; it runs until it waits for the player (the About box).
  void Start();
  // Start, OK on the About box, and the New Game box with these choices.
  void StartGame(bool computerSecond = true);

  HWND Main();
  HWND Box() { return desk.active(); }
  std::string BoxCaption() { return desk.caption(desk.active()); }
  // Client pixel of a square's centre (lane col, row).
  static int X(int row) { return SquareCentre(0, row).x; }
  static int Y(int col) { return SquareCentre(col, 0).y; }
  void ClickSquare(int col, int row) { desk.click(Main(), X(row), Y(col)); }
  // Lets ms virtual milliseconds pass in short steps, waiting after each for the Expert's
  // searches the program started: a search takes real time, and is then picked up at the
  // same virtual time on every run.
  void AdvanceSearching(uint32_t ms);
  // Choose a menu command as the menu bar would.
  void Command(UINT id);
  // What the media layer was asked to play since the start, by file name.
  bool Played(const std::string& name) const;

  uint32_t seed = 7;
  std::filesystem::path folder;  // the program's folder: sounds, songs, settings
  std::filesystem::path previousFolder;
  RecordingMedia media;
  HeadlessDesktop desk{1280, 1024, 1};
};
