// Turning the bytes a terminal sends into keys: a table of the escape sequences of common terminals.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "runtime/console/line_editor.h"

namespace wordswap {

// How long the reader waits for the next byte of an escape sequence that has
// begun. Terminals send a key's sequence in one write, so its bytes arrive
// together; a lone Esc is followed by nothing within this time.
inline constexpr std::chrono::milliseconds kEscapeSequenceTimeout{50};

// Escape sequences longer than this are not keys; what has come is taken as
// one unknown key.
inline constexpr std::size_t kMaxKeySequenceLength = 32;

struct DecodedKey {
  bool needMore = false;   // the bytes are the start of a sequence: wait for more
  Key key = key::Unknown;  // otherwise the key ...
  std::size_t length = 0;  // ... and the number of bytes it took
};

// Decodes the first key of `bytes` (not empty). `moreMayCome` is false once
// the timeout has passed without another byte: an incomplete sequence is
// then decided, a lone Esc being the Esc key and anything longer an unknown
// key. Bytes other than escape sequences are keys of their own code, except
// 127, which the Backspace key of most terminals sends, and which is read as
// Backspace (Ctrl-H).
DecodedKey decodeKey(std::string_view bytes, bool moreMayCome);

}  // namespace wordswap
