// Bytes and text, one to one: the page shows and takes every byte as the character of its value (Latin-1), and offers
// bytes for download through Blob URLs.
'use strict';

// The text of bytes, a character a byte.
function textOfBytes(bytes) {
  const chunk = 8192;
  let text = '';
  for (let at = 0; at < bytes.length; at += chunk) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + chunk));
  }
  return text;
}

// The place of the first character of `text` that is no byte (above 255), or -1.
function firstNonByte(text) {
  for (let at = 0; at < text.length; ++at) {
    if (text.charCodeAt(at) > 255) return at;
  }
  return -1;
}

// The bytes of a file the user chose or dropped.
async function bytesOfFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// A link that offers `bytes` as the file `name`: "Download NAME". Its URL is
// let go when the link leaves the page (forgetLinks).
const offeredUrls = new Set();
function downloadLink(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  offeredUrls.add(url);
  const link = document.createElement('a');
  link.className = 'download';
  link.href = url;
  link.download = name;
  link.textContent = 'Download ' + name;
  return link;
}

// Lets go of the URLs of the links inside `element`.
function forgetLinks(element) {
  for (const link of element.querySelectorAll('a.download')) {
    if (offeredUrls.delete(link.href)) URL.revokeObjectURL(link.href);
  }
}
