#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the files stand where the freedesktop
# standards look for them: the program in bin/, the desktop entry in share/applications (accepted
# by desktop-file-validate), the MIME type in share/mime/packages (well-formed, accepted by
# update-mime-database, mapping *.fdb to our own type) and the icon in the hicolor theme.
# Usage: check_install.sh <cmake> <build folder> <application id> <MIME type>
set -uo pipefail
cmake="$1" build="$2" id="$3" mime="$4"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/quill-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
errors=0
fail() { echo "FAIL: $*"; errors=$((errors + 1)); }
ok() { echo "ok: $*"; }

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
    { cat "$prefix/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

[ -x "$prefix/bin/$id" ] && ok "bin/$id" || fail "bin/$id is missing or not executable"

desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
    ok "share/applications/$id.desktop"
    if command -v desktop-file-validate >/dev/null; then
        report="$(desktop-file-validate "$desktop" 2>&1)"
        if [ -n "$report" ] && grep -qv '^.*: hint:' <<<"$report"; then
            fail "desktop-file-validate: $report"
        else
            ok "desktop-file-validate accepts the entry${report:+ ($report)}"
        fi
    else
        fail "desktop-file-validate is not installed (scripts/deps.sh installs it)"
    fi
    grep -qx "Exec=$id %f" "$desktop" || fail "the entry does not run '$id %f'"
    grep -qx "Icon=$id" "$desktop" || fail "the entry does not name the icon $id"
    grep -qx "MimeType=$mime;" "$desktop" || fail "the entry does not open $mime"
else
    fail "share/applications/$id.desktop is missing"
fi

xml="$prefix/share/mime/packages/$id.xml"
if [ -f "$xml" ]; then
    ok "share/mime/packages/$id.xml"
    if command -v xmllint >/dev/null; then
        xmllint --noout "$xml" && ok "xmllint: well-formed" || fail "xmllint rejects $xml"
    fi
    grep -q "type=\"$mime\"" "$xml" || fail "the MIME file does not define $mime"
    grep -q 'pattern="\*\.fdb"' "$xml" || fail "the MIME file does not claim *.fdb"
    if grep -Eq 'sub-class-of|alias' "$xml"; then
        fail "the MIME file must not tie form files to another (generic) type"
    fi
    if command -v update-mime-database >/dev/null; then
        if update-mime-database "$prefix/share/mime" >"$prefix/mime.log" 2>&1; then
            ok "update-mime-database accepts it"
            grep -q "^$mime:\*\.fdb$" "$prefix/share/mime/globs" &&
                ok "*.fdb maps to $mime" || fail "the MIME database does not map *.fdb to $mime"
        else
            fail "update-mime-database: $(cat "$prefix/mime.log")"
        fi
    else
        fail "update-mime-database is not installed (scripts/deps.sh installs it)"
    fi
else
    fail "share/mime/packages/$id.xml is missing"
fi

icons="$prefix/share/icons/hicolor"
for size in 16 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$id.png"
    if [ -f "$png" ]; then
        # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
        read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
            awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
        [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
            fail "$png is not a PNG"
        [ "$width" = "$size" ] && [ "$height" = "$size" ] &&
            ok "hicolor/${size}x${size}/apps/$id.png" || fail "$png is ${width}x${height}, not ${size}x${size}"
    else
        fail "hicolor/${size}x${size}/apps/$id.png is missing"
    fi
done
svg="$icons/scalable/apps/$id.svg"
if [ -f "$svg" ]; then
    if command -v xmllint >/dev/null && ! xmllint --noout "$svg"; then
        fail "$svg is not well-formed"
    else
        ok "hicolor/scalable/apps/$id.svg"
    fi
else
    fail "hicolor/scalable/apps/$id.svg is missing"
fi

if [ "$errors" -gt 0 ]; then
    echo "$errors problem(s) in the installed layout"
    exit 1
fi
echo "PASS: the installed layout is complete"
