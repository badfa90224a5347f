// The backend that makes the sound: SDL_mixer, WAV files as chunks on mixing channels, MIDI
// files as songs that FluidSynth renders into memory once, on a thread of their own, and
// that the music stream then loops as samples.
//
// SDL_mixer reports the ends of effects on the audio thread (and from inside a halt, on
// ours): the callbacks only queue the end and push a wake event. A song's end is counted in
// mixed frames against the length its file gives, so its notice comes when its notes end.
// The loop itself never stops at the end: the sound runs on from the start, with the ringing
// of the last notes laid over it, and the restart that the notice brings carries on where the
// sound has got to. A song stopped after its end (the restart's close) runs on for a moment
// only, waiting for that restart; any other stop silences it at once.
//
// In the browser there is no synthesiser: the page's songs come rendered ahead of time (Ogg
// Vorbis under the names the game asks for), are decoded once and looped the same way.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/backend.h"
#include "platform/media/length.h"
#ifndef __EMSCRIPTEN__
#include "platform/media/songrender.h"
#endif

namespace {

constexpr int kChannels = 16;
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;
constexpr double kLingerSeconds = 0.25;  // a stopped song's run-on, waiting for its restart

// What the audio thread reads: which device and play each channel belongs to. 0 means none.
std::atomic<int> channelDevice[kChannels];
std::atomic<uint32_t> channelSerial[kChannels];
std::atomic<uint32_t> wakeType{0};

void Wake() {
  const uint32_t type = wakeType.load();
  if (type == 0) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

void ChannelDone(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  const int id = channelDevice[channel].exchange(0);
  if (id == 0) return;
  MediaPlayEnded(id, channelSerial[channel].load(), MediaEnd::Finished);
  Wake();
}

// One song's samples, in memory shared with the process that renders them: the audio
// thread may already play the frames before `ready` while the rest is still being rendered.
// The synthesiser and its soundfont (about 19 MB) live and die in that process, so the game
// itself only ever holds the samples.
struct Shared {
  std::atomic<int64_t> ready{0};
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  std::atomic<bool> cancel{false};
};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the counters are shared between processes");

struct Rendered {
  int64_t loop = 0;      // frames of one pass: the song's length
  int64_t capacity = 0;  // frames the buffer holds: a pass and the longest tail
  void* map = nullptr;
  size_t mapBytes = 0;
  Shared* shared = nullptr;
  int16_t* samples = nullptr;  // stereo, after the header page

  bool Allocate(int64_t frames) {
    capacity = frames;
    mapBytes = 4096 + static_cast<size_t>(frames) * 4;
    map = ::mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
      map = nullptr;
      return false;
    }
    shared = new (map) Shared;
    samples = reinterpret_cast<int16_t*>(static_cast<char*>(map) + 4096);
    return true;
  }
  ~Rendered() {
    if (map != nullptr) ::munmap(map, mapBytes);
  }
  std::atomic<int64_t>& ready() const { return shared->ready; }
  bool Failed() const { return shared->failed.load(); }
  bool Done() const { return shared->done.load(); }
};

// Frames of the tail (past the loop) that may be laid over the start of the next pass.
int64_t TailReady(const Rendered& r, int64_t ready) { return std::clamp<int64_t>(ready - r.loop, 0, r.loop); }

// The song on the music stream. Guarded by voiceLock; the audio thread holds it for one
// buffer's copy.
struct Voice {
  std::shared_ptr<Rendered> song;
  int id = 0;
  uint32_t serial = 0;
  int64_t pos = 0;       // frame of the pass
  bool wrapped = false;  // a pass has ended: the tail rings over the start
  bool ended = false;    // this play's end has been reported
  bool runsOn = false;   // the play asked for its notice: a restart is expected at the end
  bool paused = false;
  int64_t linger = -1;  // stopped after its end: frames left before silence
};
std::mutex voiceLock;
Voice voice;
int outChannels = 2;

int16_t Clip(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// SDL_mixer's music hook: fills the stream (already silent) from the voice.
void MixSong(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(voiceLock);
  Voice& v = voice;
  if (v.song == nullptr || v.paused) return;
  Rendered& r = *v.song;
  if (r.Failed()) {
    if (!v.ended) {
      v.ended = true;
      MediaPlayEnded(v.id, v.serial, MediaEnd::Failed);
      Wake();
    }
    v.song.reset();
    return;
  }
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int channels = outChannels;
  const int frames = len / (2 * channels);
  const int16_t* s = r.samples;
  int f = 0;
  while (f < frames) {
    if (v.linger == 0) {
      v.song.reset();
      return;
    }
    const int64_t ready = r.ready().load(std::memory_order_acquire);
    if (v.pos >= ready) break;  // the render has not got this far yet: the song waits
    int64_t n = std::min<int64_t>({frames - f, ready - v.pos, r.loop - v.pos});
    if (v.linger > 0) n = std::min(n, v.linger);
    const int64_t tail = v.wrapped ? TailReady(r, ready) : 0;
    for (int64_t i = 0; i < n; ++i) {
      const int64_t at = v.pos + i;
      int left = s[2 * at], right = s[2 * at + 1];
      if (at < tail) {
        left += s[2 * (r.loop + at)];
        right += s[2 * (r.loop + at) + 1];
      }
      int16_t* o = out + (f + i) * channels;
      if (channels == 1) {
        o[0] = Clip((left + right) / 2);
      } else {
        o[0] = Clip(left);
        o[1] = Clip(right);
      }
    }
    v.pos += n;
    f += static_cast<int>(n);
    if (v.linger > 0) v.linger -= n;
    if (v.pos < r.loop) continue;
    v.pos = 0;
    v.wrapped = true;
    if (!v.ended) {
      v.ended = true;
      MediaPlayEnded(v.id, v.serial, MediaEnd::Finished);
      Wake();
    }
    if (!v.runsOn) {
      v.song.reset();
      return;
    }
  }
}

// Render threads still running; waited for at shutdown.
std::mutex renderLock;
std::condition_variable renderDone;
int rendering = 0;

#ifndef __EMSCRIPTEN__
// Renders in the calling process, into the shared buffer; true when the whole song is there.
bool RenderHere(Rendered& r, const std::vector<uint8_t>& midi, const SongRenderSettings& settings) {
  Shared& sh = *r.shared;
  return RenderSong(midi, settings, r.loop, [&](const int16_t* frames, int count) {
           if (sh.cancel.load()) return false;
           const int64_t at = sh.ready.load(std::memory_order_relaxed);
           const int64_t n = std::min<int64_t>(count, r.capacity - at);
           std::copy(frames, frames + 2 * n, r.samples + 2 * at);
           sh.ready.store(at + n, std::memory_order_release);
           return true;
         }) >= 0;
}

// The render thread: forks the render process and waits for it. Where no process can be
// started the render runs on this thread instead.
void RenderInto(std::shared_ptr<Rendered> r, const std::vector<uint8_t>& midi, const SongRenderSettings& settings) {
  Shared& sh = *r->shared;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only this thread goes on in the child; it touches nothing of the game's. It dies with
    // the game, so that nothing it inherited (the one-copy socket among them) outlives it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    const bool ok = RenderHere(*r, midi, settings);
    (ok ? sh.done : sh.failed).store(true);
    ::_exit(0);
  }
  bool ended = false;
  if (pid > 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    ended = sh.done.load() || sh.failed.load();
  }
  if (pid < 0) {
    const bool ok = RenderHere(*r, midi, settings);
    (ok ? sh.done : sh.failed).store(true);
    ended = true;
  }
  if (!ended) sh.failed = true;  // the render process died
  if (sh.failed.load()) Wake();
  r.reset();  // a dropped song's samples go here, not on the player's thread
  std::lock_guard<std::mutex> lock(renderLock);
  --rendering;
  renderDone.notify_all();
}
#endif

class SdlMixer : public MediaBackend {
 public:
  uint32_t Open(int id, const std::string&, const std::string& hostPath, MediaKind kind) override {
    if (const uint32_t code = Start()) return code;
    Device d;
    d.kind = kind;
    if (kind == MediaKind::Wave) {
      d.chunk = Chunk(hostPath);
      if (d.chunk == nullptr) return MCIERR_CANNOT_LOAD;
    } else {
#ifndef __EMSCRIPTEN__
      if (fonts_.empty()) return MCIERR_NO_SOUNDFONT;
#endif
      d.song = Song(hostPath);
      if (d.song == nullptr) return MCIERR_CANNOT_LOAD;
      d.path = hostPath;
    }
    devices_[id] = d;
    return 0;
  }

