#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, each from its seed corpus in
# fuzz/corpus/<target>/; fails on the first finding (crash, leak, sanitizer
# report, timeout), printing its cause and the input (base64) so that a CI
# log shows it. New corpus entries and findings stay in the build folder.
# usage: fuzz/run.sh BUILD_DIR SECONDS
# (By hand, give a target absolute corpus paths: the file targets work in a
# scratch folder of their own as the current folder.)
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds per target}
source_dir=$(cd "$(dirname "$0")" && pwd)

shopt -s nullglob
targets=("$build"/fuzz/*_fuzzer)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzzer)
  seeds="$source_dir/corpus/$name"
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz-findings/$name.log"
  options=()
  if [[ -f "$source_dir/$name.dict" ]]; then
    options+=(-dict="$source_dir/$name.dict")
  fi
  echo "== $name: ${seconds}s"
  "$target" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$log" | sed "s/^/   /"
  if ((status != 0)); then
    echo "   FAILED (exit $status); log: $log"
    grep -E 'ERROR|SUMMARY|Test unit written|deadly signal|timeout|check failed|terminate called|what\(\)|^Base64' "$log" | head -20 | sed "s/^/   /"
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz findings in: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no findings"
