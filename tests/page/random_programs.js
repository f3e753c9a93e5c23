// A randomized comparison through the page's compiled module in Node: a few hundred programs of random lines (command
// words, strings, comments, every line end, NUL, Ctrl-Z, the stop marker, bytes above 127) converted by the module as
// the page converts them and by `wordswap -t TABLE -o - FILE`, with the sample tables and shuffled variants of them
// made by the module itself; both must give the same bytes. Fixed seed, printed on failure.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const env = process.env;
const createWordswap = require(env.WORDSWAP_MODULE);
const kSeed = 20261231;
const kPrograms = 300;

// A small fast generator with a seed (mulberry32).
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

function latin1(text) { return Buffer.from(text, 'latin1'); }

function commandLine(table, program, wholeWords) {
  const args = [...(wholeWords ? ['-w'] : []), '-t', table, '-o', '-', program];
  const run = childProcess.spawnSync(env.WORDSWAP_EXE, args, {maxBuffer: 1 << 26});
  return {status: run.status, bytes: run.stdout, errors: run.stderr.toString('latin1')};
}

function hasWholeWords() {
  return childProcess.spawnSync(env.WORDSWAP_EXE, ['-w', '--help']).status === 0;
}

// The English words of a table text, in its order.
function wordsOf(text) {
  return text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => line.split('\t'));
}

// A random line of the table's English words among other bytes.
function randomLine(pick, words) {
  const others = [' ', ':', '(', ')', ',', '1', 'x', '"', '\xa9', '\\->\\', '\\^-1\\', 'h(', 'G', 'Pxl', '\0', '\xff',
                  '\xe9', 'o'];
  let line = pick(3) === 0 ? '' : ':';
  for (let n = pick(12); n > 0; --n) {
    line += pick(3) === 0 ? others[pick(others.length)] : words[pick(words.length)];
  }
  return line;
}

function randomProgram(pick, words) {
  const ends = ['\r\n', '\r', '\n'];
  const lines = ['\\START92\\', '\\COMMENT=' + randomLine(pick, words), '\\NAME=p', '\\FILE=P.89P', '()'];
  for (let n = pick(6) === 0 ? pick(400) : pick(40); n > 0; --n) lines.push(randomLine(pick, words));
  if (pick(5) === 0) lines.splice(5 + pick(lines.length - 4), 0, '\\STOP92\\');
  let program = '';
  for (const line of lines) program += line + ends[pick(3)];
  if (pick(8) === 0) program = program.slice(0, program.length - 1 - pick(2));  // a last line without its end
  if (pick(10) === 0) program = program.slice(0, 40 + pick(program.length)) + '\x1a' + randomLine(pick, words);
  return program;
}

// The sample tables, and variants of them: entries shuffled, foreign words
// taken from other entries, built into table files by the module.
function tables(bench, scratch, pick) {
  const made = [];
  const languages = {PORT: 'PORT.BIN', FRENCH: 'FRENCH.bin', ITALIAN: 'ITALIAN.bin', GERMAN: 'GERMAN.bin',
                     SPANISH: 'SPANISH.bin'};
  for (const [code, file] of Object.entries(languages)) {
    const text = fs.readFileSync(path.join(env.WORDSWAP_SOURCE_DIR, 'examples', 'tables', code + '.txt'), 'latin1');
    made.push({name: code, text, file: path.join(env.WORDSWAP_SAMPLE_TABLES, file)});
  }
  for (let v = 0; v < 4; ++v) {
    const entries = wordsOf(made[v].text);
    for (let k = entries.length - 1; k > 0; --k) {
      const j = pick(k + 1);
      [entries[k], entries[j]] = [entries[j], entries[k]];
      if (v % 2 === 1 && pick(4) === 0) entries[k][1] = entries[pick(entries.length)][0] + 'x';
    }
    const text = entries.map((e) => e.join('\t')).join('\n') + '\n';
    const problem = bench.useTable('VARIANT.txt', latin1(text));
    if (problem) throw new Error('variant ' + v + ': ' + problem);
    const file = path.join(scratch, 'VARIANT' + v + '.bin');
    fs.writeFileSync(file, Buffer.from(bench.tableFile()));
    made.push({name: 'variant ' + v, text, file});
  }
  return made;
}

async function main() {
  const module = await createWordswap();
  const bench = new module.Workbench();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wordswap-random-'));
  const pick = generator(kSeed);
  const modes = hasWholeWords() ? [false, true] : [false];
  if (modes.length === 1) console.log('whole words only: not compared, wordswap has no -w yet');
  let compared = 0;
  let failures = 0;
  let shortOnes = 0;
  try {
    const all = tables(bench, scratch, pick);
    for (let p = 0; p < kPrograms; ++p) {
      const table = all[p % all.length];
      const program = randomProgram(pick, wordsOf(table.text).map((e) => e[0]));
      const file = path.join(scratch, 'P' + p + '.TXT');
      fs.writeFileSync(file, latin1(program));
      bench.useTable('TABLE.txt', latin1(table.text));
      for (const wholeWords of modes) {
        const expected = commandLine(table.file, file, wholeWords);
        const summary = bench.convert(latin1(program), wholeWords, false);
        const got = Buffer.from(bench.output());
        // A program shorter than its header is refused by the page; a run for
        // scripts that does not refuse it yet makes its header up.
        const short = summary.refusal.includes('fewer than its 5 header lines');
        if (short) ++shortOnes;
        const same = summary.refusal ? expected.status !== 0 || short : expected.status === 0 && got.equals(expected.bytes);
        ++compared;
        if (!same && ++failures <= 3) {
          console.log('seed ' + kSeed + ', program ' + p + ' (' + table.name + (wholeWords ? ', -w' : '') + '): ' +
                      'the module ' + (summary.refusal || 'gave ' + got.length + ' bytes') + ', the command line ' +
                      (expected.status === 0 ? expected.bytes.length + ' bytes' : expected.errors) + '\n' +
                      JSON.stringify(program.slice(0, 400)));
        }
      }
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log(compared + ' conversions compared, ' + failures + ' differ; ' + shortOnes +
              ' of programs shorter than their header, which the page refuses');
  process.exit(failures === 0 && compared >= kPrograms ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
