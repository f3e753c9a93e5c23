#!/usr/bin/env bash
# Removes what `make install` put under a prefix: the files the install
# rules name (found by installing into a scratch folder first), then the
# program's own folders there (those named wordswap), once they are empty.
# A relative PREFIX or DESTDIR is taken from the folder it runs in, as make
# install takes it.
#   scripts/uninstall.sh BUILD PREFIX [DESTDIR]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
prefix=${2:?prefix}
destdir=${3:-}
# (both made absolute by their text, as make's abspath does: no link followed)
[[ $prefix == /* ]] || prefix=$(realpath -ms -- "$prefix")
[[ -z $destdir || $destdir == /* ]] || destdir=$(realpath -ms -- "$destdir")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
root=$destdir$prefix
cd "$stage$prefix"
find . \( -type f -o -type l \) -print | sort | while IFS= read -r file; do
  target=$root/${file#./}
  if [[ -e $target || -L $target ]]; then
    rm -f -- "$target"
    echo "removed $target"
  fi
done
find . -depth -type d -path '*wordswap*' -print | while IFS= read -r folder; do
  rmdir -- "$root/${folder#./}" 2>/dev/null && echo "removed $root/${folder#./}/" || true
done
