#!/usr/bin/env bash
# Installs what building and testing need, on Debian 12, when it is missing. Run as root.
set -euo pipefail

packages=(
    ca-certificates cmake g++ clang make pkgconf clang-format
    libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev dpkg-dev
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins fonts-dejavu-core
    locales xvfb xauth x11-utils
    lintian help2man man-db groff-base desktop-file-utils appstream strace python3-ezdxf qpdf
    poppler-utils
    g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine wine64 nsis
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests check that a comma locale in the C library changes nothing.
if ! locale -a | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
