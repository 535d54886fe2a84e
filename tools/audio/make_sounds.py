#!/usr/bin/env python3
"""Synthesises every sound of poolpark: the effects (an sfxr-style synthesiser: one oscillator
with a pitch slide, vibrato, arpeggio, an attack-sustain-decay envelope and a filter) and the two
music loops (a small sequencer: chords, bass, melody and drums over a few bars).

    make_sounds.py OUT_DIR            writes OUT_DIR/NAME.wav (16-bit mono, 44.1 kHz)
    make_sounds.py OUT_DIR --check    writes them and checks them (levels, lengths, loop seams)

tools/audio/build-sounds.sh runs it and encodes the files to Ogg Vorbis in assets/audio/.
Everything is deterministic: the same script writes the same samples.
"""
import math
import sys
import wave
from pathlib import Path

import numpy as np
from scipy.signal import butter, lfilter

RATE = 44100
PEAK = 0.85  # Vorbis overshoots a little; this leaves it room below full scale
LOOPS = {"shredder_run", "robot_suction", "music_park", "music_clean"}


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def note(name):
    """'C5' -> Hz (A4 = 440)."""
    names = {"C": -9, "C#": -8, "Db": -8, "D": -7, "D#": -6, "Eb": -6, "E": -5, "F": -4, "F#": -3, "Gb": -3,
             "G": -2, "G#": -1, "Ab": -1, "A": 0, "A#": 1, "Bb": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def oscillator(freq, wave_kind, duty=0.5, seed=1):
    """freq: Hz per sample (array). Phase-accumulated, so slides never click."""
    phase = np.cumsum(freq) / RATE
    frac = phase % 1.0
    if wave_kind == "square":
        return np.where(frac < duty, 1.0, -1.0)
    if wave_kind == "saw":
        return 2.0 * frac - 1.0
    if wave_kind == "triangle":
        return 1.0 - 4.0 * np.abs(frac - 0.5)
    if wave_kind == "sine":
        return np.sin(2 * np.pi * phase)
    if wave_kind == "noise":
        # A new random value every half period, like sfxr's noise: pitch sets its colour.
        rng = np.random.default_rng(seed)
        table = rng.uniform(-1, 1, int(phase[-1] * 2) + 2)
        return table[(phase * 2).astype(int)]
    raise ValueError(wave_kind)


def envelope(n, attack, sustain, decay, punch=0.0):
    a, s = int(attack * RATE), int(sustain * RATE)
    d = max(1, n - a - s)
    env = np.concatenate([np.linspace(0, 1, a, endpoint=False), np.full(s, 1.0),
                          np.linspace(1, 0, d) ** 2])[:n]
    if punch:
        env[a:a + s] *= 1 + punch * np.linspace(1, 0, len(env[a:a + s]))
    return env


def lowpass(x, cutoff, order=2):
    b, a = butter(order, min(cutoff, RATE * 0.45) / (RATE / 2))
    return lfilter(b, a, x)


def highpass(x, cutoff, order=2):
    b, a = butter(order, cutoff / (RATE / 2), btype="high")
    return lfilter(b, a, x)


def sfx(base, seconds, wave_kind="square", slide=0.0, attack=0.005, sustain=0.0, punch=0.0, duty=0.5,
        vib_depth=0.0, vib_speed=0.0, arp=None, lpf=None, hpf=None, seed=1):
    """One sfxr voice. slide: octaves per second; arp: (seconds, frequency factor)."""
    t = t_axis(seconds)
    freq = base * 2 ** (slide * t)
    if vib_depth:
        freq = freq * (1 + vib_depth * np.sin(2 * np.pi * vib_speed * t))
    if arp:
        freq = np.where(t >= arp[0], freq * arp[1], freq)
    y = oscillator(freq, wave_kind, duty, seed) * envelope(len(t), attack, sustain, seconds - attack - sustain, punch)
    if lpf:
        y = lowpass(y, lpf)
    if hpf:
        y = highpass(y, hpf)
    return y


def mix(*parts):
    n = max(len(p) for p in parts)
    out = np.zeros(n)
    for p in parts:
        out[:len(p)] += p
    return out


def at(seconds, part):
    return np.concatenate([np.zeros(int(seconds * RATE)), part])


def bell(freq, seconds, decay=6.0):
    t = t_axis(seconds)
    return (np.sin(2 * np.pi * freq * t) + 0.35 * np.sin(2 * np.pi * freq * 2.76 * t)) * np.exp(-decay * t) * \
        np.minimum(1, t / 0.003)


def seamless(y, overlap):
    """A loop from a longer take: the tail is cross-faded into the head, so the end flows into the start."""
    n = int(overlap * RATE)
    body, tail = y[:-n].copy(), y[-n:]
    fade = np.linspace(0, 1, n)
    body[:n] = body[:n] * fade + tail * (1 - fade)
    return body


# ---------------------------------------------------------------- effects

def effects():
    rng = np.random.default_rng(7)
    e = {}
    e["bag_pickup"] = mix(sfx(330, 0.11, "square", slide=5.0, duty=0.3, lpf=2500),
                          0.4 * sfx(2000, 0.05, "noise", lpf=3000, seed=2))
    e["bag_shred"] = mix(0.8 * sfx(1500, 0.28, "noise", slide=-4.0, lpf=1800, seed=3),
                         sfx(140, 0.2, "square", slide=-3.0, duty=0.4, punch=0.5, lpf=700))
    t = t_axis(1.25)
    grind = (0.5 * oscillator(np.full(len(t), 72.0), "saw") + 0.6 * lowpass(rng.uniform(-1, 1, len(t)), 900)) * \
        (0.75 + 0.25 * np.sin(2 * np.pi * 12 * t))
    e["shredder_run"] = seamless(lowpass(grind, 1400), 0.25)
    e["money_land"] = 0.7 * mix(bell(2400, 0.08, 60), 0.5 * bell(3500, 0.06, 80))
    e["money_collect"] = sfx(988, 0.2, "square", attack=0.0, sustain=0.04, punch=0.6, arp=(0.05, 1.335), lpf=6000)
    e["pay_tick"] = 0.8 * sfx(1600, 0.045, "square", attack=0.0, duty=0.25, lpf=5000)
    fan = [("C5", 0.0), ("E5", 0.1), ("G5", 0.2), ("C6", 0.32)]
    parts = [at(s, 0.6 * sfx(note(n), 0.18 if n != "C6" else 0.75, "square", duty=0.25, sustain=0.05,
                             vib_depth=0.006, vib_speed=6, lpf=4000)) for n, s in fan]
    parts += [at(0.32, 0.25 * sfx(note(n), 0.75, "triangle", sustain=0.2)) for n in ("E5", "G5")]
    e["pool_unlock"] = mix(*parts)
    e["upgrade"] = sfx(400, 0.38, "square", slide=3.2, duty=0.35, vib_depth=0.04, vib_speed=18, sustain=0.1,
                       lpf=5000)
    e["no_money"] = mix(*[at(s, 0.5 * mix(sfx(110, 0.13, "saw", sustain=0.06, lpf=600),
                                          sfx(116, 0.13, "saw", sustain=0.06, lpf=600))) for s in (0.0, 0.16)])
    e["button_tap"] = 0.8 * sfx(900, 0.05, "sine", slide=-4.0, attack=0.001)
    t = t_axis(1.25)
    air = lowpass(highpass(rng.uniform(-1, 1, len(t)), 500), 2500) * (0.85 + 0.15 * np.sin(2 * np.pi * 4 * t))
    hum = 0.25 * np.sin(2 * np.pi * 176 * t) + 0.1 * oscillator(np.full(len(t), 88.0), "saw")
    e["robot_suction"] = seamless(air + hum, 0.25)
    e["item_suck"] = 0.8 * sfx(300, 0.1, "sine", slide=14.0, attack=0.002)
    jingle = [("G5", 0.0), ("C6", 0.09), ("E6", 0.18), ("G6", 0.27)]
    parts = [at(s, 0.5 * bell(note(n), 0.9, 4.5)) for n, s in jingle]
    parts += [at(0.36, 0.22 * sfx(note(n), 0.9, "triangle", sustain=0.3)) for n in ("C5", "E5", "G5", "C6")]
    e["pool_clean"] = mix(*parts)
    e["customer_pay"] = mix(0.5 * sfx(4000, 0.03, "noise", attack=0.0, seed=4),
                            at(0.03, 0.5 * bell(2093, 0.4, 7)), at(0.09, 0.5 * bell(2637, 0.4, 7)))
    t = t_axis(0.5)
    noise = rng.uniform(-1, 1, len(t))
    splash = np.concatenate([lowpass(noise[i:i + 2205], 5000 * math.exp(-6 * i / RATE) + 300)
                             for i in range(0, len(t), 2205)])
    splash *= envelope(len(t), 0.008, 0.02, 0.47)
    bubbles = [at(rng.uniform(0.05, 0.3), 0.25 * sfx(rng.uniform(600, 1200), 0.05, "sine", slide=3.0))
               for _ in range(5)]
    e["splash"] = mix(splash, *bubbles)
    sparkle = [("C6", 0.0), ("E6", 0.06), ("G6", 0.12), ("C7", 0.18), ("E7", 0.24)]
    e["rv_pickup"] = mix(*[at(s, 0.45 * bell(note(n), 0.45, 8)) for n, s in sparkle],
                         0.3 * sfx(600, 0.5, "triangle", slide=2.0, vib_depth=0.03, vib_speed=20))
    e["tutorial_step"] = mix(0.6 * bell(note("E5"), 0.4, 7), at(0.12, 0.6 * bell(note("A5"), 0.5, 6)))
    return e


# ---------------------------------------------------------------- music

CHORDS = {"C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"],
          "Dm": ["D", "F", "A"], "Bb": ["Bb", "D", "F"], "Em": ["E", "G", "B"]}


