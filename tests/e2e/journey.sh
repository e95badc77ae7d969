#!/usr/bin/env bash
# The real-window journey: runs the built program in its own X server (Xvfb, with openbox so that the
# keyboard focus comes back to the main window after each dialog) and drives it as a person would, with
# real key presses through xdotool. Every step waits, within a bounded time, for the window it expects.
#
# Usage: journey.sh <path to quillform> <output folder>
# The output folder receives a screenshot of the screen at every step and the program's output; it is
# removed when the journey passes (unless QUILL_E2E_KEEP=1) and kept, its path printed, when it fails.
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here).
set -uo pipefail

program="${1:?usage: journey.sh <quillform> <output folder>}"
out="${2:?usage: journey.sh <quillform> <output folder>}"
timeout="${QUILL_E2E_TIMEOUT:-30}"     # seconds any one step may take

readonly main_title="Quillmarsh Information Technology Form"
readonly untitled="$main_title - Untitled"

log() { echo "[journey] $*"; }

# --- Set-up -------------------------------------------------------------------------------------------
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: no X server can be started here (Xvfb is not installed; scripts/deps.sh installs it)"
    exit 77
fi
for tool in xdotool openbox xprop import pdftotext cmp od; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

rm -rf "$out"
mkdir -p "$out/screens"
work="$(mktemp -d "${TMPDIR:-/tmp}/quill-journey.XXXXXX")"
mkdir -p "$work/home" "$work/runtime" "$work/forms"
chmod 700 "$work/runtime"
form="$work/forms/journey.fdb"

xvfb_pid="" wm_pid="" app_pid="" failed=1 step=0
pgdir="" pg_stop=()

# A private PostgreSQL server for the shared-table steps: a new cluster in a temporary folder, reached
# through its Unix socket only. Run as root (as CI runs), it runs as the "postgres" user, since the server
# refuses root. False when no server can start here.
start_postgres() {
    local initdb bin
    initdb="$(ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$initdb" ] || return 1
    bin="$(dirname "$initdb")"
    pgdir="$(mktemp -d "${TMPDIR:-/tmp}/quill-journey-pg.XXXXXX")"
    chmod 755 "$pgdir"
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$pgdir"
        as=(runuser -u postgres --)
    fi
    "${as[@]}" "$bin/initdb" -D "$pgdir/data" -U quill --auth=trust >"$out/postgres-init.log" 2>&1 || return 1
    "${as[@]}" "$bin/pg_ctl" -D "$pgdir/data" -o "-k $pgdir -c listen_addresses=''" -l "$pgdir/log" -w start \
        >/dev/null 2>&1 || return 1
    pg_stop=("${as[@]}" "$bin/pg_ctl" -D "$pgdir/data" -m immediate stop)
}

cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    [ ${#pg_stop[@]} -gt 0 ] && "${pg_stop[@]}" >/dev/null 2>&1
    [ -n "$pgdir" ] && rm -rf "$pgdir"
    rm -rf "$work"
    if [ "$failed" -eq 0 ] && [ "${QUILL_E2E_KEEP:-0}" != 1 ]; then
        rm -rf "$out"
    else
        echo "Screenshots of every step and the program's output are kept in: $out"
    fi
}
trap cleanup EXIT

shot() {
    step=$((step + 1))
    import -window root "$out/screens/$(printf '%02d' "$step")-$1.png" 2>/dev/null || true
}

fail() {
    echo "FAIL: $*"
    local active
    active="$(xdotool getactivewindow getwindowname 2>/dev/null || echo '(none)')"
    echo "      the active window is: $active"
    shot failure
    if [ -s "$out/program.log" ]; then
        echo "      the program's output:"
        sed 's/^/      | /' "$out/program.log" | tail -n 20
    fi
    exit 1
}

# Polls "$@" every 0.1 s until it succeeds or the step's time is up.
wait_until() {
    local what="$1"
    shift
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "waited ${timeout}s for $what"
        sleep 0.1
    done
}

# The active window (the one that has the keyboard) has a title matching the extended regex $1;
# its id is left in $active_id.
active_id=""
active_is() {
    local id name
    id="$(xdotool getactivewindow 2>/dev/null)" || return 1
    name="$(xdotool getwindowname "$id" 2>/dev/null)" || return 1
    [[ "$name" =~ $1 ]] || return 1
    active_id="$id"
}

# Waits until the window titled $2 (an extended regex) is the active window.
wait_active() {
    wait_until "the $1 window to be active" active_is "$2"
}

no_window() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# Waits until no visible window has a title matching $2.
wait_gone() {
    wait_until "the $1 window to close" no_window "$2"
}

visible_windows() {
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l
}

more_windows_than() {
    [ "$(visible_windows)" -gt "$1" ]
}

# Opens a menu with its access key and waits for the drop-down to show before choosing an item.
menu() {
    local before
    before="$(visible_windows)"
    xdotool key --clearmodifiers "alt+$1"
    wait_until "the menu alt+$1 to drop down" more_windows_than "$before"
    xdotool key --clearmodifiers "$2"
}

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 25 -- "$1"; }

