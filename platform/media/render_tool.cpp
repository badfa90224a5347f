// wopple-render-song IN.MID OUT.WAV [RATE]: the song as the game renders it (same sound
// font, gain and rate), one pass and the ringing of its last notes, as 16-bit stereo WAV.
// Prints the frames of one pass: a loop plays frames [0, pass) and lays the rest (the tail)
// over the start of the next pass.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/media/length.h"
#include "platform/media/songrender.h"

namespace {

void Le(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wopple-render-song IN.MID OUT.WAV [RATE]\n");
    return 2;
  }
  SongRenderSettings settings;
  if (argc > 3) settings.rate = std::atoi(argv[3]);
  settings.soundFonts = SongSoundFonts();
  if (settings.soundFonts.empty()) {
    std::fprintf(stderr, "no sound font\n");
    return 1;
  }
  const std::vector<uint8_t> midi = ReadWholeFile(argv[1]);
  const double seconds = MidiLengthSeconds(midi);
  if (seconds <= 0 || settings.rate <= 0) {
    std::fprintf(stderr, "%s: not a song\n", argv[1]);
    return 1;
  }
  const int64_t loop = std::llround(seconds * settings.rate);
  std::vector<int16_t> samples;
  const int64_t frames = RenderSong(midi, settings, loop, [&](const int16_t* block, int count) {
    samples.insert(samples.end(), block, block + 2 * count);
    return true;
  });
  if (frames < 0) {
    std::fprintf(stderr, "%s: the render failed\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::fputs("RIFF", out);
  Le(out, 36 + data, 4);
  std::fputs("WAVEfmt ", out);
  Le(out, 16, 4);
  Le(out, 1, 2);
  Le(out, 2, 2);
  Le(out, static_cast<uint32_t>(settings.rate), 4);
  Le(out, static_cast<uint32_t>(settings.rate) * 4, 4);
  Le(out, 4, 2);
  Le(out, 16, 2);
  std::fputs("data", out);
  Le(out, data, 4);
  for (int16_t s : samples) Le(out, static_cast<uint16_t>(s), 2);
  const bool ok = std::fclose(out) == 0;
  std::printf("%lld\n", static_cast<long long>(loop));
  return ok ? 0 : 1;
}
