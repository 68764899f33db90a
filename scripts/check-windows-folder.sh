#!/usr/bin/env bash
# Makes the zip Windows users download from the Windows build in $1, unpacks it and runs it from
# the unpacked folder under wine, with nothing else on the DLL path: lift-split.exe --version and
# one conversion, then the window on a virtual X server until its caption shows. Checks the
# version resource of both programs first.
set -euo pipefail
if (($# != 1)); then
    echo "usage: bash scripts/check-windows-folder.sh WINDOWS_BUILD_DIR" >&2
    exit 2
fi
build=$1

rm -f "$build"/lift-*-windows-x86_64.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(realpath "$build"/lift-*-windows-x86_64.zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
folder=$(ls -d "$unpacked"/lift-*-windows-x86_64)
echo "Windows folder: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')" >&2

# Both programs carry the version resource: file and product version 1.0.0.1 in the fixed part
# (after its signature 0xFEEF04BD), product version text "1.0.0.0".
for program in lift.exe lift-split.exe; do
    od -An -tx1 -v "$folder/$program" | tr -d ' \n' |
        grep -q bd04effe0000010000000100010000000000010001000000
    strings -el "$folder/$program" | grep -A1 -x ProductVersion | grep -qx 1.0.0.0
done
echo "Windows folder: both programs carry version 1.0.0.1" >&2

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH=
test "$(wine "$folder/lift-split.exe" --version | tr -d '\r')" = 1.0.0.1
printf '0\r\n2.5\r\n1\r\n' >"$folder/cam.txt"
wine "$folder/lift-split.exe" --quiet -d . "$folder/cam.txt"
printf '2.5000000000\r\n1.0000000000\r\n' | cmp - "$folder/cam.CLS"
echo "Windows folder: lift-split.exe runs" >&2

# The window, on the Windows platform plugin, until its caption is on the screen.
bash "$(dirname "$0")/wine-window-shows.sh" "$folder/lift.exe" ||
    { echo "Windows folder: the window did not show its caption" >&2; exit 1; }
echo "Windows folder: lift.exe shows its window" >&2
