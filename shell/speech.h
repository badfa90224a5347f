// Speaking what happens in the game (Options, Speech; off at a first start), so that a
// player who cannot see the board can follow it and, with keyboard play, play it.
#pragma once

#include <string>

#include "platform/types.h"

// Where the spoken lines go: speech-dispatcher when it is installed, or what a test puts.
class SpeechBackend {
 public:
  virtual ~SpeechBackend() = default;
  virtual void Say(const std::string& line) = 0;
};
// nullptr: speech-dispatcher, loaded when first needed (nothing at all when it is missing).
void UseSpeechBackend(SpeechBackend* backend);

// Says the line when speech is on.
void Speak(const std::string& line);
// The events, in the words they are spoken with.
void SpeakRoll(int16_t player);
void SpeakMove(int16_t player, int16_t scol, int16_t srow, int16_t dcol, int16_t drow, int16_t put);
void SpeakLostRoll(int16_t player);
void SpeakWin(int16_t player);
// The whole position: whose turn, the dice, every stone on the board (the key P).
void SpeakPosition();
// Options, Speech: switched and written to the settings.
void ToggleSpeech();
// The connection to speech-dispatcher, if one was opened, is closed.
void CloseSpeech();
