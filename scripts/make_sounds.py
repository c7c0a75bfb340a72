#!/usr/bin/env python3
"""Synthesises the game's sound files into assets/audio/ (16-bit PCM WAV, mono).

Usage: python3 scripts/make_sounds.py [out-dir]

Everything is made from oscillators and filtered noise with a fixed seed, so running the
script again gives the same files. Plain Python (wave, math, random, array): no extra
packages. The one-shots are 44.1 kHz; the two long loops (ambience and music) are 22.05 kHz
and are rendered into a ring, so whatever rings past the end continues at the start and the
loop point has no click.

Prints one line per file: name, duration, peak and RMS in dBFS.
"""

import array
import math
import os
import random
import sys
import wave

RATE = 44100
LOOP_RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- helpers


def zeros(seconds, rate=RATE):
    return [0.0] * int(round(seconds * rate))


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -200.0


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff, rate=RATE, circular=False):
    """One-pole low-pass. circular: the filter state wraps round, for loops."""
    a = 1.0 - math.exp(-TAU * cutoff / rate)
    y = [0.0] * len(x)
    s = 0.0
    passes = 2 if circular else 1
    for _ in range(passes):
        for i, v in enumerate(x):
            s += a * (v - s)
            y[i] = s
    return y


def highpass(x, cutoff, rate=RATE, circular=False):
    low = lowpass(x, cutoff, rate, circular)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, lo, hi, rate=RATE, circular=False):
    return highpass(lowpass(x, hi, rate, circular), lo, rate, circular)


def sweep_lowpass(x, c0, c1, rate=RATE):
    """Low-pass whose cutoff moves exponentially from c0 to c1 over the sound."""
    y = [0.0] * len(x)
    s = 0.0
    n = max(1, len(x) - 1)
    for i, v in enumerate(x):
        c = c0 * (c1 / c0) ** (i / n)
        a = 1.0 - math.exp(-TAU * c / rate)
        s += a * (v - s)
        y[i] = s
    return y


def env_ad(n, attack, decay, rate=RATE):
    """Linear attack, exponential decay (decay = time constant in seconds)."""
    out = [0.0] * n
    na = max(1, int(attack * rate))
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            out[i] = math.exp(-(i - na) / (decay * rate))
    return out


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def add_into(dst, src, start, gain=1.0, circular=False):
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if circular:
            dst[j % n] += gain * v
        elif 0 <= j < n:
            dst[j] += gain * v


def tone(freq, seconds, rate=RATE, harmonics=((1, 1.0),), glide_to=None, vibrato=0.0):
    """A sine tone with optional harmonics, glide (exponential) and vibrato."""
    n = int(seconds * rate)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * i / rate)
        phase += TAU * f / rate
        out[i] = sum(a * math.sin(k * phase) for k, a in harmonics)
    return out


def fade_edges(x, fade_in=0.002, fade_out=0.01, rate=RATE):
    n = len(x)
    fi = max(1, int(fade_in * rate))
    fo = max(1, int(fade_out * rate))
    for i in range(min(fi, n)):
        x[i] *= i / fi
    for i in range(min(fo, n)):
        x[n - 1 - i] *= i / fo
    return x


def finish_oneshot(x, peak_db=-3.0):
    """DC blocked, edges faded to silence, peak set."""
    x = highpass(x, 20.0)
    x = fade_edges(x)
    return normalize(x, peak_db)


def finish_loop(x, peak_db):
    """Loops: the mean comes off (a constant shift keeps the seam seamless), peak set."""
    m = sum(x) / len(x)
    x = [v - m for v in x]
    return normalize(x, peak_db)


def normalize(x, peak_db):
    peak = max(abs(v) for v in x) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


def write_wav(path, x, rate):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in x))
    if sys.byteorder != "little":
        data.byteswap()
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())
    os.replace(tmp, path)


# ---------------------------------------------------------------- one-shots


def make_click(rng):
    n = int(0.045 * RATE)
    body = tone(2300.0, 0.045, harmonics=((1, 1.0), (2, 0.25)), glide_to=1700.0)
    tick = bandpass(noise(n, rng), 1500.0, 7000.0)
    e = env_ad(n, 0.0008, 0.007)
    return finish_oneshot(mul([0.7 * a + 0.5 * b for a, b in zip(body, tick)], e), -4.0)


