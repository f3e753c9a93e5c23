#!/usr/bin/env bash
# Converts the shipped example program in a scratch folder under the build
# folder, then shows the resulting temp.txt. The language menu is answered
# at the keyboard, or from a pipe: echo 2 | make demo. With no terminal and
# nothing on standard input (a script, CI) the demo answers 2, French.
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
if [ -t 0 ]; then
  "$build/wordswap" DEMO.TXT || status=$?
else
  answers=$(head -c 4096)
  if [ -z "$answers" ]; then
    echo "(nothing on standard input: the demo answers 2, French)"
    answers=2
  fi
  printf '%s\n' "$answers" | "$build/wordswap" DEMO.TXT || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "(wordswap ended with exit status $status)"
  exit "$status"
fi
echo
echo "temp.txt (CR LF line ends shown as line breaks):"
tr -d '\r' < temp.txt
