// Whole-file reads and replacements for the files the player keeps (saved games, settings).
// Neither ever blocks on a named pipe or a device, and a failed replacement loses nothing.
#pragma once

#include <cstddef>
#include <string>

// Reads at most limit bytes of a regular file into text. 0 when the file cannot be opened,
// is anything but a regular file (a pipe, a device, a folder) or a read fails.
int ReadPlainFile(const char* path, std::string& text, size_t limit);

// Gives the file at path exactly these bytes, the way desktop libraries replace a file: a
// symbolic link is followed to the file it names, which keeps its permissions; the bytes
// go to a new file beside it, which then takes its place. A file the player may not write,
// one that is not a regular file, or a link the kernel would not follow for the player (a
// link of somebody else's in a sticky folder anyone may write to), is refused. A write
// past a file-size limit fails like one on a full disk. 1 on success; 0 with the old file
// untouched and nothing left beside it. Temporary files that killed writes of the same
// file left beside it are removed.
int ReplaceWholeFile(const char* path, const void* data, size_t size);
