#!/usr/bin/env bash
# The runs whose counts guide the optimised build: the instrumented program
# converts a generated program of typical lines and one of long lines with
# the French sample table, as a user runs it.
#
#   scripts/profile_runs.sh PROFILING_BUILD COUNTS_DIR SCRATCH_DIR
set -euo pipefail
profiling=$1
counts=$2
scratch=$3

rm -rf "$counts" "$scratch"
mkdir -p "$scratch"
cd "$scratch"
cp "$profiling/tables/FRENCH.bin" FRENCH.bin
"$profiling/bench_data" program 200000 TYPICAL.TXT
"$profiling/bench_data" packed 20 30000 PACKED.TXT
for program in TYPICAL.TXT PACKED.TXT; do
  printf '2\r' | "$profiling/wordswap" "$program" >/dev/null
  [[ -s temp.txt ]] || { echo "profile_runs: $program was not converted" >&2; exit 1; }
  rm -f temp.txt
done
