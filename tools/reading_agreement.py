#!/usr/bin/env python3
"""How murmo reads real Japanese text, measured against independent readers and a table
of readings a listener accepts.

    tools/reading_agreement.py [--only WHAT] [--mecab-dictionary DIR] MURMO... > report.md
    tools/reading_agreement.py --self-check

Each MURMO is a binary, optionally labelled (before=/tmp/old/murmo after=build/murmo); a
bare first binary is "after" and a bare second one "before". WHAT is a comma-separated
choice of clean, messages and cases (all three by default).

clean: prose of about 82,000 kana and kanji built from Debian packages at run time
(debian-policy-ja, aptitude-doc-ja, then manpages-ja; kakasi and MeCab with its IPA
dictionary are the references) and never written into the source tree. For every reading
mode of murmo (plain, --auto-kanji, --pronounce, both) it gives:
  - the share of kana and kanji (small っ aside) that no voiced step speaks;
  - mora agreement with kakasi and with MeCab alone: 1 - edit distance / reference
    morae, line by line, on the text without ASCII and full-width letters and digits
    (the references do not read them).
Both sides are turned into murmo's own morae: a reference's katakana reading is spoken
by murmo --pronounce (so its long-vowel mark is the vowel before it), and ワ/ハ, エ/ヘ
count as one mora, since the references give the reading of the particles は and へ.

messages: lines of the Japanese message catalogs (/usr/share/locale/ja/LC_MESSAGES/*.mo)
that keep Latin words and digits, with printf conversions, mnemonics and markup taken
out. The same figures, where the agreement counts only the morae of steps that start on
a kana, kanji or symbol (the references do not read Latin letters and digits), and the
share of all spoken morae that are letter names.

cases: tools/reading_cases.tsv, sentences with the readings a listener accepts, read
with --auto-kanji --pronounce --reading; the share accepted by kind, and the failures.
Pacing rows are read with --steps and compare the pauses between the spoken morae.

murmo reads with an empty dictionary of its own (MURMO_DICTIONARY names a file that does
not exist), so a user's MURM.DIC changes nothing.
"""
import ctypes
import ctypes.util
import gettext
import glob
import html
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

TARGET_LETTERS = 82000
MESSAGE_LETTERS = 60000
CHUNK_BYTES = 1800
MODES = [("plain", []), ("--auto-kanji", ["--auto-kanji"]), ("--pronounce", ["--pronounce"]),
         ("both", ["--auto-kanji", "--pronounce"])]
JAPANESE = re.compile(r"[\u3041-\u3096\u30a1-\u30fa\u4e00-\u9fff\u3005\u3006\u3007\u30f6]")
ALNUM = re.compile(r"[A-Za-z0-9\uff10-\uff19\uff21-\uff3a\uff41-\uff5a]+")
LATIN = re.compile(r"[A-Za-z\uff21-\uff3a\uff41-\uff5a]+")
SILENT_STEPS = ("-", "IDW_S")
FOLD = {"IDW_WA": "IDW_HA", "IDW_E": "IDW_HE"}  # the references spell the particles は and へ
CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reading_cases.tsv")
READING_OPTIONS = ["--auto-kanji", "--pronounce"]


class HtmlText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.lines, self.skip = [], 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style", "pre"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style", "pre"):
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip:
            self.lines.extend(data.splitlines())


def man_lines():
    for path in sorted(glob.glob("/usr/share/man/ja/man[18]/*.gz")):
        out = subprocess.run(["man", "-E", "UTF-8", "-l", path], capture_output=True,
                             env=dict(os.environ, MANWIDTH="2000", LANG="C.UTF-8"))
        text = subprocess.run(["col", "-b"], input=out.stdout, capture_output=True).stdout
        yield from text.decode("utf-8", "ignore").splitlines()


def html_lines(pattern):
    for path in sorted(glob.glob(pattern)):
        parser = HtmlText()
        with open(path, encoding="utf-8", errors="ignore") as f:
            parser.feed(f.read())
        yield from parser.lines


def policy_lines():
    yield from html_lines("/usr/share/doc/debian-policy/ja/policy.html/*.html")