  uint32_t Play(int id, uint32_t serial, bool notify) override {
    Device& d = devices_.at(id);
    if (d.kind == MediaKind::Wave) {
      Silence(id, d);
      const int channel = Mix_PlayChannel(-1, d.chunk, 0);
      if (channel < 0 || channel >= kChannels) return MCIERR_CANNOT_PLAY;
      channelSerial[channel] = serial;
      channelDevice[channel] = id;
      d.channel = channel;
      return 0;
    }
    std::lock_guard<std::mutex> lock(voiceLock);
    if (voice.song == d.song && voice.linger >= 0) {
      // The restart after its end: the loop carries on where it has got to.
      voice.linger = -1;
    } else {
      voice = Voice{};
      voice.song = d.song;
    }
    voice.id = id;
    voice.serial = serial;
    voice.ended = false;
    voice.runsOn = notify;
    voice.paused = false;
    return 0;
  }

  uint32_t Stop(int id) override {
    Silence(id, devices_.at(id));
    return 0;
  }

  uint32_t Pause(int id) override {
    Device& d = devices_.at(id);
    if (d.kind == MediaKind::Wave) {
      if (d.channel >= 0 && channelDevice[d.channel] == id) Mix_Pause(d.channel);
      return 0;
    }
    std::lock_guard<std::mutex> lock(voiceLock);
    if (voice.id == id && voice.linger < 0) voice.paused = true;
    return 0;
  }

