"""Sound synthesis on plain lists of float samples: oscillators from wavetables, envelopes,
noise, simple filters, and a circular mix buffer for loops that join without a click."""

import math
import random

from .wav import RATE

TABLE = 2048


def _table(harmonics):
    """One cycle of a band-limited wave: harmonics is [(multiple, amplitude), ...]."""
    t = [0.0] * TABLE
    for k, a in harmonics:
        for i in range(TABLE):
            t[i] += a * math.sin(2 * math.pi * k * i / TABLE)
    peak = max(abs(v) for v in t) or 1.0
    return [v / peak for v in t]


SINE = _table([(1, 1.0)])
SAW = _table([(k, 1.0 / k) for k in range(1, 9)])
SQUARE = _table([(k, 1.0 / k) for k in range(1, 10, 2)])
SOFT = _table([(1, 1.0), (2, 0.35), (3, 0.12)])


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Buffer:
    """A mix buffer of n samples. With `wrap`, writes past the end land at the start, so a
    loop's last notes ring on into its beginning and the loop joins seamlessly."""

    def __init__(self, seconds=None, samples=None, wrap=False):
        self.n = samples if samples is not None else int(round(seconds * RATE))
        self.data = [0.0] * self.n
        self.wrap = wrap

    def add(self, start, samples, gain=1.0):
        d, n = self.data, self.n
        for i, v in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.wrap:
                    break
                j %= n
            d[j] += v * gain

    def normalised(self, peak=0.89):
        top = max(abs(v) for v in self.data) or 1.0
        return [v * peak / top for v in self.data]


def tone(freq, seconds, table=SINE, env=None, vibrato=(0.0, 0.0), glide=None, phase=0.0):
    """An oscillator read from a wavetable. env(t) gives the amplitude at t seconds; vibrato is
    (rate Hz, depth as a frequency ratio); glide(t) overrides the frequency."""
    n = int(seconds * RATE)
    out = [0.0] * n
    p = phase * TABLE
    vr, vd = vibrato
    for i in range(n):
        t = i / RATE
        f = glide(t) if glide else freq
        if vd:
            f *= 1.0 + vd * math.sin(2 * math.pi * vr * t)
        p = (p + f * TABLE / RATE) % TABLE
        a = env(t) if env else 1.0
        out[i] = table[int(p)] * a
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def adsr(attack, decay, sustain, release, length):
    """Attack to 1, decay to `sustain`, held until `length - release`, then released."""
    def env(t):
        if t < attack:
            return t / attack
        if t < attack + decay:
            return 1.0 - (1.0 - sustain) * (t - attack) / decay
        if t < length - release:
            return sustain
        return max(0.0, sustain * (length - t) / release)
    return env


def perc(attack, decay_rate):
    """A fast rise, then an exponential fall at decay_rate per second."""
    def env(t):
        return t / attack if t < attack else math.exp(-(t - attack) * decay_rate)
    return env


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, centre, q):
    """A two-pole resonant band-pass (RBJ) with a gain of one at the centre frequency."""
    w = 2 * math.pi * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def scale(x, env):
    return [v * env(i / RATE) for i, v in enumerate(x)]


def mix(*tracks):
    n = max(len(t) for t, _ in tracks)
    out = [0.0] * n
    for t, g in tracks:
        for i, v in enumerate(t):
            out[i] += v * g
    return out


def loop_crossfade(x, length, fade):
    """Makes a loop of `length` samples from x (which must be longer by at least `fade`): the
    first `fade` samples blend from what follows the end into the start, so filters and noise
    run on across the seam."""
    if len(x) < length + fade:
        raise ValueError("loop_crossfade: the source is shorter than the loop plus the fade")
    out = x[:length]
    for i in range(fade):
        t = i / fade
        out[i] = x[length + i] * (1 - t) + x[i] * t
    return out
