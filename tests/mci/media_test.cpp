#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

#include "base/themes.h"
#include "fixture.h"
#include "platform/media/hostpath.h"
#include "platform/media/length.h"

namespace {

using CommandLayer = MediaTest;

// The rows are one running conversation with a single device, so their order matters: the same
// "play" fails before the open row and succeeds after it. A row put in the middle changes the
// state that later rows rely on.
TEST_F(CommandLayer, AnswersEachCommandWithItsCode) {
  const std::string a = File("A.WAV");
  struct Case {
    std::string command;
    uint32_t result;
  } cases[] = {
      {"open " + File("MISSING.WAV"), MCIERR_FILE_NOT_FOUND},
      {"open " + File("NOTES.TXT"), MCIERR_UNKNOWN_TYPE},
      {"open", MCIERR_FILE_NOT_FOUND},
      {"play " + a, MCIERR_DEVICE_NOT_OPEN},
      {"stop " + a, MCIERR_DEVICE_NOT_OPEN},
      {"pause " + a, MCIERR_DEVICE_NOT_OPEN},
      {"resume " + a, MCIERR_DEVICE_NOT_OPEN},
      {"close " + a, MCIERR_DEVICE_NOT_OPEN},
      {"open " + a, 0},
      {"open " + a, MCIERR_DEVICE_OPEN},
      {"OPEN " + File("a.wav"), MCIERR_DEVICE_OPEN},  // device names match without regard to case
      {"seek " + a + " to start", MCIERR_UNRECOGNIZED_COMMAND},
      {"", MCIERR_UNRECOGNIZED_COMMAND},
      {"pause " + a, 0},  // nothing playing: nothing to do
      {"play " + a, 0},
      {"pause " + a, 0},
      {"resume " + a, 0},
      {"stop " + a, 0},
      {"stop " + a, 0},
      {"close " + a, 0},
      {"close " + a, MCIERR_DEVICE_NOT_OPEN},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.result) << c.command;
  // Failed commands are logged too, even the empty one, so the log is as long as the table.
  ASSERT_EQ(media.commands.size(), std::size(cases)) << "every command is recorded";
  EXPECT_EQ(media.commands.back().result, MCIERR_DEVICE_NOT_OPEN);
  // Two rows play the file, but the one sent before the open is refused and leaves no trace here;
  // the resume does not count as a second play either.
  EXPECT_EQ(media.played, std::vector<std::string>{a});
}

TEST_F(CommandLayer, FindsWindowsStyleNamesOnTheHost) {
  // The program writes its folder, ".\" and an upper-case name; the file here is lower case.
  std::ofstream(dir / "putdown0.wav") << "x";
  const std::string name = dir.string() + "/.\\PUTDOWN0.WAV";
  // Backslashes become slashes and the last name takes the case found on disk, while the "./" in
  // the middle stays as it was written.
  EXPECT_EQ(HostPath(name), dir.string() + "/./putdown0.wav");
  EXPECT_EQ(HostPath(dir.string() + "\\A.WAV"), File("A.WAV"));
  // An empty string is the answer for "no such file".
  EXPECT_EQ(HostPath(File("NONE.WAV")), "");
  EXPECT_EQ(HostPath(dir.string() + "/"), "") << "a folder is not a file";
  EXPECT_EQ(Send("open " + name), 0u);
  EXPECT_EQ(media.OpenDevices(), std::vector<std::string>{name}) << "the device keeps the name as opened";
}

TEST_F(CommandLayer, InfoFillsTheReturnBuffer) {
  const std::string song = File("SONG0.MID");
  char info[32];
  // Filled beforehand, so the empty answer below proves that the failed command cleared the
  // buffer.
  std::strcpy(info, "junk");
  EXPECT_EQ(mciSendString(("info " + song).c_str(), info, sizeof info, nullptr), MCIERR_DEVICE_NOT_OPEN);
  EXPECT_STREQ(info, "") << "a failed command leaves an empty answer";
  ASSERT_EQ(Send("open " + song), 0u);
  EXPECT_EQ(mciSendString(("info " + song).c_str(), info, sizeof info, nullptr), 0u);
  EXPECT_STREQ(info, "Wopple song player");
  EXPECT_EQ(mciSendString(("info " + song + " file").c_str(), info, sizeof info, nullptr), 0u);
  // 32 bytes hold 31 characters and the closing zero.
  EXPECT_EQ(std::string(info), song.substr(0, 31)) << "cut to the buffer";
  // The log keeps the size of the buffer the caller offered, not the length of the text written to
  // it.
  EXPECT_EQ(media.commands.back().returnLength, 32u);
}

TEST_F(CommandLayer, ErrorTextsAreDistinct) {
  // A set drops duplicates, so two codes sharing a text would leave it smaller than the range of
  // codes. The loop also needs the codes to be consecutive, each with a text of its own.
  std::set<std::string> texts;
  for (uint32_t code = MCIERR_UNRECOGNIZED_COMMAND; code <= MCIERR_CANNOT_PLAY; ++code) {
    char text[128];
    EXPECT_TRUE(mciGetErrorString(code, text, 127)) << code;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), static_cast<size_t>(MCIERR_CANNOT_PLAY - MCIERR_UNRECOGNIZED_COMMAND + 1));
  char small[8];
  // An unknown code reports failure but must still leave a terminated string that fits the small
  // buffer.
  EXPECT_FALSE(mciGetErrorString(12345, small, sizeof small));
  EXPECT_LT(std::strlen(small), sizeof small);
}