def kick(seconds=0.25):
    t = t_axis(seconds)
    return np.sin(2 * np.pi * np.cumsum(50 + 110 * np.exp(-30 * t)) / RATE) * np.exp(-9 * t)


def snare(seed):
    t = t_axis(0.18)
    noise = highpass(np.random.default_rng(seed).uniform(-1, 1, len(t)), 1200)
    return (0.6 * noise + 0.4 * np.sin(2 * np.pi * 190 * t)) * np.exp(-22 * t)


def hat(seed):
    t = t_axis(0.05)
    return highpass(np.random.default_rng(seed).uniform(-1, 1, len(t)), 7000) * np.exp(-70 * t)


def pluck(freq, seconds, kind="square", duty=0.25, cutoff=3000):
    return sfx(freq, seconds, kind, duty=duty, attack=0.004, sustain=seconds * 0.15, lpf=cutoff)


def song(bpm, progression, melody_seed, lead="triangle", swing=0.0):
    """Bars of 4/4 over `progression`; returns a seamless loop (the tails wrap to the start)."""
    beat = 60.0 / bpm
    bars = len(progression)
    length = int(round(bars * 4 * beat * RATE))
    out = np.zeros(length + 2 * RATE)
    rng = np.random.default_rng(melody_seed)

    def put(seconds, part, gain):
        i = int(round(seconds * RATE))
        out[i:i + len(part)] += gain * part

    rhythms = [[0, 1, 1.5, 2, 3], [0, 0.5, 1, 2, 2.5, 3.5], [0, 1.5, 2, 3, 3.5], [0, 1, 2, 2.5, 3]]
    last = 4
    for b, name in enumerate(progression):
        chord = CHORDS[name]
        start = b * 4 * beat
        root = note(chord[0] + "2")
        # Bass: root on the beat, the octave on the off-beats.
        for k in range(8):
            f = root * (2 if k % 2 else 1)
            put(start + k * beat / 2, pluck(f, beat * 0.45, "triangle", cutoff=1200), 0.55)
        # Chords: short stabs on the off-beats.
        for k in range(4):
            for n in chord:
                put(start + (k + 0.5) * beat, pluck(note(n + "4"), beat * 0.35, "square", 0.3, 2600), 0.07)
        # Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
        for k in range(4):
            put(start + k * beat, kick() if k % 2 == 0 else snare(b * 4 + k), 0.7 if k % 2 == 0 else 0.35)
        for k in range(8):
            put(start + k * beat / 2 + (swing * beat if k % 2 else 0), hat(b * 8 + k), 0.12)
        # Melody: chord tones in a rhythm picked per bar, moving by small steps.
        scale_tones = [n + o for o in ("5", "6") for n in chord]
        pattern = rhythms[b % len(rhythms)] if b % 4 != 3 else [0, 1, 2]
        for k, pos in enumerate(pattern):
            last = int(np.clip(last + rng.integers(-2, 3), 0, len(scale_tones) - 1))
            nxt = pattern[k + 1] if k + 1 < len(pattern) else 4
            dur = min(nxt - pos, 1.5) * beat * 0.9
            put(start + pos * beat, sfx(note(scale_tones[last]), dur, lead, duty=0.5, attack=0.01, sustain=dur * 0.4,
                                        vib_depth=0.004, vib_speed=5.5, lpf=5000), 0.22)
    # Whatever rings past the end sounds again at the start: the loop has no seam.
    loop = out[:length].copy()
    loop[:len(out) - length] += out[length:]
    return loop


