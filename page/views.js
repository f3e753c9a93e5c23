// The program views: a program as it was, and as converted, with the spans replacements made in <mark> and the words
// guard rows kept marked apart, their reasons shown on hover and focus.
'use strict';

// The lines of a program as it was, each of its line ends (CR LF, CR or LF) shown as a line break.
function showProgram(pre, bytes) {
  pre.textContent = textOfBytes(bytes).replace(/\r\n?/g, '\n');
}

// The converted program, whose lines all end with CR LF, with its marks:
// three numbers a mark (start, end, 0 for a replaced span or 1 plus the
// number of a kept word's reason), in order.
function showConverted(pre, bytes, spans, reasonOf) {
  const text = textOfBytes(bytes);
  const shown = document.createDocumentFragment();
  const plain = (from, to) => {
    if (to > from) shown.appendChild(document.createTextNode(text.slice(from, to).replace(/\r\n/g, '\n')));
  };
  let at = 0;
  for (let k = 0; k < spans.length; k += 3) {
    const start = spans[k];
    const end = spans[k + 1];
    const kind = spans[k + 2];
    plain(at, start);
    let mark;
    if (kind === 0) {
      mark = document.createElement('mark');
    } else {
      const reason = reasonOf(kind);
      mark = document.createElement('span');
      mark.className = 'kept';
      mark.tabIndex = 0;
      mark.dataset.reason = reason;
      mark.setAttribute('role', 'note');
      mark.setAttribute('aria-label', reason);
    }
    mark.textContent = text.slice(start, end);
    shown.appendChild(mark);
    at = end;
  }
  plain(at, text.length);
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