  uint32_t Resume(int id) override {
    Device& d = devices_.at(id);
    if (d.kind == MediaKind::Wave) {
      if (d.channel >= 0 && channelDevice[d.channel] == id) Mix_Resume(d.channel);
      return 0;
    }
    std::lock_guard<std::mutex> lock(voiceLock);
    if (voice.id == id) voice.paused = false;
    return 0;
  }

  void Close(int id) override {
    auto it = devices_.find(id);
    if (it == devices_.end()) return;
    Silence(id, it->second);
    const Device d = it->second;
    devices_.erase(it);
    if (d.kind == MediaKind::Song) Forget(d);
  }

  void Shutdown() override {
    if (state_ == State::Ready) {
      for (auto& [id, d] : devices_) Silence(id, d);
      devices_.clear();
      Mix_HaltChannel(-1);
      Mix_HookMusic(nullptr, nullptr);
      {
        std::lock_guard<std::mutex> lock(voiceLock);
        voice = Voice{};
      }
      for (auto& [path, song] : songs_) song->shared->cancel = true;
      songs_.clear();
      {
        std::unique_lock<std::mutex> lock(renderLock);
        renderDone.wait(lock, [] { return rendering == 0; });
      }
      for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
      chunks_.clear();
      Mix_CloseAudio();
    }
    if (state_ != State::NotStarted && state_ != State::Closed) SDL_QuitSubSystem(kSubsystems);
    wakeType = 0;
    state_ = State::Closed;
  }

  uint32_t WakeEventType() const override { return wakeType.load(); }

 private:
  struct Device {
    MediaKind kind = MediaKind::Wave;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<Rendered> song;
    std::string path;
    int channel = -1;
  };
  enum class State { NotStarted, Ready, Failed, Closed };

  uint32_t Start() {
    if (state_ == State::Ready) return 0;
    if (state_ != State::NotStarted) return MCIERR_NO_AUDIO;
    state_ = State::Failed;
    if (SDL_InitSubSystem(kSubsystems) != 0) return MCIERR_NO_AUDIO;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return MCIERR_NO_AUDIO;
#ifndef __EMSCRIPTEN__
    fonts_ = SongSoundFonts();
#endif
    Mix_AllocateChannels(kChannels);
    for (int i = 0; i < kChannels; ++i) channelDevice[i] = 0;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency_, &format, &channels);
    outChannels = std::max(1, channels);
    Mix_ChannelFinished(ChannelDone);
    Mix_HookMusic(MixSong, nullptr);
    const Uint32 type = SDL_RegisterEvents(1);
    wakeType = type == static_cast<Uint32>(-1) ? 0 : type;
    state_ = State::Ready;
    return 0;
  }

