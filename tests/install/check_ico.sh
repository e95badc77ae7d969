#!/usr/bin/env bash
# Checks the .ico that the Windows resource file compiles in: an icon directory (type 1) whose entries
# include a 16 x 16 and a 32 x 32 image, each lying wholly inside the file.
# Usage: check_ico.sh <file.ico>
set -uo pipefail
ico="$1"
[ -f "$ico" ] || { echo "FAIL: $ico is missing"; exit 1; }
size="$(stat -c %s "$ico")"
word() { od -An -tu2 --endian=little -j "$1" -N2 "$ico" | tr -d ' '; }
dword() { od -An -tu4 --endian=little -j "$1" -N4 "$ico" | tr -d ' '; }
byte() { od -An -tu1 -j "$1" -N1 "$ico" | tr -d ' '; }

[ "$(word 0)" = 0 ] && [ "$(word 2)" = 1 ] || { echo "FAIL: $ico is not an icon file"; exit 1; }
count="$(word 4)"
found=""
for ((i = 0; i < count; ++i)); do
    entry=$((6 + 16 * i))
    width="$(byte "$entry")" height="$(byte $((entry + 1)))"
    bytes="$(dword $((entry + 8)))" offset="$(dword $((entry + 12)))"
    if [ $((offset + bytes)) -gt "$size" ]; then
        echo "FAIL: image $i (${width}x${height}) runs past the end of $ico"
        exit 1
    fi
    # Each image is a bitmap whose header names the same width and twice the height (image and mask).
    if [ "$(dword "$offset")" = 40 ]; then
        [ "$(dword $((offset + 4)))" = "$width" ] && [ "$(dword $((offset + 8)))" = $((height * 2)) ] ||
            { echo "FAIL: image $i's bitmap header does not match its ${width}x${height} entry"; exit 1; }
    fi
    echo "ok: image $i is ${width}x${height}"
    [ "$width" = "$height" ] && found="$found $width "
done
for want in 16 32; do
    [[ "$found" == *" $want "* ]] || { echo "FAIL: $ico has no ${want}x${want} image"; exit 1; }
done
echo "PASS: $ico holds the 16 and 32 pixel images"