def aptitude_lines():
    yield from html_lines("/usr/share/doc/aptitude/html/ja/*.html")


def corpus():
    """Prose lines with Japanese in them: all of the two manuals (the Policy is translated
    only in part), then manual pages up to TARGET_LETTERS kana and kanji in all."""
    lines, letters = [], 0
    for source in (policy_lines, aptitude_lines, man_lines):
        for line in source():
            line = ALNUM.sub("", line.strip())
            if len(JAPANESE.findall(line)) < 5:
                continue
            try:
                line.encode("cp932")
            except UnicodeEncodeError:
                continue
            lines.append(line)
            letters += len(JAPANESE.findall(line))
            if letters >= TARGET_LETTERS:
                return lines
    return lines


def chunks(lines):
    chunk, size = [], 0
    for line in lines:
        n = len(line.encode("cp932")) + 2
        if chunk and size + n > CHUNK_BYTES:
            yield chunk
            chunk, size = [], 0
        chunk.append(line)
        size += n
    if chunk:
        yield chunk


def murmo_env(folder):
    """murmo reads with a dictionary file that does not exist: no user's words."""
    return dict(os.environ, MURMO_DICTIONARY=os.path.join(folder, "MURM.DIC"))


class Murmo:
    """One binary under measurement, with the options it knows."""

    def __init__(self, label, path, mecab_dictionary):
        self.label, self.path = label, os.path.abspath(path)
        help_text = subprocess.run([self.path, "--help"], capture_output=True).stdout
        help_text = help_text.decode("utf-8", "ignore")
        self.pronounces = "--pronounce" in help_text
        self.prefix = []
        if mecab_dictionary and "--mecab-dictionary" in help_text:
            self.prefix = ["--mecab-dictionary", mecab_dictionary]
        self.letter_morae = None

    def run(self, options, data, folder):
        return subprocess.run([self.path] + self.prefix + options, input=data,
                              capture_output=True, cwd=folder, env=murmo_env(folder),
                              check=True).stdout


def trace(murmo, options, text_bytes, folder):
    out = murmo.run(options + ["--trace", "-"], text_bytes, folder).decode("ascii")
    steps = []
    for row in out.splitlines():
        name, start, end = row.split("\t")
        steps.append((name, int(start), int(end)))
    return steps


def line_ranges(lines):
    ranges, at = [], 0
    for line in lines:
        n = len(line.encode("cp932"))
        ranges.append((at, at + n))
        at += n + 2
    return ranges


def char_at(text):
    """For each cp932 byte of text, the character it belongs to."""
    chars = []
    for c in text:
        chars.extend([c] * len(c.encode("cp932")))
    return chars


def ascii_like(c):
    return c < "\x80" or "\uff01" <= c <= "\uff5e"


def morae_by_line(steps, ranges, keep=None):
    """The voiced morae of each line; keep(start byte) chooses the steps that count."""
    morae = [[] for _ in ranges]
    for name, start, end in steps:
        if name in SILENT_STEPS or (keep and not keep(start)):
            continue
        for i, (a, b) in enumerate(ranges):
            if a <= start < b or (start < a < end):
                morae[i].append(FOLD.get(name, name))
                break
    return morae


def halfwidth(katakana):
    table = {}
    for c in map(chr, range(0xFF66, 0xFF9E)):
        table[unicodedata.normalize("NFKC", c)] = c
    out = []
    for c in katakana:
        if c in table:
            out.append(table[c])
        elif c == "\u30fc":
            out.append("\uff70")
        else:
            d = unicodedata.normalize("NFD", c)
            if len(d) == 2 and d[0] in table:
                out.append(table[d[0]] + ("\uff9e" if d[1] == "\u3099" else "\uff9f"))
            elif c == "\u30f4":
                out.append("\uff73\uff9e")
    return "".join(out)


def system_mecab_dictionary():
    """The folder the system's mecabrc names, with its links followed."""
    try:
        with open("/etc/mecabrc", encoding="utf-8") as f:
            for row in f:
                key, _, value = row.partition("=")
                if key.strip() == "dicdir":
                    return os.path.realpath(value.strip())
    except OSError:
        pass
    return "?"


