#!/usr/bin/env bash
# Makes the Windows installer from the Windows build in $1 and checks it under wine as a user
# would meet it: installed silently, the installed lift-split.exe converts a file byte for byte,
# the installed window shows its caption, the Start menu entry and the entry in the list of
# installed programs are there; then uninstalled silently, after which the program folder and the
# Start menu entry are gone.
set -euo pipefail
if (($# != 1)); then
    echo "usage: bash scripts/check-windows-installer.sh WINDOWS_BUILD_DIR" >&2
    exit 2
fi
build=$1
say() { echo "Windows installer: $*" >&2; }

rm -f "$build"/lift-*-windows-x86_64.exe
(cd "$build" && cpack -G NSIS >/dev/null)
installer=$(realpath "$build"/lift-*-windows-x86_64.exe)
say "$(basename "$installer"), $(du -k "$installer" | cut -f1) KiB"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH=
wineserver -w
drive=$(winepath -u 'C:\' | tr -d '\r')
folder="${drive}Program Files/Lift Split"
menu="${drive}ProgramData/Microsoft/Windows/Start Menu/Programs/Lift Split"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lift Split'

wine "$installer" /S
wineserver -w
for file in lift.exe lift-split.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
    test -f "$folder/$file" || { say "missing $file in $folder"; exit 1; }
done
test -f "$menu/Lift Split.lnk" || { say "no Start menu entry in $menu"; exit 1; }
wine reg query "$uninstall_key" /v DisplayVersion | tr -d '\r' | grep -q '1\.0\.0\.1'
say "installed in Program Files, with a Start menu entry and version 1.0.0.1 in the programs list"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0\r\n2.5\r\n1\r\n' >"$work/cam.txt"
wine "$folder/lift-split.exe" --quiet -d . "$(winepath -w "$work/cam.txt" | tr -d '\r')"
printf '2.5000000000\r\n1.0000000000\r\n' | cmp - "$work/cam.CLS"
printf '2.5000000000\r\n' | cmp - "$work/cam.OPN"
say "the installed lift-split.exe runs"

bash "$(dirname "$0")/wine-window-shows.sh" "$folder/lift.exe" ||
    { say "the installed window did not show its caption"; exit 1; }
say "the installed lift.exe shows its window"

wineserver -w
wine "$folder/Uninstall.exe" /S
wineserver -w
# The uninstaller runs a copy of itself, which finishes after the first one has returned.
for _ in $(seq 30); do
    [[ ! -e "$folder" && ! -e "$menu" ]] && break
    sleep 1
done
if [[ -e "$folder" || -e "$menu" ]]; then
    say "left behind after uninstalling: $(ls -d "$folder" "$menu" 2>/dev/null | tr '\n' ' ')"
    exit 1
fi
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
    say "the programs list still names it after uninstalling"
    exit 1
fi
say "uninstalled: no program folder, Start menu entry or programs list entry left"