// The notice of each way a notified play can end.
TEST_F(CommandLayer, NoticesSayHowThePlayEnded) {
  const std::string a = File("A.WAV");
  const HWND w = FakeWindow(0x10);
  struct Case {
    const char* name;
    std::vector<std::string> after;  // commands once "play A notify" is under way
    bool ends;                       // the recording layer then ends the play by itself
    bool breaks;
    std::vector<uintptr_t> codes;
  } cases[] = {
      {"ran to its end", {}, true, false, {MCI_NOTIFY_SUCCESSFUL}},
      {"broke off", {}, false, true, {MCI_NOTIFY_FAILURE}},
      {"stopped", {"stop"}, false, false, {MCI_NOTIFY_ABORTED}},
      {"closed", {"close"}, false, false, {MCI_NOTIFY_ABORTED}},
      {"played again with a notice", {"play notify"}, true, false, {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_SUCCESSFUL}},
      {"played again without", {"play"}, true, false, {MCI_NOTIFY_ABORTED}},
      {"paused and resumed", {"pause", "resume"}, true, false, {MCI_NOTIFY_SUCCESSFUL}},
      {"ended, then stopped and closed", {}, true, false, {MCI_NOTIFY_SUCCESSFUL}},
  };
  // Each case opens the device afresh and closes it at the end, so no state passes from one to the
  // next.
  for (const Case& c : cases) {
    posted.clear();
    ASSERT_EQ(Send("open " + a), 0u);
    ASSERT_EQ(Send("play " + a + " notify", w), 0u);
    for (const std::string& step : c.after) {
      const size_t space = step.find(' ');
      const std::string tail = space == std::string::npos ? "" : step.substr(space);
      ASSERT_EQ(Send(step.substr(0, space) + " " + a + tail, w), 0u) << c.name;
    }
    if (c.ends) {
      EXPECT_TRUE(media.EndPlay(a)) << c.name;
    }
    if (c.breaks) {
      EXPECT_TRUE(media.BreakPlay(a)) << c.name;
    }
    // The queued end has to be delivered before the stop below, or the device would have moved on
    // before its end was heard.
    MciDispatchNotices();
    // These results are ignored because in the "closed" case the device is already gone. In the
    // other cases the stop and close must add no second notice to a play that has already
    // reported.
    Send("stop " + a);
    Send("close " + a);
    MciDispatchNotices();
    std::vector<uintptr_t> codes;
    for (const Notice& n : posted) {
      EXPECT_EQ(n.hwnd, w);
      EXPECT_EQ(n.msg, MM_MCINOTIFY);
      codes.push_back(n.code);
    }
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

TEST_F(CommandLayer, AnEndThatArrivesAfterTheDeviceMovedOnIsDropped) {
  const std::string a = File("A.WAV");
  const HWND w = FakeWindow(0x20);
  ASSERT_EQ(Send("open " + a), 0u);
  ASSERT_EQ(Send("play " + a + " notify", w), 0u);
  EXPECT_TRUE(media.EndPlay(a));                    // queued on the audio side...
  // The first play's notice is superseded by this one, which is the single notice expected after
  // the dispatch.
  ASSERT_EQ(Send("play " + a + " notify", w), 0u);  // ...while the program already started it again
  MciDispatchNotices();
  ASSERT_EQ(posted.size(), 1u) << "the old end says nothing about the new play";
  EXPECT_EQ(posted[0].code, MCI_NOTIFY_SUPERSEDED);
  posted.clear();
  // The stale end must not mark the new play as finished either; its own end, below, still has to
  // count.
  EXPECT_EQ(media.Playing(), std::vector<std::string>{a});
  EXPECT_TRUE(media.EndPlay(a));
  MciDispatchNotices();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(CommandLayer, PlaysWithoutANoticeOrWindowPostNothing) {
  const std::string a = File("A.WAV");
  ASSERT_EQ(Send("open " + a), 0u);
  ASSERT_EQ(Send("play " + a), 0u);
  media.EndPlay(a);
  // This one asks for a notice but names no window, so there is nowhere to post it.
  ASSERT_EQ(Send("play " + a + " notify", nullptr), 0u);
  media.EndPlay(a);
  MciDispatchNotices();
  EXPECT_TRUE(posted.empty());
}

TEST_F(CommandLayer, ANewSongCutsOffTheOneSounding) {
  const std::string s0 = File("SONG0.MID"), s1 = File("SONG1.MID"), a = File("A.WAV");
  const HWND w = FakeWindow(0x30);
  for (const std::string& f : {s0, s1, a}) ASSERT_EQ(Send("open " + f), 0u);
  ASSERT_EQ(Send("play " + s0 + " notify", w), 0u);
  ASSERT_EQ(Send("play " + a), 0u);
  EXPECT_EQ(media.Playing().size(), 2u) << "an effect plays over a song";
  ASSERT_EQ(Send("play " + s1), 0u);
  // The test has not called MciDispatchNotices: a play cut off by a command is reported in the
  // course of that command, unlike an end that comes from the audio side.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, MCI_NOTIFY_ABORTED);
  // The list is not in starting order: the effect began before the second song, yet comes after
  // it.
  EXPECT_EQ(media.Playing(), (std::vector<std::string>{s1, a}));
}

TEST_F(CommandLayer, ABackendFailureIsReturnedAndChangesNothing) {
  const std::string a = File("A.WAV");
  // The failure is used up by one call, so the same open succeeds further down. In between, the
  // close shows that the failed open left no device behind.
  media.FailNext("open", MCIERR_NO_AUDIO);
  EXPECT_EQ(Send("open " + a), MCIERR_NO_AUDIO);
  EXPECT_EQ(Send("close " + a), MCIERR_DEVICE_NOT_OPEN);
  ASSERT_EQ(Send("open " + a), 0u);
  ASSERT_EQ(Send("play " + a + " notify", FakeWindow(1)), 0u);
  // Closing a device that is playing stops it in the backend first, so a failed stop becomes the
  // result of the close, and the pending notice is not posted.
  media.FailNext("stop", MCIERR_CANNOT_PLAY);
  EXPECT_EQ(Send("close " + a), MCIERR_CANNOT_PLAY);
  EXPECT_EQ(media.Playing(), std::vector<std::string>{a}) << "still open and playing";
  EXPECT_TRUE(posted.empty());
}

// Builds a MIDI file: header, then tracks given as raw event bytes (end marks added).
std::vector<uint8_t> Midi(uint16_t division, const std::vector<std::vector<uint8_t>>& tracks) {
  // A format 1 header: six bytes of content holding the format, the track count and the division,
  // high byte first. The count is written in one byte, so at most 255 tracks fit.
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            1,
                            0,
                            static_cast<uint8_t>(tracks.size()),
                            static_cast<uint8_t>(division >> 8),
                            static_cast<uint8_t>(division)};
  for (std::vector<uint8_t> t : tracks) {
    // The end mark has a delta of zero, so a track ends at its last event. It is added to a copy,
    // before the length is taken, because the length must include it.
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    // Only the low two bytes of the length are filled in, which limits a track to 65535 bytes.
    f.insert(f.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(t.size() >> 8), static_cast<uint8_t>(t.size())});
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

TEST(MidiLength, FollowsTheTempoMapToTheEndOfTheLongestTrack) {
  // Tempo is in microseconds a beat: 0x07A120 is 500000 and 0x03D090 is 250000. The delta 0x60 is
  // 96 ticks, one beat at the division used below. This track ends there, halfway through the
  // notes, yet its tempo governs them to their end.
  const std::vector<uint8_t> tempoTrack = {
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 beats a minute
      0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // after one beat: 240
  };
  // The delta 0x81 0x40 is 1 * 128 + 64 = 192 ticks, the only time that passes in this track. The
  // other events take none, but a reader that misjudged the size of one would lose its place.
  const std::vector<uint8_t> notes = {
      0x00, 0xC0, 0x05,                   // program change: one data byte
      0x00, 0x90, 0x3C, 0x64,             // note on
      0x81, 0x40, 0x3C, 0x00,             // 192 ticks later, running status
      0x00, 0xF0, 0x02, 0x7E, 0xF7,       // a system-exclusive message
      0x00, 0xFF, 0x01, 0x02, 'h',  'i',  // a text event
  };
  // One beat at 120 (0.5 s) and one at 240 (0.25 s).
  EXPECT_NEAR(MidiLengthSeconds(Midi(96, {tempoTrack, notes})), 0.75, 1e-9);
  // 192 ticks are two beats of 96, at half a second each.
  EXPECT_NEAR(MidiLengthSeconds(Midi(96, {notes})), 1.0, 1e-9) << "120 beats a minute when no tempo is given";
  // SMPTE: 25 frames of 40 ticks; 192 ticks.
  EXPECT_NEAR(MidiLengthSeconds(Midi(static_cast<uint16_t>((0x100 - 25) << 8 | 40), {notes})), 0.192, 1e-9);

  std::vector<uint8_t> cut = Midi(96, {notes});
  // Takes off the four bytes of the end mark and the two letters of the text, while the track
  // header still states the full length.
  cut.resize(cut.size() - 6);
  EXPECT_LT(MidiLengthSeconds(cut), 0) << "a track shorter than its length";
  EXPECT_LT(MidiLengthSeconds({'R', 'I', 'F', 'F'}), 0);
  // After the delta comes 0x3C, a data byte, with no earlier status byte for it to continue.
  EXPECT_LT(MidiLengthSeconds(Midi(96, {{0x00, 0x3C, 0x64}})), 0) << "running status with no status";
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty vector, not an error, so it has to show up in the
// caller's length check.
std::vector<uint8_t> ReadBuilt(const std::string& name) {
  std::ifstream in(std::string(WOPPLE_BIN_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MidiLength, TheThemeSongsLastAboutAMinute) {
  // Bars and tempo of the songs of themes 0 to 6: every one its own tempo, none shorter
  // than 45 s.
  const struct { int bars, bpm; } songs[] = {{32, 132}, {24, 96}, {24, 84}, {32, 140}, {32, 150}, {24, 110}, {24, 104}};
  for (size_t i = 0; i < std::size(songs); ++i) {
    // Four beats to a bar: song 1 has 24 * 4 = 96 beats at 96 a minute, so 60 s. The shortest is
    // song 4, with 128 beats at 150 a minute, 51.2 s.
    const double want = songs[i].bars * 4 * 60.0 / songs[i].bpm;
    // MIDI stores tempo as whole microseconds a beat, so 132 a minute (454545.45) cannot be exact.
    // Over 128 beats the rounding stays far below the millisecond allowed.
    EXPECT_NEAR(MidiLengthSeconds(ReadBuilt("SONG" + std::to_string(i) + ".MID")), want, 1e-3) << "song " << i;
    EXPECT_GE(want, 45.0) << "song " << i;
  }
  // Every theme has its song, a later theme's too.
  for (int i = 0; i < kBoardCount; ++i)
    EXPECT_GE(MidiLengthSeconds(ReadBuilt("SONG" + std::to_string(i) + ".MID")), 45.0) << "song " << i;
}

}  // namespace

namespace {

using VirtualTime = MediaTest;
using Texts = std::vector<std::string>;

TEST_F(VirtualTime, PlaysEndWhenTheirFilesLengthHasPassed) {
  const std::string put = std::string(WOPPLE_BIN_DIR) + "/PUTDOWN0.WAV";  // 0.25 s
  const std::string song = std::string(WOPPLE_BIN_DIR) + "/SONG1.MID";    // 60 s
  const std::string unknown = File("A.WAV");                              // not a real WAV
  for (const std::string& f : {put, song, unknown}) ASSERT_EQ(Send("open " + f), 0u);
  // All three sound at once, since only a song cuts off another song.
  for (const std::string& f : {put, song, unknown}) ASSERT_EQ(Send("play " + f + " notify", FakeWindow(2)), 0u);
  media.Advance(240);
  MciDispatchNotices();
  EXPECT_TRUE(posted.empty());
  // 240 + 10 = 250 ms, exactly the length of the put-down.
  media.Advance(10);
  MciDispatchNotices();
  ASSERT_EQ(posted.size(), 1u) << "the put-down is over";
  ASSERT_EQ(Send("pause " + song), 0u);
  // Twice the song's length goes by without counting towards it. The file of unknown length has
  // nothing to end it and plays on.
  media.Advance(120000);
  EXPECT_EQ(media.Playing(), Texts{unknown}) << "a paused song waits";
  ASSERT_EQ(Send("resume " + song), 0u);
  // The song had played 250 ms before the pause, so this brings it to 59990 ms, just short of its
  // end. The next 20 ms carry it past 60000.
  media.Advance(59740);
  MciDispatchNotices();
  EXPECT_EQ(posted.size(), 1u);
  media.Advance(20);
  MciDispatchNotices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(media.Playing(), Texts{unknown});
}

TEST(WaveLength, ReadsTheDataChunkAgainstTheByteRate) {
  EXPECT_NEAR(WaveLengthSeconds(ReadBuilt("PUTDOWN0.WAV")), 0.25, 1e-4);
  EXPECT_LT(WaveLengthSeconds(ReadBuilt("SONG0.MID")), 0);
  // The sizes agree (12 bytes follow the RIFF size field), so what is wrong is the missing format
  // chunk: without it there is no byte rate to divide the data by.
  std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
  EXPECT_LT(WaveLengthSeconds(noFormat), 0);
}

}  // namespace