def mecab_yomi(lines, dictionary):
    """MeCab's -Oyomi output, one row per line: the mecab command when installed, else
    libmecab itself (Debian's libmecab2 comes without the command)."""
    args = ["-Oyomi"] + (["-d", dictionary] if dictionary else [])
    if shutil.which("mecab"):
        out = subprocess.run(["mecab"] + args, input=("\n".join(lines) + "\n").encode(),
                             capture_output=True, check=True).stdout
        return out.decode("utf-8", "ignore").splitlines()
    lib = ctypes.CDLL(ctypes.util.find_library("mecab") or "libmecab.so.2")
    lib.mecab_new2.restype = ctypes.c_void_p
    lib.mecab_new2.argtypes = [ctypes.c_char_p]
    lib.mecab_sparse_tostr.restype = ctypes.c_char_p
    lib.mecab_sparse_tostr.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.mecab_destroy.argtypes = [ctypes.c_void_p]
    tagger = lib.mecab_new2(" ".join(args).encode())
    if not tagger:
        sys.exit("MeCab does not start with " + " ".join(args))
    rows = []
    for line in lines:
        out = lib.mecab_sparse_tostr(tagger, line.encode()) or b""
        rows.append(out.decode("utf-8", "ignore").rstrip("\n").replace("\n", ""))
    lib.mecab_destroy(tagger)
    return rows


def references(lines, dictionary):
    text = "\n".join(lines) + "\n"
    kakasi = subprocess.run(["kakasi", "-iutf8", "-outf8", "-JK", "-HK"], input=text.encode(),
                            capture_output=True, check=True).stdout.decode("utf-8", "ignore")
    result = {}
    for name, rows in (("kakasi", kakasi.splitlines()), ("mecab", mecab_yomi(lines, dictionary))):
        rows = rows[:len(lines)]
        rows += [""] * (len(lines) - len(rows))
        result[name] = [halfwidth(re.sub(r"[^\u30a1-\u30fc]", "", unicodedata.normalize(
            "NFKC", hira_to_kata(row)))) for row in rows]
    return result


def hira_to_kata(s):
    return "".join(chr(ord(c) + 0x60) if "\u3041" <= c <= "\u3096" else c for c in s)


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def silent_letters(steps, text, counts=lambda c: JAPANESE.match(c) and c not in "っッ"):
    """Characters that counts() chooses and no voiced step covers: (silent, all)."""
    voiced = bytearray(len(text.encode("cp932")) + 1)
    for name, start, end in steps:
        if name not in SILENT_STEPS:
            for i in range(start, end):
                voiced[i] = 1
    silent = total = at = 0
    for c in text:
        n = len(c.encode("cp932"))
        if counts(c):
            total += 1
            silent += not any(voiced[at:at + n])
        at += n
    return silent, total


def reference_morae(murmo, refs, folder):
    """The morae of each row of katakana, line by line, as murmo --pronounce speaks them."""
    result = {}
    for name, rows in refs.items():
        result[name] = []
        for start in range(0, len(rows), 50):
            part = rows[start:start + 50]
            steps = trace(murmo, ["--pronounce"], "\r\n".join(part).encode("cp932"), folder)
            result[name].extend(morae_by_line(steps, line_ranges(part)))
    return result


def agreement(ours, theirs):
    agree = sum(max(0, len(b) - distance(a, b)) for a, b in zip(ours, theirs))
    return 100.0 * agree / max(sum(len(b) for b in theirs), 1)


def measure(murmo, options, lines, ref_morae, folder):
    silent = total = 0
    ours = []
    for chunk in chunks(lines):
        text = "\r\n".join(chunk)
        steps = trace(murmo, options, text.encode("cp932"), folder)
        s, t = silent_letters(steps, text)
        silent, total = silent + s, total + t
        ours.extend(morae_by_line(steps, line_ranges(chunk)))
    return (100.0 * silent / max(total, 1),
            {name: agreement(ours, theirs) for name, theirs in ref_morae.items()})


def speaker(murmo, binaries):
    """The binary that turns katakana into morae for murmo: itself, unless it is too old
    to have --pronounce."""
    return murmo if murmo.pronounces else next((m for m in binaries if m.pronounces), murmo)