def make_coin(rng):
    out = zeros(0.55)
    bell = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06))
    for start, f, dur in ((0.0, 987.8, 0.12), (0.075, 1318.5, 0.48)):
        t = tone(f, dur, harmonics=bell)
        add_into(out, mul(t, env_ad(len(t), 0.002, 0.11 if dur > 0.2 else 0.05)), int(start * RATE))
    return finish_oneshot(out)


def make_catch_ok(rng):
    out = zeros(0.75)
    notes = (523.25, 659.25, 783.99, 1046.5)  # C5 E5 G5 C6
    for k, f in enumerate(notes):
        dur = 0.35 if k < 3 else 0.55
        t = tone(f, dur, harmonics=((1, 1.0), (2, 0.3), (3, 0.1)))
        add_into(out, mul(t, env_ad(len(t), 0.004, 0.08 if k < 3 else 0.16)), int(k * 0.07 * RATE), 0.8)
    sparkle = bandpass(noise(len(out), rng), 5000.0, 12000.0)
    add_into(out, mul(sparkle, env_ad(len(out), 0.2, 0.12)), 0, 0.08)
    return finish_oneshot(out)


def make_catch_fail(rng):
    out = zeros(0.6)
    for k, (f0, f1) in enumerate(((392.0, 370.0), (311.1, 262.0))):
        t = tone(f0, 0.32, harmonics=((1, 1.0), (2, 0.45), (3, 0.2)), glide_to=f1)
        t = lowpass(t, 2200.0)
        add_into(out, mul(t, env_ad(len(t), 0.006, 0.09 if k == 0 else 0.14)), int(k * 0.17 * RATE))
    return finish_oneshot(out)


def make_net_swing(rng):
    n = int(0.38 * RATE)
    x = noise(n, rng)
    # The cutoff rises and falls with the swing; the level swells in the middle.
    y = [0.0] * n
    s1 = s2 = 0.0
    for i, v in enumerate(x):
        p = i / n
        c = 300.0 + 2600.0 * math.sin(math.pi * p) ** 2
        a = 1.0 - math.exp(-TAU * c / RATE)
        s1 += a * (v - s1)
        s2 += a * (s1 - s2)
        y[i] = s1 - 0.6 * s2
    e = [math.sin(math.pi * min(1.0, (i / n) * 1.15)) ** 2 for i in range(n)]
    return finish_oneshot(mul(y, e), -5.0)


def make_dig(rng):
    out = zeros(0.45)
    for k, (t0, cut, g) in enumerate(((0.0, 900.0, 1.0), (0.06, 1400.0, 0.7), (0.13, 700.0, 0.55))):
        n = int(0.16 * RATE)
        grit = lowpass(noise(n, rng), cut)
        thud = tone(95.0 - 10 * k, 0.16, glide_to=60.0)
        burst = [0.8 * a + 0.35 * b for a, b in zip(grit, thud)]
        add_into(out, mul(burst, env_ad(n, 0.002, 0.035)), int(t0 * RATE), g)
    return finish_oneshot(out)


def make_splash(rng):
    out = zeros(0.8)
    n = len(out)
    body = sweep_lowpass(noise(n, rng), 6000.0, 700.0)
    add_into(out, mul(body, env_ad(n, 0.004, 0.12)), 0, 1.0)
    for _ in range(7):  # bubbles: short upward-gliding sines
        f = rng.uniform(500.0, 1300.0)
        d = rng.uniform(0.03, 0.07)
        b = tone(f, d, glide_to=f * 1.8)
        add_into(out, mul(b, env_ad(len(b), 0.003, d / 3)), int(rng.uniform(0.05, 0.5) * RATE), 0.25)
    return finish_oneshot(out)


def make_drop(rng):
    n = int(0.3 * RATE)
    thud = tone(190.0, 0.3, harmonics=((1, 1.0), (2, 0.2)), glide_to=85.0)
    soft = lowpass(noise(n, rng), 600.0)
    x = [a + 0.6 * b for a, b in zip(thud, soft)]
    return finish_oneshot(mul(x, env_ad(n, 0.002, 0.05)), -4.0)


