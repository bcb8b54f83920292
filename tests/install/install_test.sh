#!/usr/bin/env bash
# The installed program: `cmake --install` into a DESTDIR with the prefix /usr, as the
# package has it; nothing outside the prefix; the desktop entry and the AppStream metainfo
# validate; the icons, man pages and examples are there; the installed vorn6 prints its
# version with no display; with only $XDG_CONFIG_HOME/vorn6/Vorn6.ini (the installed
# example, its CommDevice a simulator link beside it) it starts online offscreen and reads
# the whole table; with no configuration it names every place it looked in and the
# installed example, which exists.
# Usage: install_test.sh BUILD_DIR. Exits 77 (skipped) without the validators.
set -euo pipefail
build=$(realpath "$1")
id=org.vornsix.Configurator

source "$(dirname "$0")/../support/shell_support.sh"
need_tools desktop-file-validate appstreamcli identify xmllint systemd-analyze

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.out "$work"/sim.log; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.out" 2>&1 || fail "cmake --install failed"
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

share="$root/usr/share"
desktop-file-validate "$share/applications/$id.desktop" >"$work/desktop.out" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.out")"
[ ! -s "$work/desktop.out" ] || fail "desktop-file-validate warns: $(cat "$work/desktop.out")"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$work/appstream.out" 2>&1 ||
    fail "appstreamcli validate failed"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch the desktop entry"
grep -qxF "Icon=$id" "$share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -qxF "Exec=vorn6" "$share/applications/$id.desktop" || fail "the desktop entry does not start vorn6"

