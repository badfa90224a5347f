#!/usr/bin/env python3
"""Prints the length in seconds of a standard MIDI file: up to its last event, through its
tempo changes (what the desktop counts a song's loop by)."""
import struct
import sys


def varlen(data, pos):
    value = 0
    for _ in range(4):
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            break
    return value, pos


def length(data):
    if data[:4] != b"MThd":
        raise ValueError("not a MIDI file")
    header_len, _fmt, tracks, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise ValueError("SMPTE timing is not used by the game's songs")
    pos = 8 + header_len
    tempos = []  # (tick, microseconds per quarter)
    last_tick = 0
    for _ in range(tracks):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("bad track")
        (size,) = struct.unpack(">I", data[pos + 4:pos + 8])
        p, end, tick, status = pos + 8, pos + 8 + size, 0, 0
        while p < end:
            delta, p = varlen(data, p)
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            if status == 0xFF:
                kind = data[p]
                n, p = varlen(data, p + 1)
                if kind == 0x51 and n == 3:
                    tempos.append((tick, int.from_bytes(data[p:p + 3], "big")))
                p += n
            elif status in (0xF0, 0xF7):
                n, p = varlen(data, p)
                p += n
            else:
                p += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
        last_tick = max(last_tick, tick)
        pos = end
    tempos.sort()
    seconds, at, tempo = 0.0, 0, 500000
    for tick, t in tempos:
        if tick >= last_tick:
            break
        seconds += (tick - at) * tempo / division / 1e6
        at, tempo = tick, t
    return seconds + (last_tick - at) * tempo / division / 1e6


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(f"{length(f.read()):.6f}")
