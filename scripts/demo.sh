#!/usr/bin/env bash
# Converts the shipped example program in a scratch folder under the build
# folder, then shows the resulting temp.txt. The language menu is answered
# at the keyboard, or from a pipe: echo 2 | make demo
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
demo="$build/demo"

rm -rf "$demo"
mkdir -p "$demo"
cp "$source/examples/DEMO.TXT" "$demo/"
cp "$build"/tables/* "$demo/"
cd "$demo"

echo "In ${demo#$source/}:"
echo "\$ wordswap DEMO.TXT"
status=0
"$build/wordswap" DEMO.TXT || status=$?
if [ "$status" -ne 0 ]; then
  echo "(wordswap ended with exit status $status)"
  exit "$status"
fi
echo
echo "temp.txt (CR LF line ends shown as line breaks):"
tr -d '\r' < temp.txt