def clean_part(binaries, dictionary, folder):
    lines = corpus()
    refs = references(lines, dictionary)
    letters = sum(len(JAPANESE.findall(line)) for line in lines)
    ref_morae = reference_morae(binaries[0], refs, folder)
    print("## Clean prose (kana and kanji)\n")
    print(f"Text: {len(lines)} lines, {letters} kana and kanji. kakasi agrees with MeCab "
          f"on {agreement(ref_morae['kakasi'], ref_morae['mecab']):.1f} % of MeCab's "
          "morae.\n")
    print("| murmo | mode | silent kana and kanji | agreement with kakasi | with MeCab |")
    print("|---|---|---|---|---|")
    for murmo in binaries:
        # Each binary hears the references as it speaks katakana itself, if it can.
        ref_morae = reference_morae(speaker(murmo, binaries), refs, folder)
        for mode, options in MODES:
            if "--pronounce" in options and not murmo.pronounces:
                continue
            silent, agree = measure(murmo, options, lines, ref_morae, folder)
            print(f"| {murmo.label} | {mode} | {silent:.1f} % | {agree['kakasi']:.1f} % | "
                  f"{agree['mecab']:.1f} % |", flush=True)
    print()


# Message catalogs: what a translator writes around the words a program fills in.
PRINTF = re.compile(r"%(?:\d+\$)?(?:<PRI\w+>|[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?"
                    r"(?:hh|h|ll|l|L|q|j|z|t|I)*[diouxXeEfFgGaAcspnm])|%\(\w+\)[sdr]|%%"
                    r"|\$\{[^}]*\}|\{\w*\}")
MNEMONIC = re.compile(r"\(\s*[_&][A-Za-z0-9]\s*\)|(?<![A-Za-z0-9])_(?=\S)|&(?=[A-Za-z])")
MARKUP = re.compile(r"</?[A-Za-z][^<>]*>")
TYPOGRAPHY = str.maketrans({"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"',
                            "\u2013": "-", "\u2014": "-", "\u2212": "\uff0d",
                            "\u301c": "\uff5e", "\u00a0": " "})


