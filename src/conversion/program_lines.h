// A program file's text lines from its bytes, fed a piece at a time: CR, CR LF or LF ends, zero bytes dropped, Ctrl-Z the end.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace wordswap {

// The line rules of a program file. A line ends at a CR, at CR LF (also
// when the CR ends one piece of the bytes and the LF starts the next) or
// at an LF that does not directly follow a CR. A zero byte is dropped. A
// Ctrl-Z ends the data: the line before it, if any, is the last, and no
// byte after it is looked at. A last line without its end is a line too.
//
// The bytes are fed a piece at a time and looked at in place: the lines
// that lie whole in a piece are given as views into it, many at a time. A
// line that needs more than a view (one that crosses into the next piece,
// or holds a zero byte, or is cut short by a Ctrl-Z or by the end of the
// data) is put together in storage of its own and given alone.
class ProgramLines {
 public:
  // Starts on the bytes of another program.
  void restart() noexcept;

  // The next bytes of the program. They must stay as they are until take()
  // has given 0.
  void feed(std::string_view bytes) noexcept;

  // The program has no more bytes than those fed.
  void finish() noexcept { finished_ = true; }

  // The next lines into `lines`, which has room for one at least, and how
  // many: every line from here that lies whole in the bytes fed and needs
  // no rework, as many as there is room for, as views into those bytes; or
  // else the next line alone, in storage of its own. Either way the lines
  // given lie one after another in one buffer, and stay valid until the
  // next call. 0 when the bytes fed hold no more lines: then the lines have
  // ended, or more bytes (or finish()) are needed to go on.
  std::size_t take(std::span<std::string_view> lines);

  // Whether every line has been given: a Ctrl-Z ended the data, or the
  // bytes are finished.
  bool ended() const noexcept { return !holdsPartLine() && (atCtrlZ_ || (finished_ && begin_ == size_)); }

  // Whether a Ctrl-Z ended the data.
  bool endedAtCtrlZ() const noexcept { return atCtrlZ_; }

  // Whether the bytes taken hold the start of a line not yet complete,
  // which the next bytes go on (or at least say whether an LF follows its
  // CR).
  bool holdsPartLine() const noexcept { return lineBegun_ || afterCr_; }

 private:
  std::size_t takePlainLines(std::string_view* lines, std::size_t most);
  std::size_t nextZeroOrCtrlZ(std::size_t from) const noexcept;
  std::size_t nextSpecialByte(std::size_t from) noexcept;
  bool takeOtherLine();
  bool takeLineFeedAfterCr();
  bool beginLine();
  bool completeLine();

  // The bytes fed last: data_[begin_, size_) are still to be looked at.
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t begin_ = 0;
  bool finished_ = false;
  bool atCtrlZ_ = false;
  // data_[begin_, plainUntil_) holds no zero byte and no Ctrl-Z
  // (plainUntil_ may lie before begin_, when it says nothing).
  std::size_t plainUntil_ = 0;
  // Where each of CR, LF, zero and Ctrl-Z comes next in the bytes fed last,
  // as far as it was looked for (kNotLookedFor, or size_ when it does not).
  static constexpr std::size_t kNotLookedFor = static_cast<std::size_t>(-1);
  std::array<std::size_t, 4> nextSpecial_{};
  // The line being put together, which has begun (a zero byte dropped
  // counts) or has had its CR and waits to see whether an LF follows.
  std::string line_;
  bool lineBegun_ = false;
  bool afterCr_ = false;
};

}  // namespace wordswap
