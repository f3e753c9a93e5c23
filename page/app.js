// The page's controls: the programs chosen or dropped, the table in use (a sample language, a table file, or edited),
// the rule, and each program converted into the language or back to English, with a Download for each.
'use strict';

const kLanguages = {
  PORT: {name: 'Portuguese', file: 'PORT.BIN', text: 'PORT.txt'},
  FRENCH: {name: 'French', file: 'FRENCH.bin', text: 'FRENCH.txt'},
  ITALIAN: {name: 'Italian', file: 'ITALIAN.bin', text: 'ITALIAN.txt'},
  GERMAN: {name: 'German', file: 'GERMAN.bin', text: 'GERMAN.txt'},
  SPANISH: {name: 'Spanish', file: 'SPANISH.bin', text: 'SPANISH.txt'},
};

// What the tests and the README's figures read: when the page was ready,
// and how long the last conversion took to be shown (ms).
const wordswapTimes = {ready: 0, shown: 0};
window.wordswapTimes = wordswapTimes;

const page = {
  bench: null,
  editor: null,
  programs: [],          // {name, bytes} of the files last chosen
  back: false,           // the last conversion was back to English
  table: null,           // {label, file, text}: the table in use
  choice: '',            // the Language choice of the table in use ('own': a table file)
  chosenAt: 0,
};

const $ = (id) => document.getElementById(id);

function setStatus() {
  const table = page.table;
  let text = 'Table in use: ' + table.label + (page.editor && page.editor.unsaved ? ', edited' : '');
  if ($('whole-words').checked) text += '; whole words only';
  $('table-in-use').textContent = text;
}

function showProblem(text) {
  $('problems').replaceChildren(paragraph(text));
}

function clearResults() {
  forgetLinks($('results'));
  $('results').replaceChildren();
}

// The sample table of a language taken for use.
function useLanguage(code) {
  const language = kLanguages[code];
  const problem = page.bench.useTable(language.text, $('table-' + code).textContent);
  if (problem) throw new Error(problem);  // the sample tables are sound: the build checks them
  page.table = {label: language.name + ' (sample table)', file: language.file, text: language.text};
  page.choice = code;
  removeTableOption();
  $('problems').replaceChildren();
}

function removeTableOption() {
  const option = $('language').querySelector('option[value="own"]');
  if (option) option.remove();
}

// A table file chosen: taken for use, or refused with the reason. A
// refused one takes away every result converted before, and the table in
// use stays what it was, its edits and its Language choice with it, so that
// what is edited and saved is always the table that the status names.
async function useTableFile(file) {
  const bytes = await bytesOfFile(file);
  const problem = page.bench.useTable(file.name, bytes);
  if (problem) {
    clearResults();
    showProblem(file.name + ': ' + problem.split('\n').join('; '));
    $('table-file').value = '';  // so that the file, once mended, can be chosen again
    return;
  }
  removeTableOption();
  const option = document.createElement('option');
  option.value = 'own';
  option.textContent = 'Table file: ' + file.name;
  $('language').appendChild(option);
  $('language').value = 'own';
  page.choice = 'own';
  const base = file.name.replace(/\.(bin|txt)$/i, '');
  page.table = {label: file.name, file: base + '.bin', text: base + '.txt'};
  $('problems').replaceChildren();
  tableChanged();
}

// Whether the table in use may give way to `what`: yes, unless it holds
// edits not saved and the user says no.
function mayReplaceTable(what) {
  return !page.editor.unsaved || confirm('The edited table is not saved. Take ' + what + ' instead?');
}

function tableChanged() {
  if (page.editor.open) page.editor.load();
  setStatus();
  convertAll();
}

// Every program chosen converted again, into the language or back.
function convertAll() {
  if (page.programs.length === 0) return;
  clearResults();
  const problem = page.editor.problem();
  if (problem) {
    showProblem('The edited table cannot be used: ' + problem);
    return;
  }
  $('problems').replaceChildren();
  const wholeWords = $('whole-words').checked;
  const results = document.createDocumentFragment();
  if (page.back) results.appendChild(reversedFindings(wholeWords));
  for (const program of page.programs) results.appendChild(convertOne(program, wholeWords));
  $('results').appendChild(results);
  const started = page.chosenAt;
  requestAnimationFrame(() => setTimeout(() => {
    if (started) wordswapTimes.shown = performance.now() - started;
    page.chosenAt = 0;
    document.body.dataset.converted = String(Number(document.body.dataset.converted || 0) + 1);
  }, 0));
}

