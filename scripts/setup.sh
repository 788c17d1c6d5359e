#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent and
# quiet when everything is already there; runs `apt-get update` only when a
# package is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config make
  # libraries
  nlohmann-json3-dev libfmt-dev zlib1g-dev libdeflate-dev libicu-dev
  libcairo2-dev libpng-dev libjpeg62-turbo-dev libgif-dev libwebp-dev libtiff-dev liblcms2-dev
  libharfbuzz-dev libexpat1-dev
  libqpdf-dev libfreetype-dev libopenjp2-7-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # peer tools the font tests and benchmarks compare against
  fontconfig python3-fonttools fonttools pango1.0-tools libharfbuzz-bin
  # polygon clipping: the area oracle of the path-operation tests and the
  # peer of their benchmark (never linked into the program)
  libpolyclipping-dev
  # oracles and peers of the SVG tests and benchmarks
  librsvg2-bin mupdf-tools hyperfine libxml2-utils
)

# npm fetches the built-in fonts (scripts/fetch-fonts.sh); any npm will do.
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The built-in fonts: fetched when a file is missing or its hash differs.
bash "$(dirname "$0")/fetch-fonts.sh"