  Mix_Chunk* Chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk != nullptr) chunks_[path] = chunk;
    return chunk;
  }

  // Each song is rendered once per run; its render starts when it is first opened.
  std::shared_ptr<Rendered> Song(const std::string& path) {
    auto it = songs_.find(path);
    if (it != songs_.end() && !it->second->Failed()) return it->second;
#ifdef __EMSCRIPTEN__
    // Decoded whole, in the mixer's format; one pass is the whole file.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (chunk == nullptr) return nullptr;
    const int64_t frames = chunk->alen / (2 * outChannels);
    auto r = std::make_shared<Rendered>();
    r->loop = std::max<int64_t>(1, frames);
    if (frames <= 0 || !r->Allocate(frames)) {
      Mix_FreeChunk(chunk);
      return nullptr;
    }
    const auto* in = reinterpret_cast<const int16_t*>(chunk->abuf);
    for (int64_t i = 0; i < frames; ++i) {
      r->samples[2 * i] = in[i * outChannels];
      r->samples[2 * i + 1] = in[i * outChannels + (outChannels > 1 ? 1 : 0)];
    }
    Mix_FreeChunk(chunk);
    r->shared->ready = frames;
    r->shared->done = true;
    songs_[path] = r;
    return r;
#else
    std::vector<uint8_t> midi = ReadWholeFile(path);
    const double seconds = MidiLengthSeconds(midi);
    if (seconds <= 0) return nullptr;
    SongRenderSettings settings;
    settings.rate = frequency_;
    settings.soundFonts = fonts_;
    auto r = std::make_shared<Rendered>();
    r->loop = std::max<int64_t>(1, std::llround(seconds * frequency_));
    // One block more than the render can give past the tail limit.
    if (!r->Allocate(r->loop + static_cast<int64_t>(settings.maxTailSeconds * frequency_) + 4096)) return nullptr;
    {
      std::lock_guard<std::mutex> lock(renderLock);
      ++rendering;
    }
    std::thread(RenderInto, r, std::move(midi), settings).detach();
    songs_[path] = r;
    return r;
#endif
  }

  // A song closed before its render is done, and not about to be restarted, is dropped:
  // its render stops and its samples go.
  void Forget(const Device& d) {
    if (d.song->Done()) return;
    for (const auto& [id, other] : devices_)
      if (other.song == d.song) return;
    {
      std::lock_guard<std::mutex> lock(voiceLock);
      if (voice.song == d.song) return;
    }
    d.song->shared->cancel = true;
    auto it = songs_.find(d.path);
    if (it != songs_.end() && it->second == d.song) songs_.erase(it);
  }

  // Cuts off what the device sounds; no end is reported for it. A song whose end has been
  // reported runs on briefly instead, for the restart its notice asked for.
  void Silence(int id, Device& d) {
    if (d.kind == MediaKind::Wave) {
      if (d.channel >= 0 && channelDevice[d.channel].exchange(0) == id) Mix_HaltChannel(d.channel);
      d.channel = -1;
      return;
    }
    std::lock_guard<std::mutex> lock(voiceLock);
    if (voice.id != id || voice.song == nullptr) return;
    if (voice.ended && voice.runsOn && !voice.paused) {
      if (voice.linger < 0) voice.linger = std::llround(kLingerSeconds * frequency_);
      return;
    }
    voice = Voice{};
  }

  State state_ = State::NotStarted;
  std::vector<std::string> fonts_;
  int frequency_ = 44100;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::shared_ptr<Rendered>> songs_;
  std::map<int, Device> devices_;
};

}  // namespace

MediaBackend* SdlMixerBackend() {
  static SdlMixer* backend = new SdlMixer;  // outlives the players' destructors
  return backend;
}
