#!/usr/bin/env bash
# Measures wordswap as users run it against the I/O floor (cat, and dd as a
# copy through user space) and against the sed script a user would write
# instead, on two workloads and a real-size program, and checks the targets.
#
#   bench/run.sh [BUILD]      (make bench runs it on build/)
#
# Needs hyperfine and GNU time (Debian: apt-get install hyperfine time); it
# installs nothing. The corpus and the runs go to a folder in /dev/shm (a
# file system in memory, where the flush wordswap gives temp.txt before its
# rename costs next to nothing, so that the times are those of the work),
# removed at the end; BENCH_DIR names another folder, and without /dev/shm
# it is BUILD/bench-run/. The 20 KB program is also timed on disk, in
# BUILD/bench-run/, flush included. It prints a table of measures and
# targets, keeps it in BUILD/bench-run/results.md, and exits 1 when a target
# is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)

die() {
  echo "bench: $*" >&2
  exit 2
}

command -v hyperfine >/dev/null 2>&1 ||
  die "hyperfine is missing; install it first (Debian: apt-get install hyperfine)"
[[ -x /usr/bin/time ]] && /usr/bin/time --version 2>&1 | grep -q GNU ||
  die "GNU time (/usr/bin/time) is missing; install it first (Debian: apt-get install time)"

wordswap=$build/wordswap
[[ -x $wordswap ]] || die "$wordswap is not built; run make build"
tabletool=
for candidate in "$build/wordswap-table" "$build/tools/wordswap-table"; do
  [[ -x $candidate ]] && tabletool=$candidate && break
done
[[ -n $tabletool ]] || die "wordswap-table is not built in $build; run make build"

ondisk=$build/bench-run  # build/bench/ is the translator benchmark's
mkdir -p "$ondisk"
if [[ -n ${BENCH_DIR:-} ]]; then
  scratch=$BENCH_DIR
  mkdir -p "$scratch"
elif [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/wordswap-bench.XXXXXX)
  trap 'cp -f "$scratch/hyperfine.txt" "$scratch/times.csv" "$ondisk/" 2>/dev/null; rm -rf "$scratch"' EXIT
else
  scratch=$ondisk
fi
scratch=$(cd "$scratch" && pwd)
cd "$scratch"

# ---- The corpus -----------------------------------------------------------

echo "bench: making the corpus in $scratch" >&2
[[ -x $build/bench/bench_data ]] || die "$build/bench/bench_data is not built; run make build"
cp "$build/bench/bench_data" bench_data

# The full French sample table that the build makes, or one built from its
# text source.
if [[ -f $build/tables/FRENCH.bin ]]; then
  cp "$build/tables/FRENCH.bin" FRENCH.bin
else
  "$tabletool" build "$root/examples/tables/FRENCH.txt" FRENCH.bin
fi
"$tabletool" dump FRENCH.bin >table.txt
entries=$(wc -l <table.txt)
[[ $entries -eq 273 ]] || die "FRENCH.bin holds $entries entries, not 273"
./bench_data sed <table.txt >words.sed

./bench_data program 100000 SMALL.TXT     # the first 100,000 lines of TYPICAL.TXT
./bench_data program 1000000 TYPICAL.TXT
./bench_data program 4000000 LARGE.TXT
./bench_data packed 400 30000 PACKED.TXT  # 400 lines of 30,000 characters
./bench_data program 1570 REAL.TXT        # a real-size program, 20 KB
printf '2\r' >answer.txt                  # menu choice 2, French

# The second workload, in a folder of its own: lines of two to four command
# words, with a table whose foreign words are all longer than the English
# ones, built from the same entries.
mkdir -p longer
./bench_data compound 1000000 longer/COMPOUND.TXT
./bench_data longer <table.txt >longer/table.txt
"$tabletool" build longer/table.txt longer/FRENCH.bin >/dev/null

# Many programs for one run: 1,000 of 2 to 20 KB.
./bench_data programs 1000 many

lines_small=100000
lines_typical=1000000
bytes_typical=$(stat -c %s TYPICAL.TXT)
bytes_packed=$(stat -c %s PACKED.TXT)
bytes_compound=$(stat -c %s longer/COMPOUND.TXT)
bytes_real=$(stat -c %s REAL.TXT)

