#!/usr/bin/env python3
"""How murmo reads real Japanese prose, measured against two independent readers.

    tools/reading_agreement.py MURMO [MURMO_BEFORE] > report.md

The text, about 82,000 kana and kanji, is built from Debian packages at run time
(debian-policy-ja, aptitude-doc-ja, then manpages-ja; kakasi and mecab with mecab-ipadic-utf8 are the references) and never
written into the source tree. For every reading mode of murmo (plain, --auto-kanji,
--pronounce, both) it gives:
  - the share of kana and kanji (small っ aside) that no voiced step speaks;
  - mora agreement with kakasi and with MeCab alone: 1 - edit distance / reference
    morae, line by line, on the text without ASCII and full-width letters and digits
    (the references do not read them).
Both sides are turned into murmo's own morae: a reference's katakana reading is spoken
by murmo --pronounce (so its long-vowel mark is the vowel before it), and ワ/ハ, エ/ヘ
count as one mora, since the references give the reading of the particles は and へ.
"""
import glob
import gzip
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

TARGET_LETTERS = 82000
CHUNK_BYTES = 1800
MODES = [("plain", []), ("--auto-kanji", ["--auto-kanji"]), ("--pronounce", ["--pronounce"]),
         ("both", ["--auto-kanji", "--pronounce"])]
JAPANESE = re.compile(r"[\u3041-\u3096\u30a1-\u30fa\u4e00-\u9fff\u3005\u3006\u3007\u30f6]")
ALNUM = re.compile(r"[A-Za-z0-9\uff10-\uff19\uff21-\uff3a\uff41-\uff5a]+")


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


def trace(murmo, options, text_bytes, folder):
    path = os.path.join(folder, "chunk.txt")
    with open(path, "wb") as f:
        f.write(text_bytes)
    out = subprocess.run([murmo] + options + ["--trace", path], capture_output=True,
                         cwd=folder, check=True).stdout.decode("ascii")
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


def morae_by_line(steps, ranges):
    morae = [[] for _ in ranges]
    for name, start, end in steps:
        if name in ("-", "IDW_S"):
            continue
        for i, (a, b) in enumerate(ranges):
            if a <= start < b or (start < a < end):
                morae[i].append({"IDW_WA": "IDW_HA", "IDW_E": "IDW_HE"}.get(name, name))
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


def references(lines):
    text = "\n".join(lines) + "\n"
    kakasi = subprocess.run(["kakasi", "-iutf8", "-outf8", "-JK", "-HK"], input=text.encode(),
                            capture_output=True, check=True).stdout.decode("utf-8", "ignore")
    mecab = subprocess.run(["mecab", "-Oyomi"], input=text.encode(), capture_output=True,
                           check=True).stdout.decode("utf-8", "ignore")
    result = {}
    for name, out in (("kakasi", kakasi), ("mecab", mecab)):
        rows = out.splitlines()[:len(lines)]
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


def silent_letters(steps, text):
    """Kana and kanji (small っ aside) that no voiced step covers: (silent, all)."""
    voiced = bytearray(len(text.encode("cp932")) + 1)
    for name, start, end in steps:
        if name not in ("-", "IDW_S"):
            for i in range(start, end):
                voiced[i] = 1
    silent = total = at = 0
    for c in text:
        n = len(c.encode("cp932"))
        if JAPANESE.match(c) and c not in "っッ":
            total += 1
            silent += not any(voiced[at:at + n])
        at += n
    return silent, total


def reference_morae(murmo, lines, refs, folder):
    """The morae of each reference, line by line, as murmo --pronounce speaks them."""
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


def main():
    murmo = [os.path.abspath(p) for p in sys.argv[1:]]
    lines = corpus()
    refs = references(lines)
    letters = sum(len(JAPANESE.findall(line)) for line in lines)
    with tempfile.TemporaryDirectory() as folder:
        ref_morae = reference_morae(murmo[0], lines, refs, folder)
        print(f"Text: {len(lines)} lines, {letters} kana and kanji. kakasi agrees with MeCab "
              f"on {agreement(ref_morae['kakasi'], ref_morae['mecab']):.1f} % of MeCab's "
              "morae.\n")
        print("| murmo | mode | silent kana and kanji | agreement with kakasi | with MeCab |")
        print("|---|---|---|---|---|")
        for label, binary in zip(["after", "before"], murmo):
            for mode, options in MODES:
                if label == "before" and "--pronounce" in options:
                    continue
                silent, agree = measure(binary, options, lines, ref_morae, folder)
                print(f"| {label} | {mode} | {silent:.1f} % | {agree['kakasi']:.1f} % | "
                      f"{agree['mecab']:.1f} % |", flush=True)


if __name__ == "__main__":
    main()
