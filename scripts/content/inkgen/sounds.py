"""The game's sounds, synthesised: a music loop and short effect clips as 16-bit mono WAV.

Everything is computed from sine, triangle and square waves and a fixed-seed noise
generator, so a regenerated file is byte for byte the same on every machine.
Clip names are what the game plays through SoundMgr ("Sound/" + name).
"""
import math
import struct

RATE = 22050        # effects: enough for clicks and noise bursts
MUSIC_RATE = 16000  # the loop is soft and low; a lower rate keeps the file small
TAU = 2.0 * math.pi


def _note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# Note names to semitones from A4, octave 4 (C4 = -9).
_NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """'C5', 'F#3', 'Bb4' -> frequency."""
    base = _NAMES[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        base += 1
        rest = rest[1:]
    elif rest[0] == "b":
        base -= 1
        rest = rest[1:]
    return _note(base + 12 * (int(rest) - 4))


class Noise:
    """A small linear congruential generator: the same numbers everywhere."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def _tri(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def _square(phase, duty=0.5):
    return 1.0 if phase % 1.0 < duty else -1.0


def _env(t, length, attack=0.005, release=0.05):
    """Linear attack, exponential-looking decay to zero at `length`."""
    if t < attack:
        return t / attack
    left = length - t
    if left < release:
        return max(0.0, left / release)
    return 1.0


def _wav(samples, rate):
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767))
        frames += struct.pack("<h", v)
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(frames))
    return header + bytes(frames)


def _render(length, fn, rate=RATE, gain=0.8):
    n = int(length * rate)
    return [gain * fn(i / rate) for i in range(n)]


def _sweep(f0, f1, length, wave=math.sin, decay=8.0):
    def fn(t):
        # the phase is the integral of a linearly changing frequency
        phase = f0 * t + (f1 - f0) * t * t / (2 * length)
        return wave(TAU * phase) * math.exp(-decay * t) * _env(t, length)
    return fn


def _tones(notes, step, length_each, wave):
    """An arpeggio: each note starts `step` seconds after the last and rings `length_each`."""
    def fn(t):
        v = 0.0
        for k, f in enumerate(notes):
            u = t - k * step
            if 0 <= u < length_each:
                v += wave(f * u) * math.exp(-3.0 * u) * _env(u, length_each, release=0.08)
        return v * 0.6
    return fn


def stroke():
    """A soft rising whoosh: band-limited noise whose pitch climbs."""
    noise = Noise(7)
    state = [0.0]

    def fn(t):
        length = 0.28
        cutoff = 0.05 + 0.25 * (t / length)
        state[0] += cutoff * (noise.next() - state[0])  # one-pole low-pass
        tone = math.sin(TAU * (300 * t + 900 * t * t)) * 0.25
        return (state[0] * 2.2 + tone) * math.sin(math.pi * t / length)
    return _render(0.28, fn, gain=0.55)


def spawn():
    return _render(0.07, _sweep(700, 1250, 0.07, decay=30.0), gain=0.45)


def gate():
    notes = [hz("C5"), hz("E5"), hz("G5"), hz("C6")]
    return _render(0.45, _tones(notes, 0.06, 0.27, lambda p: math.sin(TAU * p) + 0.3 * _tri(2 * p)), gain=0.5)


def coin():
    def fn(t):
        f = hz("B5") if t < 0.07 else hz("E6")
        u = t if t < 0.07 else t - 0.07
        return _square(f * u, 0.25) * 0.5 * math.exp(-6.0 * u) * _env(t, 0.32)
    return _render(0.32, fn, gain=0.45)


def hit():
    noise = Noise(11)

    def fn(t):
        thump = math.sin(TAU * (150 * t - 250 * t * t)) * math.exp(-25.0 * t)
        return thump * 0.9 + noise.next() * 0.35 * math.exp(-40.0 * t)
    return _render(0.14, fn, gain=0.7)


def kinghurt():
    def fn(t):
        f = 330 - 140 * t / 0.35
        return (_tri(f * t) * 0.7 + math.sin(TAU * 0.5 * f * t) * 0.4) * math.exp(-4.0 * t) * _env(t, 0.35)
    return _render(0.35, fn, gain=0.6)


def smash():
    noise = Noise(23)
    state = [0.0]

    def fn(t):
        boom = math.sin(TAU * (70 * t - 30 * t * t)) * math.exp(-5.0 * t)
        state[0] += 0.12 * (noise.next() - state[0])
        return boom + state[0] * 2.5 * math.exp(-7.0 * t)
    return _render(0.8, fn, gain=0.8)


def door():
    noise = Noise(31)

    def fn(t):
        knock = sum(math.sin(TAU * f * t) for f in (95, 140, 210)) / 3 * math.exp(-9.0 * t)
        crackle = noise.next() * math.exp(-6.0 * t) * (0.6 + 0.4 * _square(37 * t, 0.3))
        return knock * 0.9 + crackle * 0.55
    return _render(0.6, fn, gain=0.75)


def win():
    notes = [hz("C5"), hz("E5"), hz("G5"), hz("C6"), hz("E6")]
    melody = _tones(notes, 0.11, 0.9, lambda p: _tri(p) * 0.8 + _square(p, 0.5) * 0.15)
    return _render(1.4, melody, gain=0.6)


def lose():
    notes = [hz("G4"), hz("Eb4"), hz("C4"), hz("G3")]
    melody = _tones(notes, 0.22, 0.8, lambda p: _tri(p) * 0.9 + math.sin(TAU * 0.5 * p) * 0.3)
    return _render(1.6, melody, gain=0.6)


def music():
    """An eight-bar loop at 112 beats a minute in C major: bass, chords, a plucked lead and a hat.

    The loop ends exactly where it starts (every voice is silent at the seam) so it
    repeats without a click.
    """
    bpm = 112.0
    beat = 60.0 / bpm
    bars = [("C3", ["C4", "E4", "G4"]), ("G2", ["B3", "D4", "G4"]), ("A2", ["C4", "E4", "A4"]),
            ("F2", ["C4", "F4", "A4"]), ("C3", ["C4", "E4", "G4"]), ("G2", ["B3", "D4", "G4"]),
            ("F2", ["C4", "F4", "A4"]), ("G2", ["B3", "D4", "F4"])]
    lead = ["E5", "G5", "C6", "G5", "D5", "G5", "B5", "G5", "E5", "A5", "C6", "A5", "F5", "A5", "C6", "A5",
            "G5", "E5", "C5", "E5", "D5", "B4", "G4", "B4", "C5", "F5", "A5", "F5", "D5", "F5", "B5", "G5"]
    length = 4 * beat * len(bars)
    noise = Noise(3)
    bass = [(hz(b), [hz(n) for n in ch]) for b, ch in bars]
    leadf = [hz(n) for n in lead]

    def fn(t):
        bar = int(t / (4 * beat)) % len(bars)
        in_bar = t - bar * 4 * beat
        b, chord = bass[bar]
        # bass: a note on every beat, short and round
        u = in_bar % beat
        v = _tri(b * u) * 0.5 * math.exp(-3.5 * u) * _env(u, beat, release=0.02)
        # pad: the chord, quiet and steady over the bar
        v += sum(math.sin(TAU * f * in_bar) for f in chord) * 0.05 * _env(in_bar, 4 * beat, 0.03, 0.05)
        # lead: eighth notes through the bar's four pattern notes
        step = beat / 2
        k = int(t / step)
        w = t - k * step
        f = leadf[(k // 2) % len(leadf)]  # each beat's note, plucked twice
        v += (_square(f * w, 0.25) * 0.08 + math.sin(TAU * f * w) * 0.12) * math.exp(-7.0 * w) * _env(w, step, 0.003, 0.01)
        # hat on the off-beats
        h = (t + beat / 2) % beat
        v += noise.next() * 0.05 * math.exp(-60.0 * h)
        return v
    return _render(length, fn, rate=MUSIC_RATE, gain=0.9)


def _finish(samples, rate, level):
    """Scales a clip to a peak of `level` and fades its ends over 3 ms so it never clicks."""
    peak = max(abs(s) for s in samples) or 1.0
    fade = max(1, int(0.003 * rate))
    n = len(samples)
    out = []
    for i, s in enumerate(samples):
        g = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(s * level / peak * g)
    return out


# name -> (maker, peak level): frequent sounds are quieter than the big moments.
EFFECTS = {
    "stroke": (stroke, 0.5), "spawn": (spawn, 0.35), "gate": (gate, 0.6), "coin": (coin, 0.55),
    "hit": (hit, 0.5), "kinghurt": (kinghurt, 0.7), "smash": (smash, 0.9), "door": (door, 0.85),
    "win": (win, 0.8), "lose": (lose, 0.8),
}


def write(out):
    out.binary("Sound/bgm.wav", _wav(_finish(music(), MUSIC_RATE, 0.6), MUSIC_RATE))
    for name, (make, level) in EFFECTS.items():
        out.binary("Sound/%s.wav" % name, _wav(_finish(make(), RATE, level), RATE))
