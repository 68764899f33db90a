#!/usr/bin/env bash
# Builds Qt 6 (Core, Gui, Widgets, PrintSupport and Test) for 64-bit Windows with Debian's MinGW-w64
# compilers, from the Debian source packages of the Qt the Linux build uses, once per machine.
# Prints the install folder. Run as root on Debian 12 after install-deps.sh; the first run takes
# about 35 minutes on two cores, later runs return at once.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${LIFT_QT_WINDOWS_CACHE:-/var/cache/lift/qt-windows}
# The same Qt as the host's, whose moc, rcc and uic the cross build uses.
package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${package_version%%+*}
qt_version=${qt_version%%-*}
# Named by what it holds, so that a machine with an older build (without printing) builds again.
prefix="$cache/qt-$qt_version-print-x86_64-w64-mingw32"
if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

log() { echo "build-qt-windows: $*" >&2; }

# Source packages come from the same suite as the binary ones.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding the Debian source archive"
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    cat >/etc/apt/sources.list.d/lift-debian-src.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -q >&2
fi
for package in ninja-build xz-utils qt6-base-dev-tools; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" >&2
    fi
done

work="$cache/work"
rm -rf "$work" "$prefix"
mkdir -p "$work/src"
(cd "$work/src" && apt-get source --download-only -q "qt6-base=$package_version" >&2)
tar -xf "$work/src"/qt6-base_*.orig.tar.* -C "$work/src"

# The toolchain is kept with the installed Qt, which refers to it from its own toolchain file.
mkdir -p "$prefix"
cp cmake/x86_64-w64-mingw32.cmake "$prefix/toolchain.cmake"
jobs=$(nproc)

log "configuring and building qtbase (log: $work/qtbase.log)"
mkdir -p "$work/qtbase"
(
    cd "$work/qtbase"
    "$work/src/qtbase-everywhere-src-$qt_version/configure" -prefix "$prefix" \
        -xplatform win32-g++ -qt-host-path /usr -release -shared -nomake examples -nomake tests \
        -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg \
        -no-opengl -no-feature-vulkan -no-icu -no-fontconfig -no-dbus -no-feature-sql \
        -no-feature-network -no-feature-concurrent \
        -no-feature-tabletevent -no-feature-xml \
        -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-movie \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
        cmake --build . --parallel "$jobs" &&
        cmake --install .
) >"$work/qtbase.log" 2>&1 || { tail -40 "$work/qtbase.log" >&2; exit 1; }
# A build that stopped half way is never taken for a whole one.
test -f "$prefix/plugins/platforms/qwindows.dll"

# The MinGW runtime the Qt DLLs load, beside them, so that one folder runs.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$prefix/bin/"
done

rm -rf "$work"
touch "$prefix/.complete"
log "installed in $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
