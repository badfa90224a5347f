// The backend that makes the sound: SDL_mixer, WAV files as chunks on mixing channels, MIDI
// files as music through FluidSynth.
//
// SDL_mixer reports ends on the audio thread (and from inside a halt, on ours): the
// callbacks only queue the end and push a wake event. FluidSynth says a song has finished
// about two seconds after its last note, so a song's end is counted in mixed sound against
// the length its file gives: on the audio stream's own clock, which a timer is not (a busy
// machine or a slow device falls behind the wall clock).
#include <cmath>
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "media/backend.h"
#include "media/length.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kChannels = 16;
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

// What the audio thread reads: which device and play each channel and the
// music stream belong to. 0 means none.
std::atomic<int> channelDevice[kChannels];
std::atomic<uint32_t> channelSerial[kChannels];
std::atomic<int> songDevice{0};
std::atomic<uint32_t> songSerial{0};
std::atomic<bool> haltingMusic{false};
// The frames of the song still to be mixed, counted down while it is neither paused nor done.
std::atomic<int64_t> songFramesLeft{0};
std::atomic<bool> songCounting{false};
std::atomic<bool> songPaused{false};
std::atomic<bool> songEndsByMixer{false};  // its length could not be read
int bytesPerFrame = 4;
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

void ReportSongEnd(uint32_t serial) {
  const int id = songDevice.load();
  if (id == 0 || songSerial.load() != serial) return;
  MediaPlayEnded(id, serial, MediaEnd::Finished);
  Wake();
}

// Runs after every mixed buffer, on the audio thread.
void CountSong(void*, Uint8*, int bytes) {
  if (!songCounting.load() || songPaused.load()) return;
  const int64_t frames = bytes / bytesPerFrame;
  if (songFramesLeft.fetch_sub(frames) - frames > 0) return;
  if (songCounting.exchange(false)) ReportSongEnd(songSerial.load());
}

