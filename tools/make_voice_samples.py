#!/usr/bin/env python3
"""Makes resources/voice/IDW_*.wav, the 140 morae the program speaks with.

Each mora is synthesised with espeak-ng's Japanese voice, then sox trims the
silence around it and resamples it to 8000 Hz. This script evens the loudness
of the set (RMS to a common level, peaks kept below full scale), fits each
sample into 0.18-0.32 s, fades both ends so a cut-off does not click, and
writes 8-bit unsigned mono in the plain 44-byte RIFF WAVE layout the program
expects (no other chunks).

Usage: tools/make_voice_samples.py [OUTPUT_DIR]   (default resources/voice)
Needs: espeak-ng, sox.
"""

import array
import math
import os
import struct
import subprocess
import sys
import tempfile
import unicodedata
import wave

RATE = 8000
MIN_BYTES = 1436  # 0.1795 s
MAX_BYTES = 2592  # 0.324 s
TARGET_MAX = 2200  # longer recordings are sped up (pitch kept) to 0.275 s
PAUSE_BYTES = 2036
TARGET_RMS_DB = -15.0  # of full scale
PEAK_LIMIT = 0.97
FADE_IN_S = 0.006
FADE_OUT_S = 0.012
SILENCE = 128

# Half-width syllable -> sample name, in the order the program's tables keep them.
# The syllable text (made full-width) is what espeak-ng speaks unless an entry in
# PHONEMES below names the sound more exactly.
SYLLABLES = [
    ("ｷﾞｬ", "IDW_GYA"), ("ｷﾞｭ", "IDW_GYU"), ("ｷﾞｪ", "IDW_GYE"), ("ｷﾞｮ", "IDW_GYO"),
    ("ｼﾞｬ", "IDW_JA"), ("ｼﾞｭ", "IDW_JU"), ("ｼﾞｪ", "IDW_JE"), ("ｼﾞｮ", "IDW_JO"),
    ("ﾁﾞｬ", "IDW_JA"), ("ﾁﾞｭ", "IDW_JU"), ("ﾁﾞｪ", "IDW_JE"), ("ﾁﾞｮ", "IDW_JO"),
    ("ﾃﾞｬ", "IDW_DHA"), ("ﾃﾞｨ", "IDW_DHI"), ("ﾃﾞｭ", "IDW_DHU"), ("ﾃﾞｪ", "IDW_DHE"),
    ("ﾃﾞｮ", "IDW_DHO"), ("ﾄﾞｩ", "IDW_DWU"),
    ("ﾋﾞｬ", "IDW_BYA"), ("ﾋﾞｭ", "IDW_BYU"), ("ﾋﾞｪ", "IDW_BYE"), ("ﾋﾞｮ", "IDW_BYO"),
    ("ﾋﾟｬ", "IDW_PYA"), ("ﾋﾟｭ", "IDW_PYU"), ("ﾋﾟｪ", "IDW_PYE"), ("ﾋﾟｮ", "IDW_PYO"),
    ("ｳﾞｧ", "IDW_VA"), ("ｳﾞｨ", "IDW_VI"), ("ｳﾞｪ", "IDW_VE"), ("ｳﾞｫ", "IDW_VO"),
    ("ｷｬ", "IDW_KYA"), ("ｷｭ", "IDW_KYU"), ("ｷｪ", "IDW_KYE"), ("ｷｮ", "IDW_KYO"),
    ("ｼｬ", "IDW_SHA"), ("ｼｭ", "IDW_SHU"), ("ｼｪ", "IDW_SHE"), ("ｼｮ", "IDW_SHO"),
    ("ﾁｬ", "IDW_CHA"), ("ﾁｭ", "IDW_CHU"), ("ﾁｪ", "IDW_CHE"), ("ﾁｮ", "IDW_CHO"),
    ("ﾃｬ", "IDW_THA"), ("ﾃｨ", "IDW_THI"), ("ﾃｭ", "IDW_THU"), ("ﾃｪ", "IDW_THE"),
    ("ﾃｮ", "IDW_THO"), ("ﾄｩ", "IDW_TWU"),
    ("ﾆｬ", "IDW_NYA"), ("ﾆｭ", "IDW_NYU"), ("ﾆｪ", "IDW_NYE"), ("ﾆｮ", "IDW_NYO"),
    ("ﾋｬ", "IDW_HYA"), ("ﾋｭ", "IDW_HYU"), ("ﾋｪ", "IDW_HYE"), ("ﾋｮ", "IDW_HYO"),
    ("ﾌｧ", "IDW_FA"), ("ﾌｨ", "IDW_FI"), ("ﾌｪ", "IDW_FE"), ("ﾌｫ", "IDW_FO"),
    ("ﾐｬ", "IDW_MYA"), ("ﾐｭ", "IDW_MYU"), ("ﾐｪ", "IDW_MYE"), ("ﾐｮ", "IDW_MYO"),
    ("ﾘｬ", "IDW_RYA"), ("ﾘｭ", "IDW_RYU"), ("ﾘｪ", "IDW_RYE"), ("ﾘｮ", "IDW_RYO"),
    ("ｶﾞ", "IDW_GA"), ("ｷﾞ", "IDW_GI"), ("ｸﾞ", "IDW_GU"), ("ｹﾞ", "IDW_GE"), ("ｺﾞ", "IDW_GO"),
    ("ｻﾞ", "IDW_ZA"), ("ｼﾞ", "IDW_ZI"), ("ｽﾞ", "IDW_ZU"), ("ｾﾞ", "IDW_ZE"), ("ｿﾞ", "IDW_ZO"),
    ("ﾀﾞ", "IDW_DA"), ("ﾁﾞ", "IDW_DI"), ("ﾂﾞ", "IDW_DU"), ("ﾃﾞ", "IDW_DE"), ("ﾄﾞ", "IDW_DO"),
    ("ﾊﾞ", "IDW_BA"), ("ﾋﾞ", "IDW_BI"), ("ﾌﾞ", "IDW_BU"), ("ﾍﾞ", "IDW_BE"), ("ﾎﾞ", "IDW_BO"),
    ("ﾊﾟ", "IDW_PA"), ("ﾋﾟ", "IDW_PI"), ("ﾌﾟ", "IDW_PU"), ("ﾍﾟ", "IDW_PE"), ("ﾎﾟ", "IDW_PO"),
    ("ｳｧ", "IDW_UXA"), ("ｳｨ", "IDW_UXI"), ("ｳｪ", "IDW_UXE"), ("ｳｫ", "IDW_UXO"),
    ("ｱ", "IDW_A"), ("ｲ", "IDW_I"), ("ｳ", "IDW_U"), ("ｴ", "IDW_E"), ("ｵ", "IDW_O"),
    ("ｶ", "IDW_KA"), ("ｷ", "IDW_KI"), ("ｸ", "IDW_KU"), ("ｹ", "IDW_KE"), ("ｺ", "IDW_KO"),
    ("ｻ", "IDW_SA"), ("ｼ", "IDW_SI"), ("ｽ", "IDW_SU"), ("ｾ", "IDW_SE"), ("ｿ", "IDW_SO"),
    ("ﾀ", "IDW_TA"), ("ﾁ", "IDW_TI"), ("ﾂ", "IDW_TU"), ("ﾃ", "IDW_TE"), ("ﾄ", "IDW_TO"),
    ("ﾅ", "IDW_NA"), ("ﾆ", "IDW_NI"), ("ﾇ", "IDW_NU"), ("ﾈ", "IDW_NE"), ("ﾉ", "IDW_NO"),
    ("ﾊ", "IDW_HA"), ("ﾋ", "IDW_HI"), ("ﾌ", "IDW_HU"), ("ﾍ", "IDW_HE"), ("ﾎ", "IDW_HO"),
    ("ﾏ", "IDW_MA"), ("ﾐ", "IDW_MI"), ("ﾑ", "IDW_MU"), ("ﾒ", "IDW_ME"), ("ﾓ", "IDW_MO"),
    ("ﾔ", "IDW_YA"), ("ﾕ", "IDW_YU"), ("ﾖ", "IDW_YO"),
    ("ﾗ", "IDW_RA"), ("ﾘ", "IDW_RI"), ("ﾙ", "IDW_RU"), ("ﾚ", "IDW_RE"), ("ﾛ", "IDW_RO"),
    ("ﾜ", "IDW_WA"), ("ｦ", "IDW_WO"), ("ﾝ", "IDW_NN"),
    ("-", "IDW_S"),
]

