"""Synthesises the game's sound effects and the training arena's music loop into content/sounds/
(16-bit mono WAV, standard library only). Every run writes the same bytes: the noise comes from a
fixed linear congruential generator, not from `random`."""
import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def envelope(t, attack, length):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(length - attack, 1e-6)) ** 2


def lowpass(samples, strength):
    out, y = [], 0.0
    for s in samples:
        y += (s - y) * strength
        out.append(y)
    return out


def swing(length, low, high, seed):
    """A whoosh: noise through a filter that opens and closes."""
    n, out, y = Noise(seed), [], 0.0
    count = int(RATE * length)
    for i in range(count):
        t = i / RATE
        k = math.sin(math.pi * t / length)
        cut = (low + (high - low) * k) / RATE
        y += (n.next() - y) * min(cut * 6.0, 1.0)
        out.append(y * k * 0.9)
    return out


def impact(length, thump_hz, seed, crack=0.6):
    """A hit: a noise crack over a falling sine thump."""
    n, out = Noise(seed), []
    count = int(RATE * length)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        freq = thump_hz * (1.0 - 0.6 * t / length)
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) * envelope(t, 0.002, length)
        grit = n.next() * crack * envelope(t, 0.001, length * 0.35)
        out.append(0.75 * body + grit)
    return out


def tone(freqs, length, shape="sine", decay=True, vibrato=0.0):
    out = []
    count = int(RATE * length)
    phases = [0.0] * len(freqs)
    for i in range(count):
        t = i / RATE
        v = 0.0
        for j, f in enumerate(freqs):
            phases[j] += 2 * math.pi * f * (1 + vibrato * math.sin(2 * math.pi * 6 * t)) / RATE
            p = phases[j]
            v += math.sin(p) if shape == "sine" else (1.0 if math.sin(p) >= 0 else -1.0) * 0.5
        env = envelope(t, 0.004, length) if decay else 1.0
        out.append(v / len(freqs) * env)
    return out


def chirp(f0, f1, length):
    out, phase = [], 0.0
    count = int(RATE * length)
    for i in range(count):
        t = i / RATE
        f = f0 + (f1 - f0) * t / length
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * 0.6 * envelope(t, 0.01, length) + 0.25 * math.sin(phase * 2.01) * envelope(t, 0.01, length))
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def coin():
    return concat(tone([988], 0.06, "square"), tone([1319], 0.14, "square"))


def shockwave():
    n, out = Noise(99), []
    length = 0.6
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        phase += 2 * math.pi * (70 - 40 * t / length) / RATE
        out.append(0.8 * math.sin(phase) * envelope(t, 0.01, length) + 0.3 * n.next() * envelope(t, 0.005, 0.25))
    return lowpass(out, 0.35)


def parry():
    return concat(tone([1760, 2637, 3520], 0.35, "sine", vibrato=0.002))


# --- the training theme: four bars at 120 beats per minute, square lead, triangle bass, noise hats.
NOTE = {n: 440.0 * 2 ** ((i - 9) / 12.0) for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def pitch(name):
    letter, octave = name[:-1], int(name[-1])
    return NOTE[letter] * 2 ** (octave - 4)


# Waveforms of a phase in radians, from -1 to 1, for add_note.
def square(phase):
    return 1.0 if math.sin(phase) >= 0 else -1.0


def triangle(phase):
    return 2.0 / math.pi * math.asin(math.sin(phase))


def saw(phase):
    return 2 * ((phase / (2 * math.pi)) % 1.0) - 1


def partials(overtones):
    """A bell-like wave: (multiple of the frequency, amplitude) pairs summed."""
    return lambda phase: sum(a * math.sin(phase * m) for m, a in overtones)


def add_note(out, start, freq, length, level, wave, attack=0.004):
    """Adds a note of `wave` into the track `out` (samples at RATE): it starts at `start` seconds,
    lasts `length` seconds under envelope() and is cut where the track ends."""
    total = len(out)
    phase = 0.0
    for i in range(int(RATE * length)):
        k = int(start * RATE) + i
        if k >= total:
            break
        t = i / RATE
        phase += 2 * math.pi * freq / RATE
        out[k] += wave(phase) * level * envelope(t, attack, length)


def add_tick(out, noise, start, level, length):
    """Adds a hat: `length` seconds of `noise` fading out linearly from `level`, at `start` seconds."""
    first = int(start * RATE)
    for i in range(int(length * RATE)):
        if first + i < len(out):
            out[first + i] += noise.next() * level * (1 - i / (length * RATE))


def theme():
    beat = 0.5
    bars = 8
    total = int(RATE * beat * 4 * bars)
    out = [0.0] * total
    lead = ["A4", "C5", "E5", "C5", "D5", "F5", "E5", "C5", "A4", "C5", "E5", "A5", "G5", "E5", "D5", "B4"]
    bass = ["A2", "A2", "F2", "F2", "C3", "C3", "G2", "G2"]

    def add(start, freq, length, level, wave):
        add_note(out, start, freq, length, level, wave, attack=0.005)

    for bar in range(bars):
        for b in range(4):
            t0 = (bar * 4 + b) * beat
            note = lead[(bar % 4) * 4 + b]
            add(t0, pitch(note), beat * 0.9, 0.16, square)
            if b % 2 == 1:
                add(t0 + beat * 0.5, pitch(note) * 2, beat * 0.4, 0.06, square)
        add(bar * 4 * beat, pitch(bass[bar % len(bass)]), beat * 3.8, 0.28, triangle)
    n = Noise(7)
    for eighth in range(bars * 8):
        add_tick(out, n, eighth * beat / 2, 0.08, 0.04)
    return out


def write(out_dir, name, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    path = os.path.join(out_dir, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)



def write_voice(path, seconds, voice, seed):
    """Writes `voice(t, noise)` for `seconds` to `path`, fading out as (1 - t / length) squared; the
    noise in [-1, 1) comes from the generator seeded with `seed`, so the same call writes the same
    bytes. The heroes' own sound tools use it."""
    noise = Noise(seed)
    n = int(seconds * RATE)
    frames = bytearray()
    for i in range(n):
        v = voice(i / RATE, noise.next()) * (1 - i / n) ** 2
        frames += struct.pack("<h", max(-32767, min(32767, int(v * 32767))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))

SOUNDS = {
    "swing": lambda: swing(0.18, 600, 5200, 1),
    "swing_heavy": lambda: swing(0.3, 300, 2600, 2),
    "hit": lambda: impact(0.16, 180, 3),
    "hit_heavy": lambda: impact(0.28, 110, 4, crack=0.8),
    "parry": parry,
    "ability": lambda: chirp(300, 1200, 0.35),
    "coin": coin,
    "shockwave": shockwave,
    "training_theme": theme,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write(out_dir, name, make())


if __name__ == "__main__":
    main()