regex_quote() { printf '%s' "$1" | sed 's/[][\.|$(){}?+*^]/\\&/g'; }

# The expected form file: one 3846-byte record per row, the code padded with spaces to 20 bytes, each
# detail to 255, then a carriage return. Arguments: rows, each as 16 fields separated by '|'.
expected_file() {
    local row field i
    for row in "$@"; do
        IFS='|' read -r -a fields <<<"$row"
        printf '%-20s' "${fields[0]:-}"
        for i in $(seq 1 15); do
            field="${fields[$i]:-}"
            printf '%-255s' "$field"
        done
        printf '\r'
    done
}

file_size_is() { [ -f "$1" ] && [ "$(stat -c %s "$1")" -eq "$2" ]; }

check_form_file() {
    local what="$1"
    shift
    local expected="$work/expected.fdb"
    expected_file "$@" >"$expected"
    local size records
    size="$(stat -c %s "$form")"
    records=$(($# ))
    [ "$size" -eq $((records * 3846)) ] ||
        fail "$what: $form has $size bytes, not $records records of 3846"
    for ((r = 0; r < records; ++r)); do
        local last
        last="$(od -An -tu1 -j $((r * 3846 + 3845)) -N1 "$form" | tr -d ' ')"
        [ "$last" = 13 ] || fail "$what: record $((r + 1)) ends in byte $last, not 13"
    done
    if ! cmp "$expected" "$form" >"$work/cmp.txt" 2>&1; then
        fail "$what: the bytes differ from the expected records: $(cat "$work/cmp.txt")"
    fi
    log "$what: $records records of 3846 bytes, fields and padding as expected"
}

pdf_ready() { [ -s "$1" ] && pdftotext "$1" "$work/print.txt" 2>/dev/null; }

# --- X server and window manager ----------------------------------------------------------------------
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + timeout))
until [ -s "$work/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
        echo "SKIP: no X server can be started here (Xvfb: $(tail -n 1 "$out/xvfb.log"))"
        xvfb_pid=""
        failed=0
        exit 77
    fi
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
log "X server on $DISPLAY"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME SESSION_MANAGER QT_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 NO_AT_BRIDGE=1

openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "the window manager to start" wm_running

# --- The journey ---------------------------------------------------------------------------------------
log "1. start the program"
"$program" >"$out/program.log" 2>&1 &
app_pid=$!
wait_active "main" "^$(regex_quote "$untitled")\$"
shot start
log "   title: $untitled"

log "2. Ctrl+N: add a row in the Details dialog"
keys ctrl+n
wait_active "Details" "^$(regex_quote "$main_title")\$"
shot details-open
type_text "BRAMBLE"
keys Tab
type_text "Alice Bramble"
keys Tab
type_text "12 Mill Lane"
shot details-typed
keys Return
wait_gone "Details" "^$(regex_quote "$main_title")\$"
wait_active "main" "^$(regex_quote "$untitled")\$"
shot row-added

log "3. Table, Labels: name two headings"
menu t l
wait_active "Labels" '^Labels$'
type_text "Name"
keys Tab
type_text "Address"
shot labels-typed
keys Return
wait_gone "Labels" '^Labels$'
wait_active "main" "^$(regex_quote "$untitled")\$"
shot labels-done

log "4. Ctrl+S: save through the real Save dialog"
keys ctrl+s
wait_active "Save" '^Save As$'
shot save-dialog
keys ctrl+a    # the name box may hold a proposed name: replace it
type_text "$form"
keys Return
wait_active "main titled with the file" "^$(regex_quote "$main_title - $form")\$"
wait_until "the form file to be written" file_size_is "$form" $((2 * 3846))
shot saved
log "   title: $main_title - $form"

log "5. check the saved file's bytes"
check_form_file "saved file" "Code|Name|Address" "BRAMBLE|Alice Bramble|12 Mill Lane"

log "6. File, New"
menu f n
wait_active "main (untitled again)" "^$(regex_quote "$untitled")\$"
shot new

log "7. Ctrl+O: open the file again"
keys ctrl+o
wait_active "Open" '^Open$'
shot open-dialog
keys ctrl+a
type_text "$form"
keys Return
wait_active "main titled with the file" "^$(regex_quote "$main_title - $form")\$"
shot opened

log "8. Ctrl+C: search the code in lower case; the Details dialog shows the row"
keys ctrl+c
wait_active "Search" '^Quillmarsh Information Technology Search$'
type_text "bramble"
shot search-typed
keys Return
wait_active "Details (the row found)" "^$(regex_quote "$main_title")\$"
shot details-found
# Add on the row shown asks to overwrite the row with that code; Yes writes the dialog's texts back.
# The file saved at the end then proves the dialog showed the whole row.
keys Return
wait_active "Over Write? question" '^Over Write\?$'
shot overwrite-question
keys Return
wait_gone "Details" "^$(regex_quote "$main_title")\$"
wait_active "main" "^$(regex_quote "$main_title - $form")\$"
shot overwritten

log "9. File, Print the selected row to a PDF through the real printer dialog"
# Home makes the row's code the current cell: printing needs a filled cell of a data row.
keys Home
keys ctrl+p
wait_active "Print" '^Quillmarsh People - Print$'
shot print-choice
keys Return
wait_active "printer" '^Print$'
shot printer-dialog
keys Return
wait_until "the PDF $HOME/print.pdf" pdf_ready "$HOME/print.pdf"
wait_active "main" "^$(regex_quote "$main_title - $form")\$"
shot printed
for text in Code BRAMBLE Name "Alice Bramble" Address "12 Mill Lane"; do
    grep -qF "$text" "$work/print.txt" || fail "the printed PDF lacks \"$text\": $(tr '\n' ' ' <"$work/print.txt")"
done
[ "$(grep -cF BRAMBLE "$work/print.txt")" -eq 1 ] || fail "the PDF should hold the one selected row"
log "   the PDF holds the selected row with its headings"

log "10. add a second row, then close the window and save at the question"
keys ctrl+n
wait_active "Details" "^$(regex_quote "$main_title")\$"
type_text "SECOND"
keys Tab
type_text "Bob Second"
keys Return
wait_gone "Details" "^$(regex_quote "$main_title")\$"
wait_active "main" "^$(regex_quote "$main_title - $form")\$"
shot second-row
keys alt+F4
wait_active "Save File? question" '^Save File\?$'
shot save-question
keys Return
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until "the program to end" app_ended
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
check_form_file "file saved on closing" "Code|Name|Address" "BRAMBLE|Alice Bramble|12 Mill Lane" \
    "SECOND|Bob Second"

log "11. the saved file becomes a shared table (File, Save As Shared Table...), and a row goes to the server"
if ! start_postgres; then
    [ -n "${CI:-}" ] && fail "no PostgreSQL server could start for the shared-table steps"
    log "   passed over: no PostgreSQL server can start here"
else
    location="postgresql://quill@/postgres?table=journey&host=$pgdir"
    "$program" "$form" >>"$out/program.log" 2>&1 &
    app_pid=$!
    wait_active "main titled with the file" "^$(regex_quote "$main_title - $form")\$"
    menu f t
    wait_active "Save As Shared Table" '^Save As Shared Table$'
    type_text "$pgdir"
    keys Tab Tab
    type_text "postgres"
    keys Tab
    type_text "quill"
    keys Tab
    type_text "journey"
    shot shared-dialog
    keys Return
    wait_active "main titled with the location" "^$(regex_quote "$main_title - $location")\$"
    shot shared
    keys ctrl+n
    wait_active "Details" "^$(regex_quote "$main_title")\$"
    type_text "SHARED"
    keys Tab
    type_text "Cy Shared"
    keys Return
    wait_gone "Details" "^$(regex_quote "$main_title")\$"
    shot shared-row
    # Nothing to save: the server has every change, so closing asks nothing.
    keys alt+F4
    wait_until "the program to end" app_ended
    wait "$app_pid"
    app_pid=""
    "$program" --export-csv "$location" "$work/shared.csv" >>"$out/program.log" 2>&1 ||
        fail "the shared table could not be exported"
    for row in "BRAMBLE,Alice Bramble,12 Mill Lane" "SECOND,Bob Second" "SHARED,Cy Shared"; do
        grep -qF "$row" "$work/shared.csv" || fail "the shared table lacks \"$row\": $(tr '\n' ' ' <"$work/shared.csv")"
    done
    log "   the server holds the file's two rows and the one added in the window"
fi

failed=0
log "PASS: the whole journey"
