"""Mono 16-bit WAV files through the standard wave module."""

import array
import wave

RATE = 22050


def write(path, samples, rate=RATE):
    """samples: floats in -1..1 (clipped)."""
    data = array.array("h", (int(max(-1.0, min(1.0, s)) * 32767.0) for s in samples))
    if data.itemsize != 2:
        raise RuntimeError("wav: this platform's short is not 16 bits")
    if array.array("h", [1]).tobytes() != b"\x01\x00":
        data.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def read(path):
    """Returns (rate, channels, sample width in bytes, samples as floats of the first channel)."""
    with wave.open(str(path), "rb") as w:
        rate, channels, width, n = w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        return rate, channels, width, []
    data = array.array("h")
    data.frombytes(raw)
    if array.array("h", [1]).tobytes() != b"\x01\x00":
        data.byteswap()
    return rate, channels, width, [v / 32768.0 for v in data[::channels]]
