#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with, when any is missing;
# with arguments, those packages instead (tools/web-setup.sh names the web build's).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgl-dev libbullet-dev libsqlite3-dev libglm-dev
  nlohmann-json3-dev libstb-dev libcurl4-openssl-dev fonts-dejavu-core fonts-droid-fallback
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth strace clang-format)
if (($#)); then packages=("$@"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