// Used only for a song whose length could not be read.
void MusicDone() {
  if (!haltingMusic.load() && songEndsByMixer.load()) ReportSongEnd(songSerial.load());
}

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
      if (!haveFont_) return MCIERR_NO_SOUNDFONT;
      d.song = LoadSong(hostPath);
      if (d.song == nullptr) return MCIERR_CANNOT_LOAD;
    }
    devices_[id] = d;
    return 0;
  }

  uint32_t Play(int id, uint32_t serial) override {
    Device& d = devices_.at(id);
    Silence(id, d);
    d.serial = serial;
    if (d.kind == MediaKind::Wave) {
      const int channel = Mix_PlayChannel(-1, d.chunk, 0);
      if (channel < 0 || channel >= kChannels) return MCIERR_CANNOT_PLAY;
      channelSerial[channel] = serial;
      channelDevice[channel] = id;
      d.channel = channel;
      return 0;
    }
    HaltMusic();
    songSerial = serial;
    songDevice = id;
    songPaused = false;
    songFramesLeft = std::llround(d.song->seconds * frequency_);
    songEndsByMixer = d.song->seconds <= 0;
    if (Mix_PlayMusic(d.song->music, 0) != 0) {
      songDevice = 0;
      return MCIERR_CANNOT_PLAY;
    }
    songCounting = d.song->seconds > 0;  // else the mixer's own end is used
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
    if (songDevice != id) return 0;
    songPaused = true;
    Mix_PauseMusic();
    return 0;
  }

  uint32_t Resume(int id) override {
    Device& d = devices_.at(id);
    if (d.kind == MediaKind::Wave) {
      if (d.channel >= 0 && channelDevice[d.channel] == id) Mix_Resume(d.channel);
      return 0;
    }
    if (songDevice != id) return 0;
    Mix_ResumeMusic();
    songPaused = false;
    return 0;
  }

  void Close(int id) override {
    auto it = devices_.find(id);
    if (it == devices_.end()) return;
    Silence(id, it->second);  // a song's tail may still sound after its notice
    devices_.erase(it);
  }

  void Shutdown() override {
    if (state_ == State::Ready) {
      for (auto& [id, d] : devices_) Silence(id, d);
      devices_.clear();
      Mix_HaltChannel(-1);
      HaltMusic();
      for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
      for (auto& [path, song] : songs_) Mix_FreeMusic(song.music);
      chunks_.clear();
      songs_.clear();
      Mix_CloseAudio();
      Mix_Quit();
    }
    if (state_ != State::NotStarted && state_ != State::Closed) SDL_QuitSubSystem(kSubsystems);
    wakeType = 0;
    state_ = State::Closed;
  }

  uint32_t WakeEventType() const override { return wakeType.load(); }

 private:
  struct Song {
    Mix_Music* music = nullptr;
    double seconds = 0;
  };
  struct Device {
    MediaKind kind = MediaKind::Wave;
    Mix_Chunk* chunk = nullptr;
    Song* song = nullptr;
    int channel = -1;
    uint32_t serial = 0;
  };
  enum class State { NotStarted, Ready, Failed, Closed };

  uint32_t Start() {
    if (state_ == State::Ready) return 0;
    if (state_ != State::NotStarted) return MCIERR_NO_AUDIO;
    state_ = State::Failed;
    if (SDL_InitSubSystem(kSubsystems) != 0) return MCIERR_NO_AUDIO;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return MCIERR_NO_AUDIO;
    Mix_Init(MIX_INIT_MID);
    if (std::getenv("SDL_SOUNDFONTS") != nullptr) {
      haveFont_ = true;
    } else if (::access(kSoundFont, R_OK) == 0) {
      haveFont_ = Mix_SetSoundFonts(kSoundFont) != 0;
    }
    // FluidSynth at full volume is far louder than the effects; the song sits under them.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    Mix_AllocateChannels(kChannels);
    for (int i = 0; i < kChannels; ++i) channelDevice[i] = 0;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency_, &format, &channels);
    bytesPerFrame = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    Mix_SetPostMix(CountSong, nullptr);
    Mix_ChannelFinished(ChannelDone);
    Mix_HookMusicFinished(MusicDone);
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

  // A loaded song costs megabytes and tens of milliseconds: each is loaded once per run.
  Song* LoadSong(const std::string& path) {
    auto it = songs_.find(path);
    if (it != songs_.end()) return &it->second;
    Song song;
#ifdef __EMSCRIPTEN__
    // The page's songs come rendered to Ogg Vorbis under the names the game asks for: their
    // format is read from their first bytes, not from the name.
    song.music = Mix_LoadMUSType_RW(SDL_RWFromFile(path.c_str(), "rb"), MUS_NONE, SDL_TRUE);
#else
    song.music = Mix_LoadMUS(path.c_str());
#endif
    if (song.music == nullptr) return nullptr;
    song.seconds = MidiLengthSeconds(ReadWholeFile(path));
    return &(songs_[path] = song);
  }

  void HaltMusic() {
    haltingMusic = true;
    Mix_HaltMusic();
    haltingMusic = false;
  }

  // Cuts off whatever the device still sounds; no end is reported for it.
  void Silence(int id, Device& d) {
    if (d.kind == MediaKind::Wave) {
      if (d.channel >= 0 && channelDevice[d.channel].exchange(0) == id) Mix_HaltChannel(d.channel);
      d.channel = -1;
      return;
    }
    if (songDevice == id) {
      songCounting = false;
      songDevice = 0;
      HaltMusic();
    }
  }

  State state_ = State::NotStarted;
  bool haveFont_ = false;
  int frequency_ = 44100;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Song> songs_;
  std::map<int, Device> devices_;
};

}  // namespace

MediaBackend* SdlMixerBackend() {
  static SdlMixer* backend = new SdlMixer;  // outlives the players' destructors
  return backend;
}
