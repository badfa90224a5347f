// The playing time of a Standard MIDI File, from its tempo map.
#pragma once

#include <cstdint>
#include <vector>

// Seconds from the start to the end of the longest track (its end-of-track mark, which in
// a well-made file is where the last note ends); negative when the bytes are not a MIDI file.
double MidiLengthSeconds(const std::vector<uint8_t>& bytes);
