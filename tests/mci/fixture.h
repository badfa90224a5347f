// A recording media layer, a folder of (empty) sound files and the notices posted.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/recording.h"

struct Notice {
  HWND hwnd;
  unsigned msg;
  uintptr_t code;
  intptr_t device;
};

// One list is shared by each source file of a program that includes this header, so a test that
// checks a count has to start from an emptied list.
inline std::vector<Notice> posted;

inline void RecordNotice(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  posted.push_back(Notice{hwnd, msg, wParam, lParam});
}

inline HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// The media member is built before SetUp runs and destroyed after TearDown, so commands sent in
// either still reach it.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep test processes running side by side out of each
    // other's folder, which TearDown deletes whole.
    dir = std::filesystem::temp_directory_path() / ("wopple-mci-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    for (const char* name : {"A.WAV", "B.WAV", "SONG0.MID", "SONG1.MID", "NOTES.TXT"}) std::ofstream(dir / name) << "x";
    posted.clear();
    SetMciNotifyPoster(RecordNotice);
  }
  void TearDown() override {
    SetMciNotifyPoster(nullptr);
    std::filesystem::remove_all(dir);
  }
  // A file of the folder, named as the program names it.
  std::string File(const std::string& name) const { return (dir / name).string(); }
  uint32_t Send(const std::string& command, HWND callback = nullptr) {
    return mciSendString(command.c_str(), nullptr, 0, callback);
  }

  std::filesystem::path dir;
  RecordingMedia media;
};
