#!/usr/bin/env bash
# Printing through the system's print service: `murmo /pt FILE QUEUE` on a three-page
# Japanese text. A raw queue on a small test backend keeps the job as the program sent
# it, so pdftotext can read back title, date, page numbers and body and where they lie
# (points turned into the 300 dpi device units the program draws in); a cups-pdf queue
# shows the same job going through a real printer driver. Starts cupsd when none runs and
# stops the one it started. Needs root (the backend runs as root) and the CUPS packages;
# skips otherwise.
set -euo pipefail
murmo=$(realpath "$1")
for tool in cupsd lpadmin lpstat pdftotext pdfinfo python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to add a queue and its backend"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
backend=/usr/lib/cups/backend/murmo-e2e
raw=murmo-e2e-raw-$$
pdf=murmo-e2e-pdf-$$
cupsd_pid=
cleanup() {
    local status=$?
    set +e
    lpadmin -x "$raw" 2>/dev/null
    lpadmin -x "$pdf" 2>/dev/null
    rm -f "$backend"
    if [[ -n $cupsd_pid ]]; then
        kill "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
source "$(dirname "$0")/helpers.bash"

scheduler_runs() {
    lpstat -r 2>/dev/null | grep -q 'is running'
}
if ! scheduler_runs; then
    cupsd -f &
    cupsd_pid=$!
    wait_until 20 scheduler_runs || fail "cupsd did not start"
fi

# The test backend: copies the job's file (argument 6, or standard input) into the
# folder its device URI names. Mode 0700, so that CUPS runs it as root.
cat >"$backend" <<'SH'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct murmo-e2e "Unknown" "MURMO test backend"'
    exit 0
fi
folder=${DEVICE_URI#murmo-e2e:}
if [ -n "$6" ]; then cp "$6" "$folder/job-$1.tmp"; else cat >"$folder/job-$1.tmp"; fi
mv "$folder/job-$1.tmp" "$folder/job-$1.pdf"
SH
chmod 0700 "$backend"
mkdir -p "$work/jobs"
lpadmin -p "$raw" -E -v "murmo-e2e:$work/jobs" -m raw 2>/dev/null || fail "cannot add the raw queue"
lpadmin -p "$pdf" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ||
    fail "cannot add the cups-pdf queue"

# Three pages of Japanese text (code page 932, CR LF).
lines=150
text=""
for i in $(seq 1 $lines); do text+="第${i}行　これは印刷の試験の本文です。"$'\r\n'; done
printf '%s' "$text" | iconv -f UTF-8 -t CP932 >"$work/three-pages.txt"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Title and date on, as the page layout dialog leaves them (the page number is on by default).
printf '[ミュルモWin95のセッティング]\nファイル名の印字=1\n日付の印字=1\nページ印字=1\n' \
    >"$XDG_CONFIG_HOME/murmo.ini"
cd "$work"
before=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$murmo" /pt "$work/three-pages.txt" "$raw" ||
    fail "murmo /pt: status $?"
after=$(date +%s)
wait_until 60 compgen -G "$work/jobs/job-*.pdf" >/dev/null || fail "the raw queue got no job"
job=$(ls "$work"/jobs/job-*.pdf | head -1)
pages=$(pdfinfo "$job" | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || fail "the job has $pages pages"

pdftotext -bbox "$job" "$work/job.html"
python3 - "$work/job.html" "$before" "$after" <<'PY' || fail "the pages are not as printed"
import re, sys, time, html

doc, before, after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
source = open(doc, encoding="utf-8").read()
unit = 300 / 72  # device units per point
pages = []
for page in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', source, re.S):
    words = [(float(a) * unit, float(b) * unit, float(c) * unit, float(d) * unit, html.unescape(w))
             for a, b, c, d, w in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                 page.group(3))]
    pages.append((float(page.group(1)) * unit, float(page.group(2)) * unit, words))
assert len(pages) == 3, len(pages)
dates = {time.strftime("%y/%m/%d %H:%M:", time.localtime(t)) + str(time.localtime(t).tm_sec)
         for t in range(before, after + 1)}
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)

first_date = None
for n, (width, height, words) in enumerate(pages, 1):
    def find(text):
        return [w for w in words if w[4] == text]
    title = find("three-pages.txt")
    footer = find(f"-{n}-")
    check(len(title) == 1, f"page {n}: title {title}")
    check(len(footer) == 1, f"page {n}: footer {footer}")
    if not title or not footer:
        continue
    left, top = title[0][0], title[0][1]
    # The date: two words on the title's line, 330 units from the right edge.
    line = sorted((w for w in words if abs(w[1] - top) < 5 and w is not title[0]), key=lambda w: w[0])
    check(len(line) == 2, f"page {n}: header line {line}")
    if len(line) == 2:
        date = line[0][4] + " " + line[1][4]
        check(date in dates, f"page {n}: date {date!r}, expected one of {sorted(dates)}")
        first_date = first_date or date
        check(date == first_date, f"page {n}: date {date!r} differs from page 1")
        # Printable width W from the footer at W / 2; the date begins at W - 330, or
        # further left so that it ends at W when it is wider than that.
        printable = 2 * (footer[0][0] - left)
        start, end = line[0][0] - left, line[1][2] - left
        check(end <= printable + 4, f"page {n}: date ends at {end:.1f}, past {printable:.1f}")
        check(abs(start - (printable - 330)) < 4 or abs(end - printable) < 8,
              f"page {n}: date from {start:.1f} to {end:.1f}, printable width {printable:.1f}")
    # The footer's bottom at the bottom of the printable area, as far from the paper's
    # bottom edge as the header's top is from its top edge (Qt's margins are even).
    check(abs((height - footer[0][3]) - top) < 6,
          f"page {n}: footer bottom {height - footer[0][3]:.1f} from the edge, header top {top:.1f}")
    # The body: m in from the left, its first line m below the header's top, where
    # m = h + 2 (h / 4) and h is the header font's height.
    body = sorted((w for w in words if w[4].startswith("第")), key=lambda w: w[1])
    check(body, f"page {n}: no body")
    if not body:
        continue
    h = footer[0][3] - footer[0][1]
    m = h + 2 * (h // 4)
    check(abs((body[0][0] - left) - m) < 0.35 * h, f"page {n}: body left {body[0][0] - left:.1f}, m {m:.1f}")
    check(abs((body[0][1] - top) - m) < 0.35 * h, f"page {n}: body top {body[0][1] - top:.1f}, m {m:.1f}")
    check(body[-1][3] < footer[0][1], f"page {n}: body runs into the footer")
    first = body[0][4]
    check(first.startswith("第"), f"page {n}: first body word {first!r}")
    if n == 1:
        check(first.startswith("第1行"), f"page 1 starts with {first!r}")
    if n == 3:
        check(any(w[4].startswith("第150行") for w in body), "page 3 lacks the last line")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PY
pdftotext -layout "$job" "$work/job.txt"
grep -q '第150行 *これは印刷の試験の本文です。' "$work/job.txt" || fail "the body text is not in the job"

# The same job through cups-pdf, a real driver (its PDF is re-distilled: pages only).
spool=$(getent passwd root | cut -d: -f6)/PDF
mkdir -p "$spool"
find "$spool" -name '*.pdf' -newer "$work/three-pages.txt" -delete 2>/dev/null || true
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$murmo" /pt "$work/three-pages.txt" "$pdf" ||
    fail "murmo /pt to cups-pdf: status $?"
wait_until 60 bash -c "find '$spool' /var/spool/cups-pdf -name '*.pdf' -newer '$work/three-pages.txt' 2>/dev/null | grep -q ." ||
    fail "cups-pdf wrote no PDF"
made=$(find "$spool" /var/spool/cups-pdf -name '*.pdf' -newer "$work/three-pages.txt" 2>/dev/null | head -1)
wait_until 20 bash -c "pdfinfo '$made' >/dev/null 2>&1" || fail "cups-pdf's PDF is unreadable"
[ "$(pdfinfo "$made" | awk '/^Pages:/ {print $2}')" = 3 ] || fail "cups-pdf's PDF has not 3 pages"
rm -f "$made"

# A queue that refuses jobs: the job is not printed, so murmo says so and fails, as lp does.
cupsreject "$raw" || fail "cannot make the raw queue refuse jobs"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$murmo" /pt "$work/three-pages.txt" "$raw" \
    >"$work/refused.out" 2>"$work/refused.err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "murmo /pt to a queue refusing jobs exited 0"
grep -q '印刷を開始できませんでした。' "$work/refused.err" || fail "no message: $(cat "$work/refused.err")"
grep -q "$raw" "$work/refused.err" || fail "the message does not name the queue: $(cat "$work/refused.err")"
grep -qi 'accept' "$work/refused.err" || fail "the message gives no reason: $(cat "$work/refused.err")"
echo PASS