# One run as a user would make it, to see that the conversion works.
rm -f temp.txt
console=$("$wordswap" SMALL.TXT <answer.txt) || die "wordswap failed on SMALL.TXT: $console"
console=${console//$'\r'/}  # the console ends its lines with CR LF
[[ $console == *"Done. No errors reported." ]] || die "wordswap did not finish SMALL.TXT: $console"
[[ $(wc -l <temp.txt) -eq $(wc -l <SMALL.TXT) ]] || die "temp.txt lacks lines of SMALL.TXT"
grep -q FR_DISP temp.txt || die "temp.txt holds no converted command"
(
  cd longer
  rm -f temp.txt
  console=$("$wordswap" COMPOUND.TXT <../answer.txt) || die "wordswap failed on COMPOUND.TXT: $console"
  [[ ${console//$'\r'/} == *"Done. No errors reported." ]] || die "wordswap did not finish COMPOUND.TXT: $console"
  [[ $(wc -l <temp.txt) -eq $(wc -l <COMPOUND.TXT) ]] || die "temp.txt lacks lines of COMPOUND.TXT"
  grep -q 'FR_ROUND_LONG(FR_APPROX_LONG(FR_TAN_LONG(' temp.txt || die "temp.txt holds no converted compound line"
)

# Whole words (-w), where wordswap's command line takes it: the same
# workloads converted in script mode with and without -w, timed in the same
# rounds; a wordswap that refuses -w leaves these rows out.
whole_words=
if "$wordswap" -w -l fr -o words.txt SMALL.TXT >/dev/null 2>&1; then
  grep -q FR_DISP words.txt || die "wordswap -w converted no command of SMALL.TXT"
  whole_words=1
else
  echo "bench: wordswap does not take -w; the rows of whole words are left out" >&2
fi
script_run() { printf '%q %s' "$wordswap" "$1"; }
words_commands=()
if [[ -n $whole_words ]]; then
  words_commands=(
    -n script_typical "$(script_run "-l fr TYPICAL.TXT")" -n words_typical "$(script_run "-w -l fr TYPICAL.TXT")"
    -n script_compound "cd longer && $(script_run "-l fr COMPOUND.TXT")"
    -n words_compound "cd longer && $(script_run "-w -l fr COMPOUND.TXT")"
    -n script_large "$(script_run "-l fr LARGE.TXT")" -n words_large "$(script_run "-w -l fr LARGE.TXT")"
    -n script_packed "$(script_run "-l fr PACKED.TXT")" -n words_packed "$(script_run "-w -l fr PACKED.TXT")"
  )
fi

# ---- Times ----------------------------------------------------------------

# The machine may be shared, and its speed drift from one minute to the
# next: the commands are timed in rounds, each round timing every command,
# and each command's fastest run of all rounds counts, so that every ratio
# compares runs made under the same conditions. Every command but sed gets
# the same number of runs: the fastest of more runs is faster by chance
# alone, and left to itself hyperfine gives a quick command such as cat
# four or five times as many runs as wordswap in the same time. sed, slow
# and compared only per line, gets three a round.
rounds=${BENCH_ROUNDS:-6}
runs=${BENCH_RUNS:-15}
echo "bench: timing in $rounds rounds of $runs runs (hyperfine $(hyperfine --version | cut -d' ' -f2), log in $ondisk/hyperfine.txt)" >&2
run() { printf "printf '2\\\\r' | %q %s" "$wordswap" "$1"; }
: >hyperfine.txt
: >times.csv
for ((round = 1; round <= rounds; round++)); do
  hyperfine --shell sh --warmup 1 --runs "$runs" --style basic --export-csv round.csv \
    -n cat "cat TYPICAL.TXT > out.txt" \
    -n dd "dd if=TYPICAL.TXT of=out.txt bs=64K status=none" \
    -n copy "./bench_data copy TYPICAL.TXT out.txt" \
    -n typical "$(run TYPICAL.TXT)" \
    -n dd_compound "dd if=longer/COMPOUND.TXT of=out.txt bs=64K status=none" \
    -n compound "cd longer && $(run COMPOUND.TXT)" \
    -n large "$(run LARGE.TXT)" \
    -n packed "$(run PACKED.TXT)" \
    "${words_commands[@]}" \
    >>hyperfine.txt 2>&1 || { cat hyperfine.txt >&2; die "hyperfine failed"; }
  tail -n +2 round.csv >>times.csv
  hyperfine --shell sh --warmup 1 --runs 3 --style basic --export-csv round.csv \
    -n sed "LC_ALL=C sed -f words.sed SMALL.TXT > out.txt" \
    >>hyperfine.txt 2>&1 || { cat hyperfine.txt >&2; die "hyperfine failed"; }
  tail -n +2 round.csv >>times.csv
done

# The fastest run of each command in seconds, over all rounds, from
# hyperfine's CSV (command,mean,stddev,median,user,system,min,max).
fastest() { awk -F, -v name="$1" '$1 == name && (best == "" || $7 < best) { best = $7 } END { print best }' times.csv; }
t_cat=$(fastest cat)
t_dd=$(fastest dd)
t_dd_compound=$(fastest dd_compound)
t_compound=$(fastest compound)
t_copy=$(fastest copy)
t_typical=$(fastest typical)
t_large=$(fastest large)
t_packed=$(fastest packed)
t_sed=$(fastest sed)
if [[ -n $whole_words ]]; then
  for load in typical compound large packed; do
    printf -v "t_script_$load" %s "$(fastest "script_$load")"
    printf -v "t_words_$load" %s "$(fastest "words_$load")"
  done
fi

# A run of a real-size program is mostly the start and end of a process, so
# it is timed as whole processes, each wordswap run followed or preceded by
# a cat of the same file, and the medians compared.
real_runs=${BENCH_REAL_RUNS:-600}
echo "bench: timing the 20 KB program in $real_runs interleaved runs" >&2
# The medians of wordswap and cat on REAL.TXT in the folder $1, a line each.
time_real_run() {
  (cd "$1" && ./bench_data interleave "$real_runs" -- '<answer.txt' "$wordswap" REAL.TXT -- '>out.txt' cat REAL.TXT)
}
real_times=$(time_real_run .) || die "the interleaved runs of REAL.TXT failed"
t_real=$(sed -n 1p <<<"$real_times")
t_real_cat=$(sed -n 2p <<<"$real_times")

# The same on disk, where the new temp.txt is flushed before it takes the
# old one's place and cat's output is not: the cost of that safety.
if [[ $scratch != "$ondisk" ]]; then
  cp REAL.TXT answer.txt bench_data FRENCH.bin "$ondisk/"
  disk_times=$(time_real_run "$ondisk") || die "the interleaved runs of REAL.TXT on disk failed"
  t_disk=$(sed -n 1p <<<"$disk_times")
  t_disk_cat=$(sed -n 2p <<<"$disk_times")
fi

# The same program in script mode with and without -w, interleaved.
if [[ -n $whole_words ]]; then
  echo "bench: timing the 20 KB program with and without -w in $real_runs interleaved runs" >&2
  words_real_times=$(./bench_data interleave "$real_runs" -- "$wordswap" -l fr REAL.TXT -- "$wordswap" -w -l fr REAL.TXT) ||
    die "the interleaved runs of REAL.TXT with -w failed"
  t_script_real=$(sed -n 1p <<<"$words_real_times")
  t_words_real=$(sed -n 2p <<<"$words_real_times")
fi

# A run that converts many programs at once, against cp of the same files
# into a folder: each into an empty folder (hyperfine's --prepare, not
# timed), in rounds of both, and the median of every round's medians.
batch_rounds=${BENCH_BATCH_ROUNDS:-8}
echo "bench: timing 1,000 programs in one run, $batch_rounds rounds" >&2
# The medians of wordswap's run and cp's in the folder $1, a line each.
time_batch() {
  (
    cd "$1" || exit 1
    : >batch.csv
    for ((round = 1; round <= batch_rounds; round++)); do
      words_batch=()
      if [[ -n $whole_words ]]; then
        words_batch=(--prepare 'rm -rf out && mkdir out' -n words_batch "$(printf '%q' "$wordswap") -w -l fr -d out many/*.TXT")
      fi
      hyperfine --shell sh --warmup 1 --runs 5 --style basic --export-csv round.csv \
        --prepare 'rm -rf out && mkdir out' -n batch "$(printf '%q' "$wordswap") -l fr -d out many/*.TXT" \
        --prepare 'rm -rf out && mkdir out' -n cp "cp many/*.TXT out/" "${words_batch[@]}" >/dev/null 2>&1 || exit 1
      tail -n +2 round.csv >>batch.csv
    done
    for name in batch cp ${whole_words:+words_batch}; do
      awk -F, -v name="$name" '$1 == name { print $4 }' batch.csv | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
    done
  )
}
batch_times=$(time_batch .) || die "the runs of many programs failed"
t_batch=$(sed -n 1p <<<"$batch_times")
t_batch_cp=$(sed -n 2p <<<"$batch_times")
t_words_batch=$(sed -n 3p <<<"$batch_times")
if [[ $scratch != "$ondisk" ]]; then
  rm -rf "$ondisk/many"
  cp -r many "$ondisk/"
  batch_disk_times=$(time_batch "$ondisk") || die "the runs of many programs on disk failed"
  t_batch_disk=$(sed -n 1p <<<"$batch_disk_times")
  t_batch_disk_cp=$(sed -n 2p <<<"$batch_disk_times")
  rm -rf "$ondisk/many" "$ondisk/out"
fi

# The translator's preparation as a run meets it: the first build in a
# fresh process, alone and with the first 64 body lines of the 20 KB
# program, and the same again in the same process (warm), medians of many
# fresh processes.
prepare_runs=${BENCH_PREPARE_RUNS:-300}
echo "bench: timing the translator's preparation in $prepare_runs fresh processes" >&2
prepare_times=$(./bench_data prepare "$prepare_runs" FRENCH.bin REAL.TXT 64) ||
  die "the preparation runs failed"
us_build=$(sed -n 1p <<<"$prepare_times")
us_prepared=$(sed -n 2p <<<"$prepare_times")
faults_build=$(sed -n 3p <<<"$prepare_times")
faults_prepared=$(sed -n 4p <<<"$prepare_times")
us_warm_build=$(sed -n 5p <<<"$prepare_times")
us_warm_prepared=$(sed -n 6p <<<"$prepare_times")
# The same for the translator of whole words, which needs no -w of wordswap.
words_prepare_times=$(./bench_data prepare "$prepare_runs" FRENCH.bin REAL.TXT 64 -w) ||
  die "the preparation runs of whole words failed"
us_words_build=$(sed -n 1p <<<"$words_prepare_times")
us_words_prepared=$(sed -n 2p <<<"$words_prepare_times")
us_words_warm_build=$(sed -n 5p <<<"$words_prepare_times")
us_words_warm_prepared=$(sed -n 6p <<<"$words_prepare_times")

# ---- Peak memory ----------------------------------------------------------

peak_kb() {
  /usr/bin/time -f %M -o rss.txt "$wordswap" "$1" <answer.txt >/dev/null || die "wordswap failed on $1"
  tail -n 1 rss.txt
}
rss_small=$(peak_kb SMALL.TXT)
rss_typical=$(peak_kb TYPICAL.TXT)
rss_large=$(peak_kb LARGE.TXT)
rss_packed=$(peak_kb PACKED.TXT)
rss_max=$(printf '%s\n' "$rss_small" "$rss_typical" "$rss_large" "$rss_packed" | sort -n | tail -n 1)
# Script mode with and without -w: the least of three runs each, so that
# the spread of a single run (tens of KB) does not decide.
least_kb() {
  local kb least=
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o rss.txt "$wordswap" "$@" >/dev/null || die "wordswap $* failed"
    kb=$(tail -n 1 rss.txt)
    [[ -z $least || $kb -lt $least ]] && least=$kb
  done
  echo "$least"
}
if [[ -n $whole_words ]]; then
  rss_script=0
  rss_words=0
  for file in SMALL.TXT TYPICAL.TXT LARGE.TXT PACKED.TXT; do
    kb=$(least_kb -l fr "$file")
    ((kb > rss_script)) && rss_script=$kb
    kb=$(least_kb -w -l fr "$file")
    ((kb > rss_words)) && rss_words=$kb
  done
fi

# ---- The table ------------------------------------------------------------

missed=0
# row MEASURE VALUE TARGET MET(0/1)
row() {
  local met=yes
  if [[ $4 != 1 ]]; then
    met=no
    missed=1
  fi
  printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$met"
}
# reported MEASURE VALUE [TARGET]: a row with no target to meet
reported() { printf '| %s | %s | %s | - |\n' "$1" "$2" "${3:-none: reported}"; }
calc() { awk "BEGIN { print ($1) }"; }

r_cat=$(calc "$t_typical / $t_cat")
r_copy=$(calc "$t_copy / $t_cat")
r_dd=$(calc "$t_typical / $t_dd")
r_compound=$(calc "$t_compound / $t_dd_compound")
r_real=$(calc "$t_real / $t_real_cat")
r_sed=$(calc "($t_sed / $lines_small) / ($t_typical / $lines_typical)")
r_large=$(calc "$t_large / $t_typical")
r_packed=$(calc "($t_packed / $bytes_packed) / ($t_typical / $bytes_typical)")
ms() { calc "sprintf(\"%.1f ms\", $1 * 1000)"; }
ms2() { calc "sprintf(\"%.2f ms\", $1 * 1000)"; }
mb() { calc "sprintf(\"%.1f MB\", $1 / 1024)"; }        # from KiB, as GNU time gives them
size() { calc "sprintf(\"%.1f MB\", $1 / 1000000)"; }  # from bytes
x() { calc "sprintf(\"%.2fx\", $1)"; }

{
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores; the fastest of $((runs * rounds)) runs each ($((3 * rounds)) for sed), timed in $rounds rounds of every command."
  echo
  echo "| Measure | Value | Target | Met |"
  echo "|---|---|---|---|"
  row "wordswap / cat, 1,000,000 lines ($(size "$bytes_typical"))" "$(x "$r_cat")" "at most 6x (goal 3x)" \
    "$(calc "$r_cat <= 6")"
  reported "line-by-line copy without translation / cat (for reference)" "$(x "$r_copy")" \
    "none: the floor of any line-at-a-time converter"
  reported "wordswap / dd bs=64K copy, 1,000,000 lines" "$(x "$r_dd")"
  reported "wordswap / dd bs=64K copy, 1,000,000 lines of two to four words ($(size "$bytes_compound")), foreign words longer" \
    "$(x "$r_compound")"
  row "20 KB program, whole run / cat, medians of $real_runs interleaved runs" "$(x "$r_real")" "at most 1.15x" \
    "$(calc "$r_real <= 1.15")"
  if [[ -n ${t_disk:-} ]]; then
    reported "the same on disk, temp.txt flushed to disk before its rename (cat's output is not)" \
      "$(x "$(calc "$t_disk / $t_disk_cat")")"
  fi
  row "1,000 programs of 2 to 20 KB in one run (-d) / cp of them into a folder, medians of $batch_rounds rounds" \
    "$(x "$(calc "$t_batch / $t_batch_cp")")" "at most 4x" "$(calc "$t_batch / $t_batch_cp <= 4")"
  if [[ -n ${t_batch_disk:-} ]]; then
    reported "the same on disk, the new files flushed together at the end (cp's are not)" \
      "$(x "$(calc "$t_batch_disk / $t_batch_disk_cp")")"
  fi
  row "translator preparation, first in a fresh process: build and first 64 lines (build alone), medians of $prepare_runs processes" \
    "$us_prepared µs ($us_build µs)" "at most 50 µs" "$(calc "$us_prepared <= 50")"
  reported "translator preparation, warm (again in the same process): build and first 64 lines (build alone)" \
    "$us_warm_prepared µs ($us_warm_build µs)"
  row "sed script / wordswap, per line" "$(x "$r_sed")" "at least 30x" "$(calc "$r_sed >= 30")"
  row "4,000,000 lines / 1,000,000 lines" "$(x "$r_large")" "at most 4.6x" "$(calc "$r_large <= 4.6")"
  row "30,000-character lines / typical, per byte" "$(x "$r_packed")" "at most 3x" "$(calc "$r_packed <= 3")"
  row "peak memory, 100,000 / 1,000,000 / 4,000,000 lines / packed" \
    "$(mb "$rss_small") / $(mb "$rss_typical") / $(mb "$rss_large") / $(mb "$rss_packed")" "under 8 MB" \
    "$(calc "$rss_max < 8192")"
  row "whole words, translator preparation, first in a fresh process: build and first 64 lines (build alone) / without -w" \
    "$us_words_prepared µs ($us_words_build µs), $(x "$(calc "$us_words_prepared / $us_prepared")")" \
    "at most 1x" "$(calc "$us_words_prepared <= $us_prepared")"
  reported "whole words, translator preparation, warm: build and first 64 lines (build alone)" \
    "$us_words_warm_prepared µs ($us_words_warm_build µs)"
  if [[ -n $whole_words ]]; then
    for load in typical compound large packed real; do
      script_time=t_script_$load
      words_time=t_words_$load
      case $load in
        typical) what="1,000,000 lines" ;;
        compound) what="1,000,000 lines of two to four words" ;;
        large) what="4,000,000 lines" ;;
        packed) what="30,000-character lines" ;;
        real) what="20 KB program, whole run, medians of $real_runs interleaved runs" ;;
      esac
      ratio=$(calc "${!words_time} / ${!script_time}")
      row "whole words (-w) / without, script mode, $what" "$(x "$ratio")" "at most 1.05x" "$(calc "$ratio <= 1.05")"
    done
    ratio=$(calc "$t_words_batch / $t_batch")
    row "whole words (-w) / without, 1,000 programs in one run (-d), medians of $batch_rounds rounds" \
      "$(x "$ratio")" "at most 1.05x" "$(calc "$ratio <= 1.05")"
    row "whole words (-w), peak memory / without, script mode, the largest of the four files (least of 3 runs)" \
      "$(mb "$rss_words") / $(mb "$rss_script")" "at most the same" "$(calc "$rss_words <= $rss_script")"
  fi
  echo
  echo "Times: cat $(ms "$t_cat"), line-by-line copy $(ms "$t_copy"), wordswap $(ms "$t_typical") for 1,000,000 lines," \
    "$(ms "$t_large") for 4,000,000, $(ms "$t_packed") for the 30,000-character lines" \
    "($(size "$bytes_packed")); sed $(ms "$t_sed") for 100,000 lines." \
    "dd $(ms "$t_dd"); two to four words: wordswap $(ms "$t_compound"), dd $(ms "$t_dd_compound")." \
    "The $bytes_real-byte program: wordswap $(ms2 "$t_real"), cat $(ms2 "$t_real_cat") (medians)${t_disk:+; on disk\
 wordswap $(ms2 "$t_disk"), cat $(ms2 "$t_disk_cat")}." \
    "1,000 programs: wordswap $(ms "$t_batch"), cp $(ms "$t_batch_cp")${t_batch_disk:+; on disk wordswap\
 $(ms "$t_batch_disk"), cp $(ms "$t_batch_disk_cp")}." \
    "The translator's first preparation takes $faults_prepared minor page faults ($faults_build for the build) (medians)."
  if [[ -n $whole_words ]]; then
    echo
    echo "Whole words, script mode without -w and with: 1,000,000 lines $(ms "$t_script_typical") and $(ms "$t_words_typical")," \
      "two to four words $(ms "$t_script_compound") and $(ms "$t_words_compound"), 4,000,000 lines" \
      "$(ms "$t_script_large") and $(ms "$t_words_large"), 30,000-character lines $(ms "$t_script_packed") and" \
      "$(ms "$t_words_packed"); the 20 KB program $(ms2 "$t_script_real") and $(ms2 "$t_words_real") (medians);" \
      "1,000 programs $(ms "$t_batch") and $(ms "$t_words_batch")."
  else
    echo
    echo "wordswap does not take -w: the rows of whole words in script mode are left out."
  fi
  echo
  if [[ $scratch == /dev/shm/* ]]; then
    echo "Corpus and runs in memory (/dev/shm), but the on-disk row."
  else
    echo "Corpus and runs in $scratch."
  fi
} >"$ondisk/results.md"
cat "$ondisk/results.md"
exit "$missed"