def music():
    park = ["C", "G", "Am", "F", "C", "G", "F", "C", "Am", "F", "Dm", "G"]
    clean = ["F", "Dm", "Bb", "C", "F", "Dm", "Bb", "C", "Dm", "Bb", "F", "C"]
    return {"music_park": song(120, park, 11, "triangle", 0.0),
            "music_clean": song(128, clean, 23, "square", 0.08)}


# ---------------------------------------------------------------- output and checks

def normalised(y):
    return y * (PEAK / max(1e-9, np.max(np.abs(y))))


def write_wav(path, y):
    pcm = np.clip(np.round(y * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768


# name: (shortest, longest) seconds
DURATIONS = {"music_park": (20, 30), "music_clean": (20, 30), "shredder_run": (0.5, 2), "robot_suction": (0.5, 2)}


def check(folder):
    problems = []
    for path in sorted(Path(folder).glob("*.wav")):
        y = read_wav(path)
        name = path.stem
        seconds = len(y) / RATE
        lo, hi = DURATIONS.get(name, (0.03, 1.5))
        if not lo <= seconds <= hi:
            problems.append(f"{name}: {seconds:.2f} s, not {lo}..{hi}")
        peak = np.max(np.abs(y))
        if peak >= 0.99:
            problems.append(f"{name}: clips (peak {peak:.3f})")
        if peak < 0.3:
            problems.append(f"{name}: too quiet (peak {peak:.3f})")
        if name in LOOPS:
            # The jump from the last sample to the first is no bigger than the sound's own steps.
            steps = np.abs(np.diff(y))
            seam = abs(y[0] - y[-1])
            if seam > max(4 * np.percentile(steps, 99), 0.02):
                problems.append(f"{name}: the loop's seam jumps by {seam:.3f}")
        elif abs(y[-1]) > 0.01:
            problems.append(f"{name}: ends with a click ({y[-1]:.3f})")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sounds = {**effects(), **music()}
    for name, y in sounds.items():
        y = normalised(y)
        if name not in LOOPS:
            # The last few milliseconds fade out, so no sound ends on a click.
            n = min(len(y), int(0.004 * RATE))
            y[-n:] *= np.linspace(1, 0, n)
        write_wav(out / f"{name}.wav", y)
    print(f"make_sounds: wrote {len(sounds)} sounds to {out}")
    if "--check" in argv:
        problems = check(out)
        for p in problems:
            print("make_sounds: " + p, file=sys.stderr)
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
