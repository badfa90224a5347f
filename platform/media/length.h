// The playing time of the files the media layer plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Seconds from the start to the end of the longest track of a Standard MIDI File (its
// end-of-track mark, which in a well-made file is where the last note ends), from its
// tempo map; negative when the bytes are not a MIDI file.
double MidiLengthSeconds(const std::vector<uint8_t>& bytes);
// Seconds of sound in a RIFF WAVE file; negative when the bytes are not one.
double WaveLengthSeconds(const std::vector<uint8_t>& bytes);
// The whole file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