function convertOne(program, wholeWords) {
  const article = document.createElement('article');
  article.className = 'result';
  const heading = document.createElement('h3');
  const into = page.back ? 'back to English' : 'into ' + page.table.label;
  heading.textContent = program.name + ', ' + into;
  article.appendChild(heading);
  const summary = page.bench.convert(program.bytes, wholeWords, page.back);
  if (summary.refusal) {
    article.appendChild(paragraph(program.name + ': ' + summary.refusal, 'refusal'));
    return article;
  }
  const bytes = new Uint8Array(page.bench.output());
  const spans = new Uint32Array(page.bench.marks());
  article.appendChild(paragraph(summary.countLine, 'count'));
  const download = document.createElement('p');
  download.appendChild(downloadLink(program.name, bytes));
  article.appendChild(download);
  const views = document.createElement('div');
  views.className = 'views';
  const before = programFigure('As it was: ' + program.name);
  const after = programFigure(page.back ? 'Back in English' : 'Converted');
  showProgram(before.pre, program.bytes);
  const reasons = [];
  for (let k = 2; k < spans.length; k += 3) {
    if (spans[k] > reasons.length) reasons.push(page.bench.reason(spans[k]));
  }
  showConverted(after.pre, bytes, spans, reasons);
  views.append(before.figure, after.figure);
  article.appendChild(views);
  return article;
}

// What the reversed table holds that no order makes safe, as the table tool names it.
function reversedFindings(wholeWords) {
  const box = document.createElement('div');
  box.className = 'reversed';
  const list = page.bench.reversedFindings(wholeWords);
  if (list.size() === 0) {
    box.appendChild(paragraph('The reversed table: no problems found.'));
  } else {
    box.appendChild(paragraph('The reversed table holds what no order makes safe:'));
    const items = document.createElement('ul');
    for (let k = 0; k < list.size(); ++k) {
      const item = document.createElement('li');
      item.textContent = list.get(k);
      items.appendChild(item);
    }
    box.appendChild(items);
  }
  list.delete();
  return box;
}

async function choosePrograms(files) {
  page.chosenAt = performance.now();
  page.programs = await Promise.all(Array.from(files, async (file) => ({name: file.name, bytes: await bytesOfFile(file)})));
  page.back = false;
  convertAll();
}

function wireControls() {
  $('program-file').addEventListener('change', (event) => {
    if (event.target.files.length > 0) choosePrograms(event.target.files);
  });
  $('language').addEventListener('change', (event) => {
    if (event.target.value === 'own') return;
    if (!mayReplaceTable('the ' + kLanguages[event.target.value].name + ' sample table')) {
      event.target.value = page.choice;
      return;
    }
    useLanguage(event.target.value);
    tableChanged();
  });
  $('table-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    if (!mayReplaceTable('the table ' + file.name)) {
      event.target.value = '';
      return;
    }
    useTableFile(file);
  });
  $('whole-words').addEventListener('change', (event) => {
    page.editor.wholeWords = event.target.checked;
    if (page.editor.open) page.editor.refresh();
    setStatus();
    convertAll();
  });
  $('back').addEventListener('click', () => {
    if (page.programs.length === 0) {
      showProblem('Choose a program file first: it is converted back to English with the reversed table.');
      return;
    }
    page.back = true;
    convertAll();
  });
  $('edit').addEventListener('click', () => {
    const opening = !page.editor.open;
    if (opening) page.editor.show(); else page.editor.hide();
    $('edit').setAttribute('aria-expanded', String(opening));
    if (opening) $('editor-heading').scrollIntoView();
  });
  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    if (++dragDepth === 1) $('drop-hint').hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (--dragDepth === 0) $('drop-hint').hidden = true;
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    if (event.dataTransfer.files.length > 0) choosePrograms(event.dataTransfer.files);
  });
  window.addEventListener('beforeunload', (event) => {
    if (!page.editor.unsaved) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

async function start() {
  let module;
  try {
    module = await createWordswap();
    page.bench = new module.Workbench();
  } catch (error) {
    $('table-in-use').textContent = 'The converter could not be loaded in this browser: ' + error.message;
    return;
  }
  page.editor = new TableEditor(page.bench, () => { setStatus(); convertAll(); }, () => page.table);
  useLanguage($('language').value);
  wireControls();
  for (const id of ['program-file', 'language', 'table-file', 'back', 'edit', 'whole-words']) $(id).disabled = false;
  setStatus();
  wordswapTimes.ready = performance.now();
  document.body.dataset.ready = 'true';
}

start();