def catalog_texts():
    for path in sorted(glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo")):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except (OSError, UnicodeDecodeError, gettext.error) as error:
            print(f"skipped {path}: {error}", file=sys.stderr)
            continue
        for key in sorted(catalog, key=str):
            if key and isinstance(catalog[key], str) and catalog[key] != key:
                yield catalog[key]


def message_lines():
    """Lines of the catalogs' Japanese with a Latin letter or a digit, each line once;
    every n-th of them, so that all catalogs are drawn on for about MESSAGE_LETTERS kana
    and kanji."""
    lines, seen = [], set()
    for text in catalog_texts():
        text = PRINTF.sub("", text)
        text = html.unescape(MARKUP.sub("", MNEMONIC.sub("", text)))
        for line in text.translate(TYPOGRAPHY).replace("\t", " ").splitlines():
            line = re.sub(r" {2,}", " ", line).strip()
            if len(JAPANESE.findall(line)) < 5 or not ALNUM.search(line) or line in seen:
                continue
            try:
                line.encode("cp932")
            except UnicodeEncodeError:
                continue
            seen.add(line)
            lines.append(line)
    letters = sum(len(JAPANESE.findall(line)) for line in lines)
    return lines[::max(1, -(-letters // MESSAGE_LETTERS))]


# Letter names as listeners say them, and as murmo has spelt them.
LETTER_NAMES = {
    "A": "エー|エイ", "B": "ビー|ビイ", "C": "シー|シイ", "D": "ディー|デー|ディイ",
    "E": "イー|イイ", "F": "エフ", "G": "ジー|ジイ", "H": "エイチ|エッチ|エーチ",
    "I": "アイ", "J": "ジェー|ジェイ", "K": "ケー|ケイ", "L": "エル", "M": "エム",
    "N": "エヌ", "O": "オー|オオ", "P": "ピー|ピイ", "Q": "キュー|キュウ", "R": "アール|アアル",
    "S": "エス", "T": "ティー|ティイ", "U": "ユー|ユウ", "V": "ブイ|ヴィー|ブイイ",
    "W": "ダブリュー|ダブリュ", "X": "エックス", "Y": "ワイ", "Z": "ゼット|ズィー|ズイイ"}


def letter_morae(murmo, folder):
    """Each letter's names as the morae murmo speaks for them."""
    if murmo.letter_morae is None:
        rows = [(letter, name) for letter, names in LETTER_NAMES.items()
                for name in names.split("|")]
        spoken = reference_morae(murmo, {"n": [halfwidth(n) for _, n in rows]}, folder)["n"]
        murmo.letter_morae = {}
        for (letter, _), morae in zip(rows, spoken):
            murmo.letter_morae.setdefault(letter, []).append(tuple(morae))
    return murmo.letter_morae


def spelt_morae(morae, letters, names):
    """How many of morae, from the first, spell letters one by one (0 if they do not)."""
    def spell(i, k):
        if k == len(letters):
            return i
        for name in names.get(letters[k], []):
            if name and tuple(morae[i:i + len(name)]) == name:
                end = spell(i + len(name), k + 1)
                if end:
                    return end
        return 0
    return spell(0, 0) if letters else 0


def letter_names(steps, text, names):
    """(morae that are letter names, all voiced morae) of one chunk."""
    chars = char_at(text)
    voiced = [(FOLD.get(name, name), start) for name, start, _ in steps
              if name not in SILENT_STEPS]
    spelt, at = 0, 0
    offsets = []
    for c in text:
        offsets.append(at)
        at += len(c.encode("cp932"))
    for run in LATIN.finditer(text):
        a = offsets[run.start()]
        b = offsets[run.end()] if run.end() < len(offsets) else len(chars)
        morae = [name for name, start in voiced if a <= start < b]
        letters = unicodedata.normalize("NFKC", run.group()).upper()
        spelt += spelt_morae(morae, letters, names)
    return spelt, len(voiced)


def messages_part(binaries, dictionary, folder):
    lines = message_lines()
    if not lines:
        print("## Messages\n\nNo Japanese message catalogs under /usr/share/locale/ja.\n")
        return
    refs = references(lines, dictionary)
    ref_morae = reference_morae(binaries[0], refs, folder)
    letters = sum(len(JAPANESE.findall(line)) for line in lines)
    words = sum(len(LATIN.findall(line)) for line in lines)
    numbers = sum(len(re.findall(r"[0-9\uff10-\uff19]+", line)) for line in lines)
    print("## Messages with Latin words and digits\n")
    catalogs = len(glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo"))
    mutual = agreement(ref_morae["kakasi"], ref_morae["mecab"])
    print(f"Text from {catalogs} catalogs: {len(lines)} lines, {letters} kana and kanji, "
          f"{words} Latin words, {numbers} numbers. kakasi agrees with MeCab on {mutual:.1f} % "
          "of MeCab's morae (kana, kanji and symbols).\n")
    print("| murmo | mode | silent kana and kanji | silent Latin letters and digits | "
          "agreement with kakasi | with MeCab | letter names among spoken morae |")
    print("|---|---|---|---|---|---|---|")
    for murmo in binaries:
        ref_morae = reference_morae(speaker(murmo, binaries), refs, folder)
        names = letter_morae(speaker(murmo, binaries), folder)
        for mode, options in MODES:
            if "--pronounce" in options and not murmo.pronounces:
                continue
            silent = [0, 0, 0, 0]
            spelt = spoken = 0
            ours = []
            for chunk in chunks(lines):
                text = "\r\n".join(chunk)
                steps = trace(murmo, options, text.encode("cp932"), folder)
                for i, counts in ((0, None), (2, lambda c: ALNUM.match(c))):
                    s, t = silent_letters(steps, text, *([counts] if counts else []))
                    silent[i] += s
                    silent[i + 1] += t
                s, t = letter_names(steps, text, names)
                spelt, spoken = spelt + s, spoken + t
                chars = char_at(text)
                ours.extend(morae_by_line(steps, line_ranges(chunk),
                                          lambda start: not ascii_like(chars[start])))
            agree = {name: agreement(ours, theirs) for name, theirs in ref_morae.items()}
            print(f"| {murmo.label} | {mode} | {100.0 * silent[0] / max(silent[1], 1):.1f} % | "
                  f"{100.0 * silent[2] / max(silent[3], 1):.1f} % | {agree['kakasi']:.1f} % | "
                  f"{agree['mecab']:.1f} % | {100.0 * spelt / max(spoken, 1):.1f} % |",
                  flush=True)
    print()


# The hand-checked table.
VOWELS = {}
for row, vowel in (("アカサタナハマヤラワガザダバパァャヮ", "ア"), ("イキシチニヒミリギジヂビピィ", "イ"),
                   ("ウクスツヌフムユルグズヅブプゥュヴ", "ウ"), ("エケセテネヘメレゲゼデベペェ", "エ"),
                   ("オコソトノホモヨロヲゴゾドボポォョ", "オ")):
    for c in row:
        VOWELS[c] = vowel


def heard(reading):
    """A reading as the morae a listener tells apart: katakana, the long-vowel mark as the
    vowel before it, オウ and エイ as the long vowels they are said as, ヲ ヂ ヅ as オ ジ
    ズ; pauses, spaces and symbols dropped; voiced marks kept."""
    text = hira_to_kata(unicodedata.normalize("NFKC", reading))
    text = text.translate(str.maketrans("ヲヂヅ", "オジズ"))
    out = []
    for c in text:
        if c == "ー":
            if out and out[-1] in VOWELS:
                out.append(VOWELS[out[-1]])
        elif "\u30a1" <= c <= "\u30fa" or c.isascii() and c.isalnum():
            previous = VOWELS.get(out[-1]) if out else None
            if c == "ウ" and previous == "オ":
                c = "オ"
            elif c == "イ" and previous == "エ":
                c = "エ"
            out.append(c)
    return "".join(out)


def load_cases(path):
    cases = []
    with open(path, encoding="utf-8") as f:
        for number, row in enumerate(f, 1):
            row = row.rstrip("\n")
            if not row.strip() or row.startswith("#"):
                continue
            fields = row.split("\t")
            if len(fields) != 3:
                sys.exit(f"{path}:{number}: want kind, text and readings, tab-separated")
            kind, text, accepted = fields
            cases.append((kind, text.replace("\\n", "\r\n"), accepted.split("|")))
    return cases


def pauses(steps):
    """The lengths of the silent runs between voiced steps."""
    gaps, run, started = [], 0, False
    for name in steps:
        if name in SILENT_STEPS:
            run += 1
        else:
            if started and run:
                gaps.append(run)
            run, started = 0, True
    return gaps


def check_pacing(murmo, text, relations, folder):
    """relations: one of < = > between each pause and the next, in order (. for any)."""
    steps = murmo.run(READING_OPTIONS + ["--steps", "-"], text.encode("cp932"), folder)
    gaps = pauses(steps.decode("ascii").split())
    said = "pauses " + " ".join(map(str, gaps))
    if len(gaps) != len(relations) + 1:
        return False, said
    for relation, a, b in zip(relations, gaps, gaps[1:]):
        if not {"<": a < b, "=": a == b, ">": a > b, ".": True}[relation]:
            return False, said
    return True, said


def cases_part(binaries, path, folder):
    cases = load_cases(path)
    kinds = list(dict.fromkeys(kind for kind, _, _ in cases))
    results = {}
    for murmo in binaries:
        results[murmo.label] = []
        for kind, text, accepted in cases:
            if kind == "pacing":
                ok, said = check_pacing(murmo, text, accepted[0], folder)
            else:
                out = murmo.run(READING_OPTIONS + ["--reading", "-"], text.encode("cp932"),
                                folder).decode("cp932", "replace")
                said = unicodedata.normalize("NFKC", out)
                ok = heard(out) in {heard(a) for a in accepted}
            results[murmo.label].append((ok, said))
    print("## Hand-checked sentences\n")
    print(f"{path}: {len(cases)} sentences, read with `--auto-kanji --pronounce --reading` "
          "(pacing: `--steps`, the pauses between the morae).\n")
    labels = [m.label for m in binaries]
    print("| kind | sentences | " + " | ".join(labels) + " |")
    print("|---|---|" + "---|" * len(labels))
    groups = [(k, [k]) for k in kinds] + [("all but pacing", [k for k in kinds if k != "pacing"])]
    for name, members in groups:
        chosen = [i for i, case in enumerate(cases) if case[0] in members]
        cells = []
        for label in labels:
            ok = sum(results[label][i][0] for i in chosen)
            cells.append(f"{100.0 * ok / max(len(chosen), 1):.1f} % ({ok})")
        print(f"| {name} | {len(chosen)} | " + " | ".join(cells) + " |")
    for label in labels:
        failed = [(case, said) for case, (ok, said) in zip(cases, results[label]) if not ok]
        print(f"\n### Not accepted: {label} ({len(failed)})\n")
        print("| kind | text | murmo | accepted |")
        print("|---|---|---|---|")
        for (kind, text, accepted), said in failed:
            text = text.replace("\r\n", "\\n").replace("|", "\\|")
            print(f"| {kind} | {text} | {said} | {' / '.join(accepted)} |")
    print()


def self_check():
    """The comparison's own rules, on cases where a slip would pass or fail a reading."""
    for reading, want in (("ｻｰﾊﾞｰ", "サアバア"), ("サーバー", "サアバア"), ("とーきょー", "トオキョオ"),
                          ("トウキョウ", "トオキョオ"), ("センセイ", "センセエ"), ("ﾐｽﾞｦﾉﾑ-", "ミズオノム"),
                          ("ﾂﾂﾞｸ", "ツズク"), ("ｶﾞｯｺｳ､ﾊﾞｽ", "ガッコオバス"), ("ハイ", "ハイ"),
                          ("コンニチハ", "コンニチハ"), ("ビー", "ビイ"), ("ﾃﾞｨｰ", "ディイ")):
        assert heard(reading) == want, (reading, heard(reading), want)
    assert pauses(["-", "IDW_A", "IDW_S", "-", "IDW_I", "IDW_S", "IDW_U", "-"]) == [2, 1]
    names = {"U": [("IDW_YU", "IDW_U")], "S": [("IDW_E", "IDW_SU")], "B": [("IDW_BI", "IDW_I")]}
    usb = ["IDW_YU", "IDW_U", "IDW_E", "IDW_SU", "IDW_BI", "IDW_I"]
    assert spelt_morae(usb + ["IDW_SA", "IDW_NN"], "USB", names) == 6
    assert spelt_morae(usb[:4], "USB", names) == 0
    assert [c for c in load_cases(CASES) if c[0] != "pacing" and not all(c[2])] == []
    print("self-check passed")


def main():
    args = sys.argv[1:]
    chosen, dictionary, paths = ["clean", "messages", "cases"], None, []
    while args:
        arg = args.pop(0)
        if arg == "--only" and args:
            chosen = args.pop(0).split(",")
        elif arg == "--self-check":
            return self_check()
        elif arg == "--mecab-dictionary" and args:
            dictionary = os.path.realpath(args.pop(0))
        elif arg.startswith("-"):
            sys.exit(__doc__)
        else:
            paths.append(arg)
    if not paths or not set(chosen) <= {"clean", "messages", "cases"}:
        sys.exit(__doc__)
    binaries = []
    for i, arg in enumerate(paths):
        label, _, path = arg.rpartition("=")
        binaries.append(Murmo(label or ("after", "before")[min(i, 1)], path, dictionary))
    print(f"MeCab dictionary of the references: {dictionary or system_mecab_dictionary()}"
          + ("" if dictionary else " (the system's)") + ".\n")
    for m in binaries:
        which = "the one above" if m.prefix else "the system's"
        print(f"- {m.label}: {m.path}, reading with {which} MeCab dictionary")
    print()
    with tempfile.TemporaryDirectory() as folder:
        if "clean" in chosen:
            clean_part(binaries, dictionary, folder)
        if "messages" in chosen:
            messages_part(binaries, dictionary, folder)
        if "cases" in chosen:
            cases_part(binaries, CASES, folder)


if __name__ == "__main__":
    main()
