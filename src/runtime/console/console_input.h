// The two questions, askText and askNumber: a prompt, an answer line, and "Redo from start".
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

// Prints the prompt unchanged, reads one answer line (from the keyboard, or
// byte by byte from redirected standard input) and returns it read as a
// text, asking again after "Redo from start" until one answer is given.
// The end of redirected input raises 62 "Input past end of file"; the break
// key (Ctrl-C, Ctrl-Break, the byte 3, or SIGINT while the answer is read)
// ends the run through breakProgram, which throws RunEnded (endings.h).
std::string askText(std::string_view prompt);

// The same, with the answer read as a single-precision number; "Overflow"
// and "Type mismatch" are shown before "Redo from start".
float askNumber(std::string_view prompt);

}  // namespace wordswap
