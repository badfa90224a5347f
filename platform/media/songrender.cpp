#include "platform/media/songrender.h"

#include <fluidsynth.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kBlock = 1024;  // frames rendered at a time
// A block whose loudest sample stays below this (about -72 dBFS) ends the tail.
constexpr int kQuiet = 8;

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  ~Synth() {
    if (player != nullptr) delete_fluid_player(player);
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

void Quiet(int, const char*, void*) {}

}  // namespace

std::vector<std::string> SongSoundFonts() {
  std::vector<std::string> fonts;
  const char* list = std::getenv("SDL_SOUNDFONTS");
  std::string all = list != nullptr ? list : "/usr/share/sounds/sf2/TimGM6mb.sf2";
  size_t from = 0;
  while (from <= all.size()) {
    const size_t to = all.find_first_of(":;", from);
    const std::string one = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!one.empty() && ::access(one.c_str(), R_OK) == 0) fonts.push_back(one);
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return fonts;
}

int64_t RenderSong(const std::vector<uint8_t>& midi, const SongRenderSettings& s, int64_t loopFrames,
                   const std::function<bool(const int16_t*, int)>& sink) {
  if (s.soundFonts.empty() || midi.empty() || s.rate <= 0) return -1;
  // FluidSynth reports a font it cannot read on stderr; the caller hears silence instead.
  static const bool quiet = [] {
    fluid_set_log_function(FLUID_ERR, Quiet, nullptr);
    fluid_set_log_function(FLUID_WARN, Quiet, nullptr);
    return true;
  }();
  (void)quiet;
  // FluidSynth loads the font's samples with a team of threads, one per core, that spin
  // while they wait: ten times the processor time of one thread, and no sooner done.
  omp_set_num_threads(1);
  Synth f;
  f.settings = new_fluid_settings();
  if (f.settings == nullptr) return -1;
  fluid_settings_setnum(f.settings, "synth.sample-rate", s.rate);
  // Events follow the rendered samples, not the wall clock, so the render may run ahead.
  fluid_settings_setstr(f.settings, "player.timing-source", "sample");
  // The last notes ring out into the tail instead of being cut when the file ends.
  fluid_settings_setint(f.settings, "player.reset-synth", 0);
  f.synth = new_fluid_synth(f.settings);
  if (f.synth == nullptr) return -1;
  int loaded = 0;
  for (const std::string& font : s.soundFonts) loaded += fluid_synth_sfload(f.synth, font.c_str(), 1) != FLUID_FAILED;
  if (loaded == 0) return -1;
  fluid_synth_set_gain(f.synth, s.gain);
  f.player = new_fluid_player(f.synth);
  if (f.player == nullptr || fluid_player_add_mem(f.player, midi.data(), midi.size()) != FLUID_OK ||
      fluid_player_play(f.player) != FLUID_OK)
    return -1;

  const int64_t tailLimit = loopFrames + static_cast<int64_t>(s.maxTailSeconds * s.rate);
  std::unique_ptr<int16_t[]> block(new int16_t[kBlock * 2]);
  int64_t done = 0;
  // The notes after the song's end are only those still ringing: the tail ends when they
  // have died away, or at the limit.
  while (done < tailLimit) {
    int count = kBlock;
    if (done < loopFrames) count = static_cast<int>(std::min<int64_t>(count, loopFrames - done));
    if (fluid_synth_write_s16(f.synth, count, block.get(), 0, 2, block.get(), 1, 2) != FLUID_OK) return -1;
    if (!sink(block.get(), count)) return -1;
    done += count;
    if (done > loopFrames) {
      int peak = 0;
      for (int i = 0; i < count * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(block[i])));
      if (peak < kQuiet) break;
    }
  }
  return done;
}
