#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing (quietly) when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config python3
    zlib1g-dev libjpeg-dev libpng-dev liblzma-dev libloki-dev
    libopenal-dev libvorbis-dev libsdl2-dev libepoxy-dev
    glslang-dev glslang-tools libspirv-cross-c-shared-dev libmojoshader-dev
    libfreetype-dev fonts-dejavu-core libimgui-dev bison flex
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libfuzzer-14-dev libclang-rt-14-dev
    libgl1-mesa-dri libegl-mesa0 xvfb xauth libxtst6 imagemagick sox espeak-ng
    libpugixml-dev xz-utils vorbis-tools mold
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
