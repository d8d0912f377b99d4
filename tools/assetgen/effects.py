"""The match and menu sound effects."""

import math
import random

from . import synth as s
from .wav import RATE


def kick():
    """Boot on ball: a falling thump, the leather's pop and a short scuff."""
    thump = s.tone(0, 0.25, s.SINE, env=s.perc(0.002, 22), glide=lambda t: 60 + 110 * math.exp(-t * 40))
    pop = s.tone(620, 0.06, s.SOFT, env=s.perc(0.001, 70))
    scuff = s.scale(s.bandpass(s.noise(0.05, 1), 2600, 1.2), s.perc(0.001, 90))
    return s.mix((thump, 1.0), (pop, 0.35), (scuff, 0.8))


def _whistle_blast(seconds, seed, pitch=2950.0):
    """A pea whistle: a bright tone warbling as the pea rattles, with breath noise."""
    rng = random.Random(seed)
    rattle = 28.0 + rng.uniform(-2, 2)

    def env(t):
        a = min(1.0, t / 0.018)
        r = min(1.0, max(0.0, (seconds - t) / 0.05))
        return a * r * (0.75 + 0.25 * math.sin(2 * math.pi * rattle * t))

    body = s.tone(pitch, seconds, s.SOFT, env=env, vibrato=(rattle, 0.018))
    breath = s.scale(s.bandpass(s.noise(seconds, seed), pitch, 3.0), env)
    return s.mix((body, 1.0), (breath, 0.5))


def whistle():
    return _whistle_blast(0.42, 2)


def whistle_long():
    return _whistle_blast(1.4, 3, 2900.0)


def whistle_final():
    """Full time: two short blasts and a long one."""
    buf = s.Buffer(2.6)
    buf.add(0, _whistle_blast(0.3, 4))
    buf.add(int(0.42 * RATE), _whistle_blast(0.3, 5))
    buf.add(int(0.86 * RATE), _whistle_blast(1.5, 6, 2900.0))
    return buf.data


def _crowd_bed(seconds, seed, period, swell_cycles=(1, 2, 3)):
    """Murmur: band-limited noise in a few voice bands, swelling slowly. Swell rates are whole
    cycles per `period` seconds, so a loop of that length swells the same way round the seam."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    bands = [(350, 0.9), (700, 1.0), (1300, 0.6), (2400, 0.25)]
    out = [0.0] * n
    for k, (centre, gain) in enumerate(bands):
        x = s.bandpass(s.noise(seconds, seed * 10 + k), centre, 0.9)
        for i in range(n):
            out[i] += x[i] * gain
    phases = [rng.uniform(0, 2 * math.pi) for _ in swell_cycles]
    length = period
    for i in range(n):
        t = i / RATE
        swell = 1.0 + sum(0.18 / (j + 1) * math.sin(2 * math.pi * c * t / length + p)
                          for j, (c, p) in enumerate(zip(swell_cycles, phases)))
        out[i] *= swell
    return out


def crowd(loop_seconds=10.0):
    """A stadium murmur that loops: rendered past its end and crossfaded onto its start."""
    fade = int(0.5 * RATE)
    n = int(loop_seconds * RATE)
    bed = _crowd_bed(loop_seconds + 0.6, 7, loop_seconds)
    # Swells are written on the loop's own clock, so only the noise needs the crossfade.
    return s.loop_crossfade(bed, n, fade)


def goal():
    """The crowd rising into a roar of many voices, then dying away."""
    seconds = 3.6
    n = int(seconds * RATE)
    rng = random.Random(11)
    roar = _crowd_bed(seconds, 12, seconds)
    voices = [0.0] * n
    for k in range(14):
        f0 = rng.uniform(180, 420)
        start = rng.uniform(0.0, 0.4)
        length = rng.uniform(1.8, 3.0)
        vib = (rng.uniform(4, 7), rng.uniform(0.01, 0.03))
        v = s.tone(f0, length, s.SAW, env=s.adsr(0.25, 0.4, 0.7, 0.9, length), vibrato=vib,
                   glide=lambda t, f0=f0: f0 * (1.0 + 0.12 * min(1.0, t / 0.6)))
        v = s.bandpass(v, 800, 1.5)
        j = int(start * RATE)
        for i, x in enumerate(v):
            if j + i < n:
                voices[j + i] += x

    def rise(t):
        return min(1.0, 0.15 + t / 0.5) * (1.0 if t < 2.4 else max(0.0, (seconds - t) / (seconds - 2.4)))

    return s.scale(s.mix((roar, 1.0), (voices, 0.5)), rise)


def click():
    body = s.tone(1800, 0.04, s.SINE, env=s.perc(0.0005, 160))
    tick = s.scale(s.highpass(s.noise(0.01, 13), 3000), s.perc(0.0005, 400))
    return s.mix((body, 0.7), (tick, 0.6))


def chime(note):
    """A bell-like note for the combo run."""
    f = s.midi(note)
    a = s.tone(f, 0.45, s.SINE, env=s.perc(0.002, 9))
    b = s.tone(f * 2.0, 0.45, s.SINE, env=s.perc(0.002, 14))
    c = s.tone(f * 3.01, 0.45, s.SINE, env=s.perc(0.002, 22))
    return s.mix((a, 1.0), (b, 0.4), (c, 0.2))


def post():
    """The ball striking the goal frame: a short metallic clang."""
    partials = [(520, 1.0, 6), (1230, 0.6, 9), (2050, 0.45, 12), (3110, 0.3, 16), (4470, 0.2, 22)]
    parts = [(s.tone(f, 0.9, s.SINE, env=s.perc(0.001, d)), a) for f, a, d in partials]
    hit = s.scale(s.bandpass(s.noise(0.03, 14), 3000, 1.0), s.perc(0.0005, 150))
    return s.mix(*parts, (hit, 0.5))
