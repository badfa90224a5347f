// Block copies against memcpy of the same rows: the full repaint (480 x 256), one
// stone-sized block (32 x 32), and a stone laid with its transparent surround.
#include <benchmark/benchmark.h>

#include <cstring>

#include "dib/dib.h"
#include "dib/fast32.h"

namespace {

// The pictures the benchmarks share: a filled board to copy from, a scratch target of the same
// size and a stone. The destructor frees all three.
struct Pictures {
  PDIB board = CREATE256DIB(480, 256);
  PDIB scratch = CREATE256DIB(480, 256);
  PDIB stone = CREATE256DIB(32, 32);
  Pictures() {
    auto* b = reinterpret_cast<uint8_t*>(board);
    // The pixels follow a 40-byte header and 256 palette entries of 4 bytes, 1064 in all. The
    // values run from 10 to 209, so no board pixel is index 0.
    for (uint32_t i = 1064; i < 1064 + 480 * 256; ++i) b[i] = uint8_t(10 + i % 200);
    // A disc on index 0, like the stones.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        *GETDIBPIXELADDRESS(stone, int16_t(x), int16_t(y)) =
            (x - 16) * (x - 16) + (y - 16) * (y - 16) < 14 * 14 ? uint8_t(140 + x % 7) : 0;
  }
  ~Pictures() {
    DELETEDIB(board);
    DELETEDIB(scratch);
    DELETEDIB(stone);
  }
};

// Built on first use and kept until the program exits, so that building the pictures stays out of
// the timed loops.
Pictures& Pics() {
  static Pictures p;
  return p;
}

void Copy(benchmark::State& state, bool viaMemcpy) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Pictures& p = Pics();
  // The rows of these pictures are stored bottom up, so a block's lowest address is its bottom
  // left pixel: row 131 for a block 32 high. Adding 480 moves one row up the picture.
  uint8_t* dst = GETDIBPIXELADDRESS(p.scratch, 100, int16_t(100 + h - 1));
  const uint8_t* src = GETDIBPIXELADDRESS(p.board, 100, int16_t(100 + h - 1));
  // The full board starts at its own bottom left corner instead.
  if (w == 480) {
    dst = GETDIBPIXELADDRESS(p.scratch, 0, 255);
    src = GETDIBPIXELADDRESS(p.board, 0, 255);
  }
  for (auto _ : state) {
    if (viaMemcpy) {
      for (int row = 0; row < h; ++row) std::memcpy(dst + row * 480, src + row * 480, size_t(w));
    } else {
      COPYDIBBITS(dst, src, uint32_t(w), uint32_t(h), 480, 480);
    }
    // Together with the clobber below, keeps the compiler from dropping copies whose result is not
    // read.
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  // One pass counts 122880 bytes for the whole board and 1024 for the small block.
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

// Args: width, height. The whole board, then one stone-sized block.
void BM_Copy(benchmark::State& s) { Copy(s, false); }
void BM_Memcpy(benchmark::State& s) { Copy(s, true); }
BENCHMARK(BM_Copy)->Args({480, 256})->Args({32, 32});
BENCHMARK(BM_Memcpy)->Args({480, 256})->Args({32, 32});

// Lays the stone on columns 96 to 127 and rows 96 to 127 of the scratch picture; index 0 is the
// transparent one.
void BM_TransCopyStone(benchmark::State& state) {
  Pictures& p = Pics();
  uint8_t* dst = GETDIBPIXELADDRESS(p.scratch, 96, 127);
  const uint8_t* src = GETDIBPIXELADDRESS(p.stone, 0, 31);
  for (auto _ : state) {
    TRANSCOPYDIBBITS(dst, src, 32, 32, 480, 32, 0);
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 32 * 32);
}
BENCHMARK(BM_TransCopyStone);

// The plain rule, one byte at a time, for comparison.
void BM_TransCopyStoneBytewise(benchmark::State& state) {
  Pictures& p = Pics();
  uint8_t* dst = GETDIBPIXELADDRESS(p.scratch, 96, 127);
  const uint8_t* src = GETDIBPIXELADDRESS(p.stone, 0, 31);
  for (auto _ : state) {
    for (int row = 0; row < 32; ++row) {
      // Volatile makes the compiler read the source byte by byte, which keeps it from turning the
      // loop into a vector copy and spoiling the comparison.
      const volatile uint8_t* s = src + row * 32;
      uint8_t* d = dst + row * 480;
      for (int k = 0; k < 32; ++k)
        if (s[k] != 0) d[k] = s[k];
    }
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  // Counts the transparent pixels too, as the other stone benchmark does, so that the two rates
  // compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * 32 * 32);
}
BENCHMARK(BM_TransCopyStoneBytewise);

}  // namespace
