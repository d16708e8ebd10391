#!/usr/bin/env bash
# The Debian package built by CPack: its control fields declare the run-time
# dependencies, and the program unpacked from it into a scratch root runs its terminal
# modes (--version, --reading) with what the package holds.
set -euo pipefail
build=$(realpath "$1")
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (tools/test.sh installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/murmo_*.deb)
[[ -f ${debs[0]} ]] || fail "no murmo_*.deb"
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Package) == murmo ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == 1.0.0.1 ]] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6printsupport6 libsdl2-2.0-0 qt6-qpa-plugins fonts-ipafont-gothic; do
    [[ $depends == *"$need"* ]] || fail "Depends lacks $need: $depends"
done
# Listed into a file: grep -q ending early would break dpkg-deb's pipe under pipefail.
dpkg-deb -c "$deb" >"$work/contents"
grep -q './usr/share/applications/org.murmo.Murmo.desktop' "$work/contents" || fail "no desktop entry"

root=$work/root
dpkg -x "$deb" "$root"
murmo=$root/usr/bin/murmo
[[ -x $murmo ]] || fail "usr/bin/murmo missing"
"$murmo" --version | grep -q '^murmo (ミュルモ) 1.0.0.1$' || fail "--version"
# 「こんにちは」 in code page 932; its reading in half-width katakana.
cd "$work"
printf '\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd' > text.txt
"$murmo" --reading text.txt > reading.txt
[[ $(od -An -tx1 reading.txt | tr -d ' \n') == "baddc6c1ca" ]] ||
    fail "--reading gave $(od -An -tx1 reading.txt)"
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
