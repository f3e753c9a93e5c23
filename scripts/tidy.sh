#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every source of the
# program and the table tool (src/ and tools/) that the build folder's
# compile_commands.json lists, JOBS files at a time. Prints the findings and
# fails when there is any. CLANG_TIDY names the clang-tidy to use; without
# it, clang-tidy or else the newest clang-tidy-NN on the PATH is taken.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
jobs=${2:-2}
source=$(cd "$(dirname "$0")/.." && pwd)
commands="$build/compile_commands.json"

tidy=${CLANG_TIDY:-}
if [ -z "$tidy" ]; then
  tidy=$(command -v clang-tidy || true)
fi
if [ -z "$tidy" ]; then
  newest=0
  IFS=: read -r -a path_dirs <<<"$PATH"
  for dir in "${path_dirs[@]}"; do
    for candidate in "$dir"/clang-tidy-[0-9]*; do
      version=${candidate##*/clang-tidy-}
      if [[ "$version" =~ ^[0-9]+$ && -x "$candidate" && "$version" -gt "$newest" ]]; then
        newest=$version
        tidy=$candidate
      fi
    done
  done
fi
if [ -z "$tidy" ]; then
  echo "tidy: no clang-tidy found (apt-get install clang-tidy, or set CLANG_TIDY)" >&2
  exit 2
fi
if [ ! -f "$commands" ]; then
  echo "tidy: no $commands (configure the build with CMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi

# The "file" entries under src/ and tools/, each once.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" |
                     grep -E "^$source/(src|tools)/" | sort -u)
if [ "${#files[@]}" -eq 0 ]; then
  echo "tidy: $commands lists no source under src/ or tools/" >&2
  exit 2
fi
echo "tidy: $(basename "$tidy") over ${#files[@]} sources"

# One file: its findings, without clang-tidy's count of the warnings it
# suppressed, and a failing status when there are any. The optimised build
# passes GCC's -fno-fat-lto-objects, which clang only warns about.
check_one() {
  local output status=0
  output=$("$tidy" -p "$build" --quiet --warnings-as-errors='*' \
             --extra-arg=-Wno-ignored-optimization-argument "$1" 2>&1) || status=$?
  output=$(grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' <<<"$output" || true)
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "${output:-$1: clang-tidy failed}"
  fi
  return "$status"
}
export -f check_one
export tidy build

if printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'check_one "$0"'; then
  echo "tidy: no findings"
else
  echo "tidy: findings above" >&2
  exit 1
fi
