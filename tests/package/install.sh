#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program, its desktop entry, the hicolor
# icons and the AppStream metainfo land where a desktop looks for them, and the entry and
# metainfo pass the freedesktop validators.
set -euo pipefail
build=$(realpath "$1")
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (tools/test.sh installs it)"
        exit 77
    fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/opt/murmo" >/dev/null
root=$prefix/opt/murmo
fail() {
    echo "FAIL: $*"
    exit 1
}
expected=(
    bin/murmo
    share/applications/org.murmo.Murmo.desktop
    share/metainfo/org.murmo.Murmo.metainfo.xml
    share/icons/hicolor/scalable/apps/murmo.svg
)
for size in 16 32 48 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/murmo.png"); done
for file in "${expected[@]}"; do
    [[ -s $root/$file ]] || fail "$file was not installed"
done
# Each bitmap has the size of its folder.
for size in 16 32 48 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/murmo.png
    dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
    [[ $dims == "${size}x${size}" ]] || fail "$png is $dims"
done
[[ -x $root/bin/murmo ]] || fail "murmo is not executable"
"$root/bin/murmo" --version | grep -q '^murmo (ミュルモ) 1.0.0.1$' || fail "the installed murmo gives no version"

desktop=$root/share/applications/org.murmo.Murmo.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Name=MURMO' "$desktop" || fail "no English name"
grep -qx 'Name\[ja\]=ミュルモ' "$desktop" || fail "no Japanese name"
grep -qx 'Categories=Utility;TextEditor;' "$desktop" || fail "categories"
grep -qx 'MimeType=text/plain;' "$desktop" || fail "mime type"
grep -qx 'Icon=murmo' "$desktop" || fail "icon name"
appstreamcli validate --no-net "$root/share/metainfo/org.murmo.Murmo.metainfo.xml" ||
    fail "appstreamcli validate"
echo "ok: installed and valid"