def make_eat(rng):
    out = zeros(0.5)
    for k in range(3):
        n = int(0.07 * RATE)
        crunch = bandpass(noise(n, rng), 900.0 + 300 * k, 5000.0)
        add_into(out, mul(crunch, env_ad(n, 0.001, 0.015)), int((0.02 + k * 0.14) * RATE), 1.0 - 0.15 * k)
    return finish_oneshot(out, -5.0)


def make_step(rng, variant):
    # Three footsteps on soft ground: each has its own weight, grass rustle and length.
    cut, rustle, thud_f, length = ((420.0, 0.35, 80.0, 0.2), (650.0, 0.6, 105.0, 0.17), (300.0, 0.25, 68.0, 0.24))[variant]
    n = int(length * RATE)
    body = lowpass(lowpass(noise(n, rng), cut), cut)
    thud = tone(thud_f, length, glide_to=thud_f * 0.7)
    grass = bandpass(noise(n, rng), 2500.0, 8000.0)
    x = [2.2 * a + 0.5 * b for a, b in zip(body, thud)]
    x = mul(x, env_ad(n, 0.004, 0.03))
    g = mul(grass, env_ad(n, 0.01, 0.04))
    x = [a + rustle * b for a, b in zip(x, g)]
    return finish_oneshot(x, -6.0 - variant)


# ---------------------------------------------------------------- loops


def ring_lowpass(x, cutoff, rate):
    return lowpass(x, cutoff, rate, circular=True)


def make_sponge(rng):
    """1.2 s of rubbing: filtered noise swelling with four strokes, seamless."""
    rate = RATE
    n = int(1.2 * rate)
    x = noise(n, rng)
    band = highpass(ring_lowpass(x, 3500.0, rate), 600.0, rate, circular=True)
    squeak = highpass(ring_lowpass(noise(n, rng), 1200.0, rate), 500.0, rate, circular=True)
    out = [0.0] * n
    for i in range(n):
        p = i / n
        stroke = 0.55 + 0.45 * math.sin(TAU * 4 * p) ** 2  # four strokes per loop
        out[i] = stroke * (band[i] + 0.5 * squeak[i] * (0.5 + 0.5 * math.sin(TAU * 2 * p)))
    return finish_loop(out, -6.0), rate


def chirp(rng, rate):
    """One bird call: two to four quick frequency-modulated whistles."""
    parts = []
    base = rng.uniform(2600.0, 4200.0)
    for _ in range(rng.randint(2, 4)):
        d = rng.uniform(0.05, 0.11)
        m = int(d * rate)
        up = rng.random() < 0.5
        seg = [0.0] * m
        phase = 0.0
        for i in range(m):
            p = i / m
            f = base * (1.0 + (0.35 if up else -0.25) * p) + 180.0 * math.sin(TAU * 28.0 * p * d)
            phase += TAU * f / rate
            seg[i] = math.sin(phase) * math.sin(math.pi * p) ** 2
        parts.append(seg)
        parts.append([0.0] * int(rng.uniform(0.02, 0.06) * rate))
    return [v for seg in parts for v in seg]


