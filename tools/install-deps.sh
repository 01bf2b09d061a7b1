#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only when some are missing.
# Runs as root, or as a user with sudo; nothing but bash, dpkg and apt-get is assumed. Extra
# package names on the command line are installed with them.
set -euo pipefail
packages=(
  "$@"
  g++ cmake make pkg-config git
  libglm-dev libbullet-dev librecast-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core fonts-wqy-microhei libepoxy-dev
  libopenal-dev nlohmann-json3-dev libsqlite3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-dev
)

# The packages of `packages` that are not installed, one a line.
missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_packages)
((${#missing[@]} == 0)) && exit 0
echo "installing: ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and sudo is not installed: ${missing[*]}" >&2
    echo "install-deps: run this once as root, or install sudo and give this user its rights" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"

mapfile -t still < <(missing_packages)
if ((${#still[@]} > 0)); then
  echo "install-deps: still missing after apt-get: ${still[*]}" >&2
  exit 1
fi