# Morae that espeak-ng's kana rules read wrongly (they drop the small vowel, or
# glide into a second vowel); given in espeak-ng's own phoneme notation instead.
PHONEMES = {
    "IDW_GYE": "g_j'e", "IDW_KYE": "k_j'e", "IDW_NYE": "n_j'e", "IDW_HYE": "C'e",
    "IDW_MYE": "m_j'e", "IDW_RYE": "r`_j'e", "IDW_BYE": "b_j'e", "IDW_PYE": "p_j'e",
    "IDW_DHA": "d_j'a", "IDW_DHE": "d'e", "IDW_DHO": "d_j'o",
    "IDW_THA": "t_j'a", "IDW_THE": "t'e", "IDW_THO": "t_j'o",
    "IDW_RYA": "r`_j'a", "IDW_RYU": "r`_j'u", "IDW_RYO": "r`_j'o",
    "IDW_UXA": "w'a",
}

# The same recordings under two names.
COPIES = {"IDW_VA": "IDW_BA", "IDW_VI": "IDW_BI", "IDW_VE": "IDW_BE", "IDW_VO": "IDW_BO"}


def sample_names():
    seen = []
    for _, name in SYLLABLES:
        if name not in seen:
            seen.append(name)
    return seen


def spoken_text(name):
    if name in PHONEMES:
        return "[[" + PHONEMES[name] + "]]"
    syllable = next(s for s, n in SYLLABLES if n == name)
    return unicodedata.normalize("NFKC", syllable)


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def read_pcm16(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == RATE
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return [x / 32768.0 for x in data]


def synthesise(text, work):
    """Speech of text as floats at RATE, silence trimmed, length at most TARGET_MAX."""
    raw = os.path.join(work, "raw.wav")
    trimmed = os.path.join(work, "trimmed.wav")
    run(["espeak-ng", "-v", "ja", "-w", raw, text])
    # Trim from both ends (the reverse trick trims the tail), then resample; no dither,
    # so that the same input always gives the same files.
    run(["sox", "-D", raw, "-b", "16", trimmed,
         "silence", "1", "0.003", "0.5%", "reverse", "silence", "1", "0.003", "0.5%", "reverse",
         "rate", "-v", str(RATE)])
    samples = read_pcm16(trimmed)
    if len(samples) > TARGET_MAX:
        fitted = os.path.join(work, "fitted.wav")
        run(["sox", "-D", trimmed, "-b", "16", fitted, "tempo", "-s", "%.4f" % (len(samples) / TARGET_MAX)])
        samples = read_pcm16(fitted)
    return samples[:MAX_BYTES]


def rms(samples):
    return math.sqrt(sum(x * x for x in samples) / len(samples)) if samples else 0.0


def even_loudness(samples):
    level = rms(samples)
    if level == 0.0:
        return samples
    gain = 10 ** (TARGET_RMS_DB / 20) / level
    peak = max(abs(x) for x in samples)
    gain = min(gain, PEAK_LIMIT / peak)
    return [x * gain for x in samples]


def fade(samples):
    n = len(samples)
    fade_in = int(FADE_IN_S * RATE)
    fade_out = int(FADE_OUT_S * RATE)
    out = list(samples)
    for i in range(min(fade_in, n)):
        out[i] *= i / fade_in
    for i in range(min(fade_out, n)):
        out[n - 1 - i] *= i / fade_out
    return out


def to_u8(samples):
    return bytes(max(0, min(255, int(round(128 + x * 127)))) for x in samples)


def wave_image(pcm):
    """The 44-byte header, the samples and one pad byte when their count is odd."""
    n = len(pcm)
    pad = b"\x00" if n % 2 else b""
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + fmt + struct.pack("<4sI", b"data", n) + pcm + pad
    return struct.pack("<4sI", b"RIFF", len(body)) + body


def make_sample(name, work):
    if name == "IDW_S":
        return bytes([SILENCE]) * PAUSE_BYTES
    samples = fade(even_loudness(synthesise(spoken_text(name), work)))
    pcm = to_u8(samples)
    if len(pcm) < MIN_BYTES:
        pcm += bytes([SILENCE]) * (MIN_BYTES - len(pcm))
    assert MIN_BYTES <= len(pcm) <= MAX_BYTES, (name, len(pcm))
    return pcm


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "voice")
    os.makedirs(out_dir, exist_ok=True)
    names = sample_names()
    assert len(names) == 140, len(names)
    made = {}
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            if name in COPIES:
                continue
            made[name] = make_sample(name, work)
    for copy, original in COPIES.items():
        made[copy] = made[original]
    total = 0
    for name in names:
        image = wave_image(made[name])
        total += len(image)
        with open(os.path.join(out_dir, name + ".wav"), "wb") as f:
            f.write(image)
    print("%d samples, %d bytes in all" % (len(names), total))


if __name__ == "__main__":
    main()
