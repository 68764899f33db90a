#!/usr/bin/env bash
# Builds everything and runs every test: once in an optimised build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, both with warnings as errors; runs the fuzz targets briefly; checks
# the Debian package as Debian does; the core, its tests and the command cross-built for ARM64 Linux
# and run under qemu-user; everything cross-built for 64-bit Windows and run under wine, the Windows
# zip run from its unpacked folder and the installer installed, run and uninstalled; then checks
# that the Release configuration builds with GCC and with Clang. Installs what is missing first
# (Debian 12, as root); the first run also builds Qt for Windows, which later runs find in place.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

# The code must be formatted with the checked-in .clang-format.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIFT_WERROR=ON -DLIFT_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure

# The Debian package, unpacked as it would install, runs on its own.
rm -f build/lift-split_*.deb
(cd build && cpack -G DEB >/dev/null)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x build/lift-split_*.deb "$unpacked"
test "$("$unpacked/usr/bin/lift-split" --version)" = 1.0.0.1
printf '0\r\n2.5\r\n1\r\n' >"$unpacked/cam.txt"
"$unpacked/usr/bin/lift-split" --quiet -d . "$unpacked/cam.txt"
printf '2.5000000000\r\n1.0000000000\r\n' | cmp - "$unpacked/cam.CLS"
echo "Debian package: unpacked lift-split runs"
# The sample files are installed, and the walk through's first command reads them as it says.
examples="$unpacked/usr/share/doc/lift-split/examples"
for sample in cam.txt intake.tsv exhaust.tsv camshaft.csv; do
    cmp "examples/$sample" "$examples/$sample"
done
"$unpacked/usr/bin/lift-split" -d . --facts --step 1 --start -90 --unit mm "$examples/cam.txt" |
    grep -qx '  peak: line 91 at 0, lift 10.0000000000'
"$unpacked/usr/bin/lift-split" -d . --camshaft "$examples/camshaft.csv" --firing 1-3-4-2 --icl 106 \
    --lsa 110 --unit mm --heights 1 | grep -qx '  cylinder 3: LSA 111, ICL 106'
echo "Debian package: the sample files are installed"
# As Debian checks packages: lintian clean but for what only the project's owner can give (a
# maintainer address), manual pages that render without warnings, a valid desktop entry and
# AppStream metainfo (whose id wants the owner's domain in reverse).
lintian --tag-display-limit 0 --fail-on error,warning \
    --suppress-tags malformed-contact,bogus-mail-host-in-debian-changelog build/lift-split_*.deb
for page in "$unpacked"/usr/share/man/man1/lift.1.gz "$unpacked"/usr/share/man/man1/lift-split.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || { echo "$page: $warnings" >&2; exit 1; }
done
desktop-file-validate "$unpacked/usr/share/applications/lift.desktop"
if ! appstream=$(appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/lift.metainfo.xml); then
    if grep -E '^[EW]:' <<<"$appstream" | grep -qv cid-desktopapp-is-not-rdns; then
        echo "$appstream" >&2
        exit 1
    fi
fi
echo "Debian package: lintian, manual pages, desktop entry and metainfo pass"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLIFT_WERROR=ON -DLIFT_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure

# The plot's axes, the facts and their report, and the command line, fuzzed for a short while
# from their seed corpora (scripts/fuzz.sh SECONDS runs them longer).
bash scripts/fuzz.sh 20

# The same tests, the same expected bytes, on other platforms: the core and the command on ARM64
# Linux under qemu-user; everything, the window included, on Windows under wine, against Qt built
# for Windows once per machine.
cmake -S . -B build-aarch64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIFT_GUI=OFF -DLIFT_WERROR=ON
cmake --build build-aarch64-linux-gnu -j "$jobs"
ctest --test-dir build-aarch64-linux-gnu --output-on-failure

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
qt_windows=$(bash scripts/build-qt-windows.sh)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$qt_windows/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIFT_PLOT_SVG=OFF -DLIFT_WERROR=ON
cmake --build build-windows -j "$jobs"
ctest --test-dir build-windows --output-on-failure
bash scripts/check-windows-folder.sh build-windows
bash scripts/check-windows-installer.sh build-windows

# What users build: Release without tests, warnings as warnings, with either compiler.
for compiler in g++ clang++; do
    cmake -S . -B "build-release-$compiler" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_COMPILER="$compiler"
    cmake --build "build-release-$compiler" -j "$jobs"
done
