// The program views: a program as it was, and as converted, with the spans replacements made in <mark> and the words
// guard rows kept marked apart, their reasons shown on hover and focus.
'use strict';

// A long program is shown in blocks of lines that the browser lays out only
// when they scroll into view (content-visibility), each sized by its lines
// until then: a 64 KB program takes about a tenth of the time to show.
const kLinesPerBlock = 64;

function lineBlock(lines) {
  const block = document.createElement('div');
  block.className = 'lines';
  block.style.containIntrinsicBlockSize = 'auto ' + (lines * 1.35).toFixed(2) + 'em';
  return block;
}

// The places after every kLinesPerBlock-th line end of `text`, and its end.
function blockEnds(text, lineEnd) {
  const ends = [];
  let lines = 0;
  for (let at = text.indexOf(lineEnd); at >= 0; at = text.indexOf(lineEnd, at + lineEnd.length)) {
    if (++lines % kLinesPerBlock === 0) ends.push(at + lineEnd.length);
  }
  if (ends.length === 0 || ends[ends.length - 1] < text.length) ends.push(text.length);
  return ends;
}

// The lines of a program as it was, each of its line ends (CR LF, CR or LF) shown as a line break.
function showProgram(pre, bytes) {
  const text = textOfBytes(bytes).replace(/\r\n?/g, '\n');
  const shown = document.createDocumentFragment();
  let from = 0;
  for (const end of blockEnds(text, '\n')) {
    const block = lineBlock(kLinesPerBlock);
    block.textContent = text.slice(from, end);
    shown.appendChild(block);
    from = end;
  }
  pre.replaceChildren(shown);
}

// Text as HTML, in an element or in an attribute's quotes.
function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
}

// The HTML of the converted text [from, to) with the marks spans[first, last).
function markedHtml(text, from, to, spans, first, last, reasons) {
  const plain = (a, b) => escapeHtml(text.slice(a, b).replace(/\r\n/g, '\n'));
  let html = '';
  let at = from;
  for (let k = first; k < last; k += 3) {
    const start = spans[k];
    const kind = spans[k + 2];
    html += plain(at, start);
    const word = escapeHtml(text.slice(start, spans[k + 1]));
    if (kind === 0) {
      html += '<mark>' + word + '</mark>';
    } else {
      const reason = escapeHtml(reasons[kind - 1]);
      html += '<span class="kept" tabindex="0" role="note" data-reason="' + reason + '" aria-label="' + reason +
          '">' + word + '</span>';
    }
    at = spans[k + 1];
  }
  return html + plain(at, to);
}

// The blocks of lines marked at once; those after them, as they scroll into view.
const kBlocksMarkedAtOnce = 2;

// The converted program, whose lines all end with CR LF, with its marks:
// three numbers a mark (start, end, 0 for a replaced span or 1 plus the
// number of a kept word's reason, in `reasons`), in order. No mark holds a
// line end, so none crosses from one block of lines into the next. The
// first blocks are marked at once; a later block shows its text, and is
// marked when it first scrolls into view: a 64 KB program's thousands of
// marks would otherwise take more time to show than its conversion.
function showConverted(pre, bytes, spans, reasons) {
  const text = textOfBytes(bytes);
  const shown = document.createDocumentFragment();
  const later = 'oncontentvisibilityautostatechange' in pre;
  let from = 0;
  let k = 0;
  let count = 0;
  for (const end of blockEnds(text, '\r\n')) {
    const first = k;
    while (k < spans.length && spans[k] < end) k += 3;
    const block = lineBlock(kLinesPerBlock);
    const start = from;
    const last = k;
    const mark = () => { block.innerHTML = markedHtml(text, start, end, spans, first, last, reasons); };
    if (first === last || count++ < kBlocksMarkedAtOnce || !later) {
      mark();
    } else {
      block.textContent = text.slice(start, end).replace(/\r\n/g, '\n');
      const onShown = (event) => {
        if (event.skipped) return;
        block.removeEventListener('contentvisibilityautostatechange', onShown);
        mark();
      };
      block.addEventListener('contentvisibilityautostatechange', onShown);
    }
    shown.appendChild(block);
    from = end;
  }
  pre.replaceChildren(shown);
}

// A figure holding a program view: its caption and a box that scrolls on its own.
function programFigure(caption) {
  const figure = document.createElement('figure');
  const title = document.createElement('figcaption');
  title.textContent = caption;
  const pre = document.createElement('pre');
  pre.tabIndex = 0;
  figure.append(title, pre);
  pre.setAttribute('aria-label', caption);
  return {figure, pre};
}

// A paragraph of text of the given class.
function paragraph(text, className) {
  const p = document.createElement('p');
  if (className) p.className = className;
  p.textContent = text;
  return p;
}
