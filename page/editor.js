// Making a table: the 273 entries of the table in use, edited in place, with the check's findings live beside the
// entries they concern, and saved as a table file and as its text.
'use strict';

const kEntries = 273;

class TableEditor {
  // `bench` holds the table; onChange() is called after edits, and
  // saveNames() gives the names to save the table under ({file, text}).
  constructor(bench, onChange, saveNames) {
    this.bench = bench;
    this.onChange = onChange;
    this.saveNames = saveNames;
    this.section = document.getElementById('editor');
    this.body = document.getElementById('entries');
    this.findingsBox = document.getElementById('findings');
    this.savedBox = document.getElementById('saved');
    this.rows = [];
    this.wholeWords = false;
    this.unsaved = false;
    this.refreshTimer = 0;
    document.getElementById('save').addEventListener('click', () => this.save());
  }

  get open() { return !this.section.hidden; }

  // Opens the editor on the table in use.
  show() {
    if (this.rows.length === 0) this.build();
    this.load();
    this.section.hidden = false;
  }

  hide() { this.section.hidden = true; }

  build() {
    const rows = document.createDocumentFragment();
    for (let entry = 1; entry <= kEntries; ++entry) {
      const row = document.createElement('tr');
      row.id = 'entry-' + entry;
      const number = document.createElement('td');
      number.textContent = String(entry);
      const english = this.wordInput('English word of entry ' + entry);
      const foreign = this.wordInput('Foreign word of entry ' + entry);
      const notes = document.createElement('td');
      notes.className = 'notes';
      const input = () => this.edited(entry);
      english.input.addEventListener('input', input);
      foreign.input.addEventListener('input', input);
      row.append(number, english.cell, foreign.cell, notes);
      rows.appendChild(row);
      this.rows.push({row, english: english.input, foreign: foreign.input, notes, problem: ''});
    }
    this.body.appendChild(rows);
  }

  wordInput(label) {
    const cell = document.createElement('td');
    const input = document.createElement('input');
    input.type = 'text';
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.setAttribute('aria-label', label);
    cell.appendChild(input);
    return {cell, input};
  }

  // The words of the table in use into the inputs.
  load() {
    for (let entry = 1; entry <= kEntries; ++entry) {
      const row = this.rows[entry - 1];
      row.english.value = this.bench.english(entry);
      row.foreign.value = this.bench.foreign(entry);
      row.problem = '';
      row.english.removeAttribute('aria-invalid');
      row.foreign.removeAttribute('aria-invalid');
    }
    this.unsaved = false;
    this.savedBox.replaceChildren();
    this.refresh();
  }

  edited(entry) {
    const row = this.rows[entry - 1];
    const english = row.english.value;
    const foreign = row.foreign.value;
    const nonByte = [english, foreign].map(firstNonByte);
    if (nonByte[0] >= 0 || nonByte[1] >= 0) {
      const word = nonByte[0] >= 0 ? english : foreign;
      const at = nonByte[0] >= 0 ? nonByte[0] : nonByte[1];
      row.problem = '"' + String.fromCodePoint(word.codePointAt(at)) +
          '" is no single byte: a table holds bytes, one a character (Latin-1)';
    } else {
      row.problem = this.bench.setEntry(entry, english, foreign);
    }
    const englishBad = row.problem !== '' && (nonByte[0] >= 0 || (nonByte[1] < 0 && row.problem.includes('English')));
    row.english.setAttribute('aria-invalid', String(englishBad));
    row.foreign.setAttribute('aria-invalid', String(row.problem !== '' && !englishBad));
    this.unsaved = true;
    this.savedBox.replaceChildren();
    clearTimeout(this.refreshTimer);
    this.refreshTimer = setTimeout(() => {
      this.refresh();
      this.onChange();
    }, 150);
  }

  // Whether any entry holds what a table cannot; its text then.
  problem() {
    for (let entry = 1; entry <= kEntries; ++entry) {
      const row = this.rows[entry - 1];
      if (row && row.problem) return 'entry ' + entry + ': ' + row.problem;
    }
    return '';
  }

  // The findings beside their entries, and all of them above the entries.
  refresh() {
    for (const row of this.rows) {
      row.notes.replaceChildren();
      row.row.classList.remove('concerned');
      if (row.problem) row.notes.appendChild(paragraph(row.problem, 'finding'));
    }
    const list = this.bench.findings(this.wholeWords);
    const summary = document.createElement('ul');
    for (let k = 0; k < list.size(); ++k) {
      const finding = list.get(k);
      for (const entry of [finding.entry, finding.other]) {
        if (entry < 1 || entry > kEntries) continue;
        const row = this.rows[entry - 1];
        row.row.classList.add('concerned');
        row.notes.appendChild(this.findingNote(finding));
      }
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#entry-' + finding.entry;
      link.textContent = finding.message;
      item.appendChild(link);
      summary.appendChild(item);
    }
    const count = list.size();
    list.delete();
    const problem = this.problem();
    const head = problem ? paragraph(problem, 'refusal')
        : paragraph(count === 0 ? '273 entries, no problems found'
                                : count + (count === 1 ? ' finding' : ' findings') + ' of the check:');
    this.findingsBox.replaceChildren(head);
    if (count > 0) this.findingsBox.appendChild(summary);
  }

  findingNote(finding) {
    return paragraph(finding.message, 'finding');
  }

  // Offers the table file and its text under the names given.
  save() {
    const names = this.saveNames();
    const problem = this.problem() || this.bench.tableProblem();
    forgetLinks(this.savedBox);
    if (problem) {
      this.savedBox.replaceChildren(paragraph('The table cannot be saved: ' + problem, 'refusal'));
      return;
    }
    const file = downloadLink(names.file, this.bench.tableFile());
    const text = downloadLink(names.text, bytesOfLatin1(this.bench.tableText()));
    for (const link of [file, text]) link.addEventListener('click', () => { this.unsaved = false; });
    this.savedBox.replaceChildren(file, ' ', text);
    file.focus();
  }
}

// The bytes of a text every character of which is a byte.
function bytesOfLatin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at);
  return bytes;
}
