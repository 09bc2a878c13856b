#!/usr/bin/env python3
"""Checks what a windowed run sent to its sound device, recorded by SDL's "disk" audio driver.

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=OUT.raw vellorin --scene 实战演练 --frames 136 \\
        --input tests/runs/feedback-hit.json
    python3 tests/runs/check_audio_output.py OUT.raw

The file holds the device's stream as the game opens it: 48 kHz, 16-bit signed little-endian,
stereo. The run must be heard (at least a second of sound, reaching a third of full scale: the
music and the blows) and never clip: no sample at full scale, though blows land together over
the music.
Exits with status 1 and the reason on the first failed check.
"""
import struct
import sys

RATE = 48000
FULL = 32767


def fail(reason):
    print("check_audio_output:", reason)
    sys.exit(1)


def main():
    if len(sys.argv) != 2:
        fail("usage: check_audio_output.py OUT.raw")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    count = len(data) // 2
    samples = struct.unpack("<%dh" % count, data[: 2 * count])
    seconds = count / 2 / RATE
    if seconds < 1:
        fail("only %.2f s of sound were written" % seconds)
    peak = max((abs(s) for s in samples), default=0)
    if peak < FULL / 3:
        fail("the run is too quiet to hear: its loudest sample is %d of %d" % (peak, FULL))
    clipped = sum(1 for s in samples if s >= FULL or s <= -FULL)
    if clipped:
        fail("%d samples of %.1f s hit full scale" % (clipped, seconds))
    print("audio: %.1f s, loudest %d of %d, none clipped" % (seconds, peak, FULL))


if __name__ == "__main__":
    main()
