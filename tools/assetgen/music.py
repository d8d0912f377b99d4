"""The two music loops: a chord progression on pad, bass and arpeggio over a drum pattern.

Everything is written into a wrapping buffer of exactly the loop's length, so notes that ring
past the end sound at the start and the loop joins without a click or a gap.
"""

import math

from . import synth as s
from .wav import RATE

# Chord roots and qualities by name, as MIDI notes of the triad from the root.
CHORDS = {
    "C": (48, (0, 4, 7)), "G": (43, (0, 4, 7)), "Am": (45, (0, 3, 7)), "F": (41, (0, 4, 7)),
    "E": (40, (0, 4, 7)), "Dm": (50, (0, 3, 7)),
}


def _kick(level=1.0):
    return [v * level for v in s.tone(0, 0.3, s.SINE, env=s.perc(0.002, 14), glide=lambda t: 48 + 90 * math.exp(-t * 35))]


def _snare(seed, level=1.0):
    body = s.tone(185, 0.18, s.SINE, env=s.perc(0.001, 30))
    rattle = s.scale(s.highpass(s.noise(0.2, seed), 1500), s.perc(0.001, 22))
    return [v * level for v in s.mix((body, 0.6), (rattle, 0.8))]


def _hat(seed, level=1.0, length=0.05):
    return [v * level for v in s.scale(s.highpass(s.noise(length, seed), 6000), s.perc(0.0005, 70))]


def _clap(seed, level=1.0):
    out = [0.0] * int(0.25 * RATE)
    for k, delay in enumerate((0.0, 0.011, 0.022)):
        burst = s.scale(s.bandpass(s.noise(0.2, seed + k), 1200, 0.8), s.perc(0.0005, 45 if k == 2 else 120))
        j = int(delay * RATE)
        for i, v in enumerate(burst):
            if j + i < len(out):
                out[j + i] += v
    return [v * level for v in out]


def _pad(notes, seconds):
    voices = []
    for n in notes:
        for detune in (-0.004, 0.0, 0.005):
            voices.append((s.tone(s.midi(n) * (1 + detune), seconds, s.SAW, env=s.adsr(0.25, 0.3, 0.8, 0.4, seconds)), 1.0))
    return s.lowpass(s.mix(*voices), 1800)


def _pluck(note, seconds=0.35, table=s.SOFT, decay=9.0):
    return s.tone(s.midi(note), seconds, table, env=s.perc(0.003, decay))


def _bass(note, seconds):
    return s.lowpass(s.tone(s.midi(note), seconds, s.SQUARE, env=s.adsr(0.005, 0.08, 0.6, 0.04, seconds)), 900)


class Song:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.samples_per_beat = int(round(self.beat * RATE))
        self.bars = bars
        self.beats = bars * beats_per_bar
        self.buf = s.Buffer(samples=self.samples_per_beat * self.beats, wrap=True)

    def at(self, beat):
        return int(round(beat * self.samples_per_beat))

    def put(self, beat, samples, gain):
        self.buf.add(self.at(beat), samples, gain)


def menu_music():
    """Bright and relaxed, 120 beats a minute, eight bars: C G Am F C G F G."""
    song = Song(120, 8)
    progression = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    for bar, name in enumerate(progression):
        root, triad = CHORDS[name]
        b0 = bar * 4
        song.put(b0, _pad([root + 12 + i for i in triad], 4 * song.beat), 0.05)
        for e in range(8):
            note = root - 12 + (12 if e % 4 == 3 else 0)
            song.put(b0 + e * 0.5, _bass(note, 0.45 * song.beat), 0.22)
        pattern = [0, 1, 2, 1, 0, 1, 2, 3]
        tones = [root + 24 + i for i in triad] + [root + 36]
        for k in range(8):
            song.put(b0 + k * 0.5, _pluck(tones[pattern[k]], 0.5), 0.16)
        for beat in range(4):
            if beat in (0, 2):
                song.put(b0 + beat, _kick(), 0.55)
            else:
                song.put(b0 + beat, _snare(100 + bar * 4 + beat), 0.3)
            song.put(b0 + beat + 0.5, _hat(200 + bar * 8 + beat), 0.14)
            song.put(b0 + beat, _hat(300 + bar * 8 + beat, length=0.03), 0.08)
    # A short tune over the last four bars, so the loop has a shape.
    tune = [(16, 76, 1), (17, 74, 0.5), (17.5, 72, 0.5), (18, 74, 1), (19, 79, 1),
            (20, 72, 1.5), (21.5, 74, 0.5), (22, 76, 2), (24, 76, 1), (25, 79, 1), (26, 81, 1),
            (27, 79, 1), (28, 77, 1), (29, 76, 1), (30, 74, 2)]
    for beat, note, length in tune:
        song.put(beat, s.tone(s.midi(note), length * song.beat, s.SOFT, env=s.adsr(0.01, 0.1, 0.6, 0.1, length * song.beat),
                              vibrato=(5.5, 0.004)), 0.13)
    return song.buf.normalised(0.7)


def game_music():
    """Driving, 140 beats a minute, eight bars in A minor: Am F C G Am F G E."""
    song = Song(140, 8)
    progression = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
    for bar, name in enumerate(progression):
        root, triad = CHORDS[name]
        b0 = bar * 4
        song.put(b0, _pad([root + 12 + i for i in triad], 4 * song.beat), 0.035)
        for e in range(8):
            note = root - 12 + (12 if e % 2 == 1 else 0)
            song.put(b0 + e * 0.5, _bass(note, 0.4 * song.beat), 0.24)
        for off in (0.5, 1.5, 2.5, 3.5):
            for i in triad:
                song.put(b0 + off, _pluck(root + 24 + i, 0.2, s.SAW, 18), 0.05)
        for beat in range(4):
            song.put(b0 + beat, _kick(), 0.6)
            if beat in (1, 3):
                song.put(b0 + beat, _clap(400 + bar * 4 + beat), 0.35)
                song.put(b0 + beat, _snare(500 + bar * 4 + beat), 0.15)
            for k in range(4):
                song.put(b0 + beat + k * 0.25, _hat(600 + bar * 16 + beat * 4 + k), 0.12 if k == 2 else 0.06)
        hook = [0, 7, 12, 7, 3, 7, 12, 15] if name in ("Am", "E") else [0, 7, 12, 7, 4, 7, 12, 16]
        if bar >= 4:
            for k, step in enumerate(hook):
                song.put(b0 + k * 0.5, _pluck(root + 36 + step - (0 if step < 12 else 12), 0.3, s.SQUARE, 12), 0.07)
    return song.buf.normalised(0.7)
