#!/usr/bin/env bash
# The Debian package: cpack in the build tree makes vorn6_<version>_<arch>.deb; its control
# fields are those of a Debian package (Depends from dpkg-shlibdeps, with Qt's serial port
# library), and its files are exactly those the install rules name, all below /usr.
# Usage: package_test.sh BUILD_DIR. Exits 77 (skipped) without the Debian tools.
set -euo pipefail
build=$(realpath "$1")

source "$(dirname "$0")/../support/shell_support.sh"
need_tools cpack dpkg-deb dpkg-shlibdeps

fail() {
    echo "FAIL: $*"
    [ -f "$work/cpack.out" ] && cat "$work/cpack.out"
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.out" 2>&1 || fail "cpack failed"
deb="$work/vorn6_7.4.2_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorn6 ] || fail "Package: $(field Package)"
[ "$(field Version)" = 7.4.2 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = video ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | head -n1)" = "configurator of the Vorn Six tally routing system" ] ||
    fail "Description: $(field Description | head -n1)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
depends=$(field Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libstdc++6; do
    grep -qE "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

id=org.vornsix.Configurator
# The window module's place follows the library directory the build was configured with.
libdir=$(sed -n 's|^CMAKE_INSTALL_LIBDIR:PATH=||p' "$build/CMakeCache.txt")
module="./usr/$libdir/vorn6/vorn6-window.so"
expected="./usr/bin/vorn6
./usr/bin/vorn6-sim
$module
./usr/lib/systemd/system/vorn6-serve.service
./usr/share/applications/$id.desktop
./usr/share/doc/vorn6/examples/60-vorn6-tally-line.rules
./usr/share/doc/vorn6/examples/Vorn6.ini
./usr/share/doc/vorn6/examples/avahi/vorn6-videohub.service
./usr/share/doc/vorn6/examples/demo.vn6
./usr/share/doc/vorn6/examples/vorn6-backup.service
./usr/share/doc/vorn6/examples/vorn6-backup.timer
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/vorn6-sim.1.gz
./usr/share/man/man1/vorn6.1.gz
./usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$(sort <<<"$expected")" ] || fail "the package's files differ:
$(diff <(sort <<<"$expected") <(echo "$files") || true)"
outside=$(dpkg-deb -c "$deb" | awk '$6 !~ /^\.\/usr\// {print $6}')
[ -z "$outside" ] || fail "files outside /usr: $outside"
for program in vorn6 vorn6-sim; do
    [ "$(dpkg-deb -c "$deb" | awk -v p="./usr/bin/$program" '$6 == p {print $1}')" = "-rwxr-xr-x" ] ||
        fail "$program is not an executable"
done
[ "$(dpkg-deb -c "$deb" | awk -v p="$module" '$6 == p {print $1}')" = "-rw-r--r--" ] ||
    fail "the window module is no plain library file"
echo "package: $(basename "$deb"), its fields and its $(wc -l <<<"$files") files passed"