def make_ambience(rng):
    rate = LOOP_RATE
    seconds = 32.0
    n = int(seconds * rate)
    # Wind: noise through two low-passes, swelling in gusts whose periods divide the loop.
    w = ring_lowpass(ring_lowpass(noise(n, rng), 500.0, rate), 700.0, rate)
    hiss = ring_lowpass(noise(n, rng), 2500.0, rate)
    out = [0.0] * n
    for i in range(n):
        p = i / n
        gust = 0.55 + 0.25 * math.sin(TAU * 3 * p + 0.7) + 0.15 * math.sin(TAU * 7 * p + 2.1)
        out[i] = gust * (3.0 * w[i] + 0.06 * hiss[i] * gust)
    # Distant birds: calls scattered over the loop, quiet and dulled by the distance.
    t = 0.8
    while t < seconds:
        c = ring_lowpass(chirp(rng, rate), 5000.0, rate)
        add_into(out, c, int(t * rate), rng.uniform(0.05, 0.12), circular=True)
        t += rng.uniform(1.5, 4.5)
    return finish_loop(out, -8.0), rate


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def make_music(rng):
    """A calm 64 s loop at 75 beats a minute: a soft pad, a bass and a plucked tune."""
    rate = LOOP_RATE
    beat = 0.8
    bars = 20
    n = int(bars * 4 * beat * rate)
    out = [0.0] * n
    # Cmaj7, Am7, Fmaj7, G6: four bars, five times.
    chords = ((48, (60, 64, 67, 71)), (45, (57, 60, 64, 67)), (41, (57, 60, 64, 65)), (43, (59, 62, 64, 67)))
    bar_n = int(4 * beat * rate)
    for bar in range(bars):
        root, notes = chords[bar % 4]
        start = bar * bar_n
        # Pad: each chord swells over its bar and overlaps the next one (ring wraps round).
        length = int(bar_n * 1.5)
        for m in notes:
            f = note_hz(m)
            for detune in (0.997, 1.003):
                ph = rng.uniform(0.0, TAU)
                step = TAU * f * detune / rate
                seg = [0.0] * length
                for i in range(length):
                    p = i / length
                    env = math.sin(math.pi * p) ** 2
                    seg[i] = env * (math.sin(ph + step * i) + 0.15 * math.sin(2 * (ph + step * i)))
                add_into(out, seg, start, 0.05, circular=True)
        # Bass: the root on beats one and three.
        for b in (0, 2):
            f = note_hz(root)
            seg = tone(f, 1.5, rate, harmonics=((1, 1.0), (2, 0.25)))
            seg = mul(seg, env_ad(len(seg), 0.02, 0.5, rate))
            add_into(out, seg, start + int(b * beat * rate), 0.22, circular=True)
        # Tune: plucked notes from the C major pentatonic, near the chord, on eighths.
        scale = (72, 74, 76, 79, 81, 84)
        for e in range(8):
            if rng.random() < (0.55 if e % 2 == 0 else 0.3):
                m = rng.choice(scale if bar % 4 != 2 else (72, 76, 77, 81, 84))
                f = note_hz(m)
                seg = tone(f, 1.6, rate, harmonics=((1, 1.0), (2, 0.3), (3, 0.08)))
                seg = mul(seg, env_ad(len(seg), 0.012, 0.35, rate))
                add_into(out, seg, start + int(e * beat / 2 * rate), 0.12, circular=True)
    out = ring_lowpass(out, 6000.0, rate)
    return finish_loop(out, -3.0), rate


# ---------------------------------------------------------------- main


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "audio")
    os.makedirs(out_dir, exist_ok=True)
    oneshots = {
        "click": make_click,
        "coin": make_coin,
        "catch_ok": make_catch_ok,
        "catch_fail": make_catch_fail,
        "net_swing": make_net_swing,
        "dig": make_dig,
        "splash": make_splash,
        "drop": make_drop,
        "eat": make_eat,
        "step_1": lambda r: make_step(r, 0),
        "step_2": lambda r: make_step(r, 1),
        "step_3": lambda r: make_step(r, 2),
    }
    jobs = [(name, (lambda f=f, n=name: (f(random.Random(n)), RATE))) for name, f in oneshots.items()]
    jobs += [
        ("sponge", lambda: make_sponge(random.Random("sponge"))),
        ("amb_garden", lambda: make_ambience(random.Random("amb_garden"))),
        ("music_calm", lambda: make_music(random.Random("music_calm"))),
    ]
    total = 0
    for name, job in jobs:
        x, rate = job()
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, x, rate)
        total += os.path.getsize(path)
        peak = max(abs(v) for v in x)
        rms = math.sqrt(sum(v * v for v in x) / len(x))
        print(f"{name:11s} {len(x) / rate:7.3f} s  {rate:5d} Hz  peak {db(peak):6.1f} dBFS  rms {db(rms):6.1f} dBFS")
    print(f"total {total / 1e6:.2f} MB in {out_dir}")


if __name__ == "__main__":
    main()