[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 48 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(identify -format '%w %h' "$png" 2>/dev/null)" = "$size $size" ] || fail "no ${size}x${size} icon"
done

man="$share/man/man1"
for page in vorn6 vorn6-sim; do
    gzip -t "$man/$page.1.gz" || fail "no man page $page(1)"
done
files_section=$(zcat "$man/vorn6.1.gz" | sed -n '/^\.SH FILES/,/^\.SH /p')
for place in '\-\-config' 'Vorn6.ini' 'XDG_CONFIG_HOME/vorn6/Vorn6.ini' '~/.config' \
    'XDG_CONFIG_DIRS/vorn6/Vorn6.ini' '/etc/xdg/vorn6/Vorn6.ini' '/usr/share/doc/vorn6/examples/Vorn6.ini'; do
    grep -qF -- "$place" <<<"$files_section" || fail "the FILES section of vorn6(1) lacks $place"
done

examples="$share/doc/vorn6/examples"
for file in Vorn6.ini demo.vn6 60-vorn6-tally-line.rules vorn6-backup.service vorn6-backup.timer; do
    [ -s "$examples/$file" ] || fail "no example $file"
done
rule=$(grep -v '^#' "$examples/60-vorn6-tally-line.rules" | tr -d '\\\n')
for part in 'ATTRS{serial}==' 'SYMLINK+=' 'TAG+="uaccess"' 'ENV{ID_MM_DEVICE_IGNORE}="1"'; do
    grep -qF "$part" <<<"$rule" || fail "the udev example lacks $part"
done

# The router server's unit: the hardening it promises, and systemd's own check of it (run
# on a copy that names the program where it was installed here).
unit="$root/usr/lib/systemd/system/vorn6-serve.service"
[ -s "$unit" ] || fail "no vorn6-serve.service"
grep -qxF 'ExecStart=/usr/bin/vorn6 serve --config /etc/xdg/vorn6/Vorn6.ini $VORN6_SERVE_OPTIONS' "$unit" ||
    fail "the server's unit runs something else"
for setting in DynamicUser=yes SupplementaryGroups=dialout ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
    NoNewPrivileges=yes Restart=on-failure; do
    grep -qxF "$setting" "$unit" || fail "the server's unit lacks $setting"
done
sed "s|/usr/bin/vorn6|$root/usr/bin/vorn6|" "$unit" >"$work/vorn6-serve.service"
systemd-analyze verify --man=no "$work/vorn6-serve.service" >"$work/unit.out" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$work/unit.out")"
[ ! -s "$work/unit.out" ] || fail "systemd-analyze verify warns: $(cat "$work/unit.out")"
avahi="$share/doc/vorn6/examples/avahi/vorn6-videohub.service"
xmllint --noout "$avahi" || fail "the Avahi example is no XML"
for part in '<type>_blackmagic._tcp</type>' '<port>9990</port>' '<txt-record>class=Videohub</txt-record>'; do
    grep -qF "$part" "$avahi" || fail "the Avahi example lacks $part"
done

bin="$root/usr/bin"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/vorn6" --version) ||
    fail "vorn6 --version failed"
[ "$version" = "vorn6 7.4.2" ] || fail "vorn6 --version printed '$version'"

# A user's configuration only: the installed example, and the simulator's link beside it.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/system"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/vorn6"
cp "$examples/Vorn6.ini" "$XDG_CONFIG_HOME/vorn6/"
grep -qx 'CommDevice=vorn6-link' "$XDG_CONFIG_HOME/vorn6/Vorn6.ini" || fail "the example names another device"
entries=$(grep -c '^\[' "$examples/demo.vn6")
"$bin/vorn6-sim" --table "$examples/demo.vn6" --link "$XDG_CONFIG_HOME/vorn6/vorn6-link" \
    --log "$work/sim.log" >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for 10 test -e "$XDG_CONFIG_HOME/vorn6/vorn6-link" || fail "the simulator made no device"
cd "$work"
"$bin/vorn6" >"$work/vorn6.out" 2>&1 &
app=$!
pids+=("$app")
read_to_end() { cut -f2 "$work/sim.log" | grep -qxF "RawMap $((entries + 1))\\r\\n"; }
wait_for 30 read_to_end || fail "the installed vorn6 did not read the table"
[ "$(cut -f2 "$work/sim.log" | grep '^RawMap')" = "$(seq -f 'RawMap %g\r\n' 1 $((entries + 1)))" ] ||
    fail "the table was not read entry after entry"
kill -0 "$app" || fail "vorn6 ended"
kill "$app"
wait "$app" 2>/dev/null || true

# The nightly backup's command line, with the installed program, no display and nothing in
# the environment but the user's places: the file an online Save writes, which compares equal.
grep -qF "ExecStart=/bin/sh -c 'exec /usr/bin/vorn6 backup " "$examples/vorn6-backup.service" ||
    fail "the backup service runs something else"
jobs_env=(env -i HOME="$work" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$XDG_CONFIG_HOME")
# The sanitizer build's settings (suppressions of Qt's own leaks) go along.
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then
        jobs_env+=("$name=${!name}")
    fi
done
"${jobs_env[@]}" "$bin/vorn6" backup "$work/nightly.vn6" || fail "vorn6 backup failed"
cmp -s "$work/nightly.vn6" "$examples/demo.vn6" || fail "the backup differs from the device's table"
"${jobs_env[@]}" "$bin/vorn6" compare "$examples/demo.vn6" >"$work/compare.out" ||
    fail "vorn6 compare found differences: $(cat "$work/compare.out")"

# No configuration anywhere: the places in their order, and the installed example.
export XDG_CONFIG_HOME="$work/empty"
"$bin/vorn6" >"$work/missing.out" 2>&1 &
missing=$!
pids+=("$missing")
wait_for 10 grep -q '^vorn6: Looked in: ' "$work/missing.out" || fail "no configuration, and no word of it"
kill "$missing"
wait "$missing" 2>/dev/null || true
expected="vorn6: Looked in: $bin/Vorn6.ini (not found), $work/empty/vorn6/Vorn6.ini (not found),"
expected+=" $work/system/vorn6/Vorn6.ini (not found)."
expected+=" Example: $examples/Vorn6.ini"
grep -qxF "$expected" "$work/missing.out" || fail "the places looked in are not listed as expected"
echo "install: files, validators, --version, start-up from the XDG configuration, the backup job and the missing file passed"
