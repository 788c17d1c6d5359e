#!/usr/bin/env bash
# Puts the nine built-in font files into assets/fonts/, each checked against
# assets/fonts/SHA256SUMS. Files already there with the right hash are left
# alone; a missing or different file is fetched again from its package (npm
# tarballs and one Debian package). Fails with a sentence naming the file when
# a font cannot be had.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/assets/fonts"
sums="$dest/SHA256SUMS"

# file name -> "source kind|package|path inside the package"
declare -A SOURCE=(
  [SourceSans3-Regular.ttf]="npm|source-sans@3.52.0|package/TTF/SourceSans3-Regular.ttf"
  [SourceSans3-Semibold.ttf]="npm|source-sans@3.52.0|package/TTF/SourceSans3-Semibold.ttf"
  [SourceSans3-Bold.ttf]="npm|source-sans@3.52.0|package/TTF/SourceSans3-Bold.ttf"
  [SourceSans3-It.ttf]="npm|source-sans@3.52.0|package/TTF/SourceSans3-It.ttf"
  [SourceSerif4-Regular.ttf]="npm|source-serif@4.5.1|package/TTF/SourceSerif4-Regular.ttf"
  [Inter_400Regular.ttf]="npm|@expo-google-fonts/inter@0.4.3|package/400Regular/Inter_400Regular.ttf"
  [Inter_500Medium.ttf]="npm|@expo-google-fonts/inter@0.4.3|package/500Medium/Inter_500Medium.ttf"
  [Inter_600SemiBold.ttf]="npm|@expo-google-fonts/inter@0.4.3|package/600SemiBold/Inter_600SemiBold.ttf"
  [JetBrainsMono-Regular.ttf]="deb|fonts-jetbrains-mono|usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf"
)

wanted_hash() { awk -v f="$1" '$2 == f { print $1 }' "$sums"; }
have_hash() { [ -f "$dest/$1" ] && sha256sum "$dest/$1" | awk '{ print $1 }'; }

missing=()
while read -r hash file; do
  [ -n "$file" ] || continue
  if [ "$(have_hash "$file" || true)" != "$hash" ]; then missing+=("$file"); fi
done <"$sums"
((${#missing[@]})) || exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fetch_npm() {  # npm package (name@version) -> folder holding the unpacked tarball
  local package="$1" dir="$work/npm-${1//[^A-Za-z0-9]/_}"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    (cd "$dir" && npm pack --silent "$package" >/dev/null 2>&1 && tar xzf ./*.tgz) || return 1
  fi
  echo "$dir"
}

fetch_deb() {  # Debian package name -> folder holding the unpacked package
  local name="$1" dir="$work/deb-$1"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir/pkg"
    if ! (cd "$dir" && apt-get download "$name" >/dev/null 2>&1); then
      apt-get update -qq >/dev/null 2>&1 || true
      (cd "$dir" && apt-get download "$name" >/dev/null 2>&1) || return 1
    fi
    dpkg-deb -x "$dir"/*.deb "$dir/pkg" || return 1
  fi
  echo "$dir/pkg"
}

for file in "${missing[@]}"; do
  IFS='|' read -r kind package inner <<<"${SOURCE[$file]:-||}"
  if [ -z "$kind" ]; then
    echo "fetch-fonts: the built-in font $file has no known source" >&2; exit 1
  fi
  echo "fetch-fonts: fetching $file from $package"
  if [ "$kind" = npm ]; then dir="$(fetch_npm "$package")" || dir=""; else dir="$(fetch_deb "$package")" || dir=""; fi
  if [ -z "$dir" ] || [ ! -f "$dir/$inner" ]; then
    echo "fetch-fonts: the built-in font $file is absent and could not be fetched from $package" >&2; exit 1
  fi
  cp "$dir/$inner" "$dest/$file"
  if [ "$(have_hash "$file")" != "$(wanted_hash "$file")" ]; then
    echo "fetch-fonts: the built-in font $file from $package does not have the SHA-256 listed in assets/fonts/SHA256SUMS" >&2
    rm -f "$dest/$file"; exit 1
  fi
done
