/*
 * Puts game events and the whole position into sentences and sends them to one backend: one that
 * was set, the page's live region, or a speech library loaded on first use. The sentences are
 * built from the shared save record at the moment of the call, so callers speak a roll while its
 * dice are still there and a move after it has been carried out. Each line passes through Speak,
 * which drops it while speech is off, so the library is not loaded until a line is really to be
 * spoken.
 */
#include "shell/speech.h"

#include <cstdio>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif

#include "game/board.h"
#include "game/record.h"
#include "ini/ini.h"
#include "shell/game.h"

#if defined(__EMSCRIPTEN__)
// In the page each line becomes a paragraph of the live region beside the canvas, which
// screen readers read out as it arrives (web/library.js).
extern "C" void wopple_say_in_page(const char* line);
#endif

namespace {

#if defined(__EMSCRIPTEN__)
// The game's texts are Latin-1; the page's are UTF-8.
std::string Utf8(const std::string& latin1) {
  std::string out;
  for (const unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Latin-1 codes from 0x80 up take two bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
      // 0xA9.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
#endif

// speech-dispatcher's client library, opened at run time so that the game needs it only
// when a player asks for speech. Its C interface, as far as used here.
class SpeechDispatcher final : public SpeechBackend {
 public:
  ~SpeechDispatcher() override { Close(); }
  void Say(const std::string& line) override {
#if defined(__EMSCRIPTEN__)
    wopple_say_in_page(Utf8(line).c_str());
    return;
#endif
    if (!Open()) return;
    // SPD_MESSAGE: spoken in turn, after what is being said.
    say_(connection_, kMessage, line.c_str());
  }
  void Close() {
#if !defined(__EMSCRIPTEN__)
    // The connection goes first, because close_ points into the library unloaded below. Both
    // pointers are cleared, so the destructor can run after CloseSpeech without closing twice.
    if (connection_ != nullptr) close_(connection_);
    connection_ = nullptr;
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
#endif
  }

 private:
  using OpenFn = void* (*)(const char*, const char*, const char*, int);
  using SayFn = int (*)(void*, int, const char*);
  using CloseFn = void (*)(void*);
  static constexpr int kMessage = 2;
  static constexpr int kSingleThreaded = 0;

  bool Open() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    if (connection_ != nullptr) return true;
    // One attempt per run: after a failure or a Close, later lines are dropped without another
    // search for the library.
    if (tried_) return false;
    tried_ = true;
    library_ = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return false;
    auto open = reinterpret_cast<OpenFn>(dlsym(library_, "spd_open"));
    say_ = reinterpret_cast<SayFn>(dlsym(library_, "spd_say"));
    close_ = reinterpret_cast<CloseFn>(dlsym(library_, "spd_close"));
    if (open != nullptr && say_ != nullptr && close_ != nullptr)
      connection_ = open("wopple", "main", nullptr, kSingleThreaded);
    // Reached with a symbol missing or the connection refused. say_ and close_ may then point into
    // the unloaded library, but they are called only with a connection.
    if (connection_ == nullptr) {
      dlclose(library_);
      library_ = nullptr;
    }
    return connection_ != nullptr;
#endif
  }

  bool tried_ = false;
  void* library_ = nullptr;
  void* connection_ = nullptr;
  SayFn say_ = nullptr;
  CloseFn close_ = nullptr;
};

SpeechDispatcher dispatcher;
SpeechBackend* backend = nullptr;

std::string Name(int16_t player) { return save.names[player == 0 ? 0 : 1]; }

// The two end rows are one pool each, so no lane is said there. Lanes count from 0 in the record
// and from 1 in speech: column 2 of row 5 is "row 5 lane 3".
std::string Square(int16_t col, int16_t row) {
  if (row == 0 || row == kRows - 1) return "row " + std::to_string(row);
  return "row " + std::to_string(row) + " lane " + std::to_string(col + 1);
}

}  // namespace

// Only the pointer is kept: the backend must outlive its use, or be replaced with nullptr first.
void UseSpeechBackend(SpeechBackend* b) { backend = b; }

void Speak(const std::string& line) {
  if (SpeechOn != 1) return;
  (backend != nullptr ? *backend : static_cast<SpeechBackend&>(dispatcher)).Say(line);
}

void SpeakRoll(int16_t player) {
  Speak(Name(player) + " rolled " + std::to_string(save.Dice[0]) + " and " + std::to_string(save.Dice[1]));
}

void SpeakMove(int16_t player, int16_t scol, int16_t srow, int16_t dcol, int16_t drow, int16_t put) {
  std::string line = Name(player) + " moved from " + Square(scol, srow) + " to " + Square(dcol, drow);
  if (put == PUT_CAPTURED) line += ", captured a stone of " + Name(player == 0 ? 1 : 0);
  // The score is read as it stands now, so the stone must be counted before this call.
  if (put == PUT_SCORED) line += ", scored: " + std::to_string(save.score[player]) + " of 12 in the goal";
  Speak(line);
}

void SpeakLostRoll(int16_t player) { Speak(Name(player) + " is unable to move"); }

void SpeakWin(int16_t player) { Speak(Name(player) + " wins the game"); }

void SpeakPosition() {
  const int16_t p = save.player;
  std::string line = Name(p) + " to move";
  // Only two zeros mean that the roll is still to come; with one zero both values are read out, as
  // in "dice 0 and 4".
  if (save.Dice[0] != 0 || save.Dice[1] != 0)
    line += ", dice " + std::to_string(save.Dice[0]) + " and " + std::to_string(save.Dice[1]);
  else line += ", to roll";
  for (int16_t side = 0; side < 2; ++side) {
    const int16_t home = HomeRow(side);
    // Stones at home are all counted in lane 0 of the home row.
    line += ". " + Name(side) + ": " + std::to_string(save.squares[0][home].stones[side]) + " at home, " +
            std::to_string(save.score[side]) + " in the goal";
    // The end rows are skipped, as home and goal have just been said.
    for (int16_t row = 1; row < kRows - 1; ++row)
      for (int16_t col = 0; col < kLanes; ++col) {
        const int n = save.squares[col][row].stones[side];
        if (n > 0) line += ", " + std::to_string(n) + " on " + Square(col, row);
      }
  }
  Speak(line);
}

void ToggleSpeech() { SetSpeech(SpeechOn == 0 ? 1 : 0); }

// Closes the library's connection only; a backend set through UseSpeechBackend is left alone.
void CloseSpeech() { dispatcher.Close(); }
