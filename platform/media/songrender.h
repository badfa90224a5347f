// A song synthesised ahead of time: FluidSynth plays the MIDI file into memory at full speed,
// with the settings of live play, so that the samples can be looped like a recorded sound.
// Used by the mixer backend on its own thread, and by wopple-render-song at build time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SongRenderSettings {
  int rate = 44100;                     // frames a second, as the mixer runs
  float gain = 0.5f;                    // FluidSynth's gain: what half the mixer's music volume gives live
  std::vector<std::string> soundFonts;  // loaded in order; none readable: no render
  double maxTailSeconds = 2.0;          // how long the last notes may ring on past the song's end
};

// The sound fonts to play songs with: those named in SDL_SOUNDFONTS (':' or ';' between
// them) when it is set, else Debian's General MIDI font. Only readable files are listed.
std::vector<std::string> SongSoundFonts();

// Renders the song into 16-bit stereo frames, handing each block to sink (frames, count); a
// sink that returns false stops the render. The render runs to the song's end (loopFrames,
// its length from the tempo map) and then on while the notes still ring, up to the tail limit.
// Returns the frames rendered, or -1 when FluidSynth, the fonts or the file fail, or the sink
// stopped it.
int64_t RenderSong(const std::vector<uint8_t>& midi, const SongRenderSettings& settings, int64_t loopFrames,
                   const std::function<bool(const int16_t* frames, int count)>& sink);
