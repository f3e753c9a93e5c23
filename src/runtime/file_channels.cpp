#include "runtime/file_channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/file_names.h"
#include "runtime/host_file.h"
#include "runtime/replacement_file.h"
#include "runtime/run_error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordswap {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kBlockSize = 64 * 1024;  // one hand-over to or from the host
constexpr std::size_t kRecordLengthBytes = 2;
constexpr std::size_t kLongestRecordWord = kRecordSize - kRecordLengthBytes;
constexpr std::size_t kRecordsAhead = kBlockSize / kRecordSize;  // a language table in two block reads

struct Channel {
  FileMode mode = FileMode::LineInput;
  std::string path;
  HostFile file;
  dev_t device = 0;
  ino_t inode = 0;

  // Line channels. LineInput: the unread bytes are buffer[begin, end); a
  // line is consumed only once it is complete, so the buffer grows to hold
  // a line longer than itself. LineOutput: buffer[0, end) waits to be written.
  std::vector<char> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool atEnd = false;    // LineInput: a Ctrl-Z was met
  // LineOutput opened with ReplaceOnClose: the new file that `file`
  // writes, put in place of `path` when the channel closes well, and
  // removed when the channel goes any other way.
  ReplacementFile replacement;
  std::string pending;   // LineInput: the line being put together
  // LineInput: buffer[begin, plainUntil) holds no zero byte and no Ctrl-Z
  // (plainUntil may lie before begin, when it says nothing).
  std::size_t plainUntil = 0;

  // RecordAccess.
  std::uint64_t record = 0;  // where the next read starts, from 0
  bool recordAtEnd = false;  // the latest read ran into the end of the file
  // A regular file's records are read ahead a block at a time into
  // `buffer`: it holds the bytes from record `blockFirst` on, of which the
  // first `blockBytes` were in the file when the block was read and the
  // rest are zeros. Nothing writes to a channel's records, so a block stays
  // good until the channel closes.
  bool readsAhead = false;
  bool blockHeld = false;
  std::uint64_t blockFirst = 0;
  std::size_t blockBytes = 0;
};

// The channel table: slot n holds channel n while it is open.
std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channelTable;

bool validChannelNumber(int channel) noexcept { return channel >= 1 && channel <= kMaxChannel; }

Channel& openChannel(int channel) {
  if (!validChannelNumber(channel) || !channelTable[static_cast<std::size_t>(channel)]) {
    throw RunError(err::BadFileNameOrNumber);
  }
  return *channelTable[static_cast<std::size_t>(channel)];
}

bool readOnlyByMode(const struct stat& status) noexcept {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The open channel that holds the host file, if any.
const Channel* channelHolding(const struct stat& status) noexcept {
  for (const auto& slot : channelTable) {
    if (slot && slot->device == status.st_dev && slot->inode == status.st_ino) {
      return slot.get();
    }
  }
  return nullptr;
}

// ENOENT on opening: the file or a directory on its way is missing.
int missingFileError(const HostName& name) noexcept {
  struct stat status {};
  const std::string directory = name.directory.empty() ? "/" : name.directory;
  if (::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return err::FileNotFound;
  }
  return err::PathNotFound;
}

// ---- Line input -------------------------------------------------------

// Reads more bytes behind the unread ones; false at the end of the data.
bool fillBuffer(Channel& ch) {
  if (ch.begin > 0) {
    std::memmove(ch.buffer.data(), ch.buffer.data() + ch.begin, ch.end - ch.begin);
    ch.end -= ch.begin;
    ch.plainUntil = ch.plainUntil > ch.begin ? ch.plainUntil - ch.begin : 0;
    ch.begin = 0;
  }
  if (ch.end == ch.buffer.size()) {
    ch.buffer.resize(ch.buffer.size() * 2);
  }
  const ssize_t count = readSome(ch.file.descriptor(), ch.buffer.data() + ch.end, ch.buffer.size() - ch.end);
  if (count < 0) {
    raiseHostError(errno, FileAction::Read);
  }
  ch.end += static_cast<std::size_t>(count);
  return count > 0;
}

// The next position of one byte in the unread part of a line channel,
// remembered so that no byte is searched twice. Positions count from the
// start of the line, which stays put while the line is read.
class ByteFinder {
 public:
  explicit ByteFinder(char byte) noexcept : byte_(byte) {}

  // The first position in [from, to) holding the byte, or `to`.
  std::size_t next(const char* line, std::size_t from, std::size_t to) noexcept {
    if (found_ != kNone && found_ >= from) {
      return std::min(found_, to);
    }
    const std::size_t start = std::max(from, searchedTo_);
    if (start < to) {
      if (const void* hit = std::memchr(line + start, byte_, to - start)) {
        found_ = static_cast<std::size_t>(static_cast<const char*>(hit) - line);
        searchedTo_ = found_ + 1;
        return found_;
      }
    }
    found_ = kNone;
    searchedTo_ = std::max(searchedTo_, to);
    return to;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  char byte_;
  std::size_t found_ = kNone;
  std::size_t searchedTo_ = 0;
};

// The first position in [from, to) of the buffer holding a zero byte or a
// Ctrl-Z, or `to`. Called about once per buffer load, so kept out of the
// line-by-line path.
[[gnu::noinline]] std::size_t nextSpecialByte(const Channel& ch, std::size_t from, std::size_t to) noexcept {
  const char* data = ch.buffer.data();
  std::size_t stop = to;
  for (const char byte : {'\0', kCtrlZ}) {
    if (const void* hit = std::memchr(data + from, byte, stop - from)) {
      stop = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    }
  }
  return stop;
}

// A line ends at a CR, at CR LF (the LF belongs to the end), or at an LF
// that does not directly follow a CR. lineEndsAt gives one bit for each
// byte among the 64 at `base`, as far as `limit`, that ends a line there:
// every CR, and every LF whose byte before is no CR. `crBefore` says
// whether the byte before `base` is a CR that ends the line before it.
inline std::uint64_t lineEndsAt(const char* data, std::size_t base, std::size_t limit, bool crBefore) noexcept {
  const std::size_t count = std::min<std::size_t>(64, limit - base);
  std::uint64_t carriageReturns = 0;
  std::uint64_t lineFeeds = 0;
#if defined(__SSE2__)
  if (count == 64) {
    const __m128i crs = _mm_set1_epi8(kCarriageReturn);
    const __m128i lfs = _mm_set1_epi8(kLineFeed);
    for (std::size_t k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + 16 * k));
      carriageReturns |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs)))}
                         << (16 * k);
      lineFeeds |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs)))}
                   << (16 * k);
    }
  } else
#endif
  {
    for (std::size_t k = 0; k < count; ++k) {
      carriageReturns |= std::uint64_t{data[base + k] == kCarriageReturn} << k;
      lineFeeds |= std::uint64_t{data[base + k] == kLineFeed} << k;
    }
  }
  return carriageReturns | (lineFeeds & ~((carriageReturns << 1) | std::uint64_t{crBefore}));
}

// Every plain line (see takePlainView) from the reading place on, up to
// `most` of them, as views into the buffer, consumed; gives how many. The
// line ends are found 64 bytes at a time.
std::size_t takePlainViews(Channel& ch, std::string_view* lines, std::size_t most) {
  const char* data = ch.buffer.data();
  if (ch.begin == ch.end) {
    return 0;
  }
  if (ch.plainUntil < ch.end) {
    ch.plainUntil = nextSpecialByte(ch, std::max(ch.plainUntil, ch.begin), ch.end);
  }
  // A line end before `limit` has its next byte in the buffer (so a CR
  // knows whether an LF follows it), and the line it ends holds no zero
  // byte and no Ctrl-Z. The reading place never stands at the LF of a
  // CR LF: whatever took the CR took its LF.
  const std::size_t limit = std::min(ch.plainUntil, ch.end - 1);
  std::size_t begin = ch.begin;
  std::size_t count = 0;
  bool crBefore = false;
  for (std::size_t base = begin; base < limit && count < most; base += 64) {
    const std::uint64_t found = lineEndsAt(data, base, limit, crBefore);
    crBefore = limit - base >= 64 && data[base + 63] == kCarriageReturn;
    for (std::uint64_t ends = found; ends != 0; ends &= ends - 1) {
      const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(ends));
      lines[count++] = std::string_view(data + begin, end - begin);
      begin = data[end] == kCarriageReturn && data[end + 1] == kLineFeed ? end + 2 : end + 1;
      if (count == most) {
        ch.begin = begin;
        return count;
      }
    }
  }
  ch.begin = begin;
  return count;
}

// The common case, taken without looking at each byte twice: a line that
// lies whole in the buffer, ends in a CR or an LF whose next byte is there
// too, and holds no zero byte and no Ctrl-Z. Zero bytes
// and Ctrl-Z are searched for once per buffer load, not once per line. The
// line is given as a view into the buffer and consumed; false, with nothing
// consumed, for any other line.
inline bool takePlainView(Channel& ch, std::string_view& line) { return takePlainViews(ch, &line, 1) == 1; }

// The same plain line copied into `line`, reusing its capacity. When the
// copy cannot be made, `line` is as it was and nothing is consumed.
bool takePlainLine(Channel& ch, std::string& line) {
  const std::size_t start = ch.begin;
  std::string_view view;
  if (!takePlainView(ch, view)) {
    return false;
  }
  try {
    line.assign(view);
  } catch (...) {
    ch.begin = start;
    throw;
  }
  return true;
}

// Puts the next line together in ch.pending and consumes it: any line,
// across buffer loads, with zero bytes dropped and a Ctrl-Z ending the data.
// The line ends at a CR (with the LF right after it, also when that LF
// comes with the next buffer load) or at an LF.
void takeLine(Channel& ch) {
  std::string& out = ch.pending;
  out.clear();
  ByteFinder carriageReturns(kCarriageReturn);
  ByteFinder lineFeeds(kLineFeed);
  ByteFinder zeros('\0');
  ByteFinder ctrlZs(kCtrlZ);
  std::size_t scan = 0;  // from ch.begin
  for (;;) {
    if (ch.begin + scan == ch.end && !fillBuffer(ch)) {
      ch.begin = ch.end;  // a last line without terminator
      return;
    }
    const char* line = ch.buffer.data() + ch.begin;
    const std::size_t available = ch.end - ch.begin;
    std::size_t stop = carriageReturns.next(line, scan, available);
    stop = lineFeeds.next(line, scan, stop);
    stop = zeros.next(line, scan, stop);
    stop = ctrlZs.next(line, scan, stop);
    out.append(line + scan, stop - scan);
    scan = stop;
    if (scan == available) {
      continue;
    }
    const char special = line[scan];
    if (special == '\0') {
      ++scan;  // dropped
    } else if (special == kCtrlZ) {
      ch.begin += scan;  // left unread: the data ends here
      ch.atEnd = true;
      return;
    } else if (special == kLineFeed) {
      ch.begin += scan + 1;  // no CR before it: a CR takes its LF below
      return;
    } else {
      ++scan;
      if (ch.begin + scan == ch.end) {
        fillBuffer(ch);
      }
      if (ch.begin + scan < ch.end && ch.buffer[ch.begin + scan] == kLineFeed) {
        ++scan;
      }
      ch.begin += scan;
      return;
    }
  }
}

// Whether a LineInput channel has no line left; reads ahead, consumes nothing.
[[gnu::noinline]] bool lineInputAtEnd(Channel& ch) {
  if (ch.atEnd) {
    return true;
  }
  if (ch.begin == ch.end && !fillBuffer(ch)) {
    return true;
  }
  if (ch.buffer[ch.begin] == kCtrlZ) {
    ch.atEnd = true;
    return true;
  }
  return false;
}

// Any other line than a plain one (see takePlainLine), or the end of the
// data; kept out of line so that the common case stays small.
[[gnu::noinline]] void readOtherLine(Channel& ch, std::string& line) {
  if (lineInputAtEnd(ch)) {
    throw RunError(err::InputPastEndOfFile);
  }
  // takeLine moves the reading place only once the line is complete, so a
  // failure inside it consumes nothing and leaves `line` as it was.
  takeLine(ch);
  line.swap(ch.pending);
}

// ---- Line output ------------------------------------------------------

// Copies `size` bytes, from sizeof(Word) up to twice it, with two
// overlapping loads and stores of one word each.
template <class Word>
inline void copyOverlapping(char* to, const char* from, std::size_t size) noexcept {
  Word head{};
  Word tail{};
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// Copies `size` bytes, those of a short line without a library call.
inline void copyBytes(char* to, const char* from, std::size_t size) noexcept {
  struct Block {
    char bytes[16];
  };
  if (size >= 8) {
    if (size <= 16) {
      copyOverlapping<std::uint64_t>(to, from, size);
    } else if (size <= 32) {
      copyOverlapping<Block>(to, from, size);
    } else {
      std::memcpy(to, from, size);
    }
  } else if (size >= 4) {
    copyOverlapping<std::uint32_t>(to, from, size);
  } else if (size != 0) {
    // 1 to 3 bytes: the first, the middle and the last.
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// Frees the slot of a channel whose output failed and raises the error.
[[noreturn]] void dropChannel(int channel, int number) {
  channelTable[static_cast<std::size_t>(channel)].reset();
  throw RunError(number);
}

// Hands one block to the host: 0, or the error number, after which the
// channel must be closed (what the host did not take is lost).
int handOver(Channel& ch, const char* data, std::size_t size) noexcept {
  const ssize_t count = writeBlock(ch.file.descriptor(), data, size);
  if (count < 0) {
    return errorNumberForErrno(errno, FileAction::Write);
  }
  return static_cast<std::size_t>(count) < size ? err::DiskFull : 0;
}

int putBytes(Channel& ch, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    if (ch.end == 0 && size >= kBlockSize) {
      if (const int error = handOver(ch, data, kBlockSize)) {
        return error;
      }
      data += kBlockSize;
      size -= kBlockSize;
      continue;
    }
    const std::size_t part = std::min(size, kBlockSize - ch.end);
    std::memcpy(ch.buffer.data() + ch.end, data, part);
    ch.end += part;
    data += part;
    size -= part;
    if (ch.end == kBlockSize) {
      ch.end = 0;
      if (const int error = handOver(ch, ch.buffer.data(), kBlockSize)) {
        return error;
      }
    }
  }
  return 0;
}

constexpr char kTerminator[] = {kCarriageReturn, kLineFeed};
static_assert(kLineEnd == std::string_view(kTerminator, sizeof kTerminator));

// A line and its CR LF that fill the output buffer: blocks are handed to the
// host as they fill. Kept out of the line-by-line path.
[[gnu::noinline]] void writeFillingLine(int channel, Channel& ch, std::string_view text) {
  int error = putBytes(ch, text.data(), text.size());
  if (error == 0) {
    error = putBytes(ch, kTerminator, sizeof kTerminator);
  }
  if (error != 0) {
    dropChannel(channel, error);
  }
}

// ---- Opening ----------------------------------------------------------

bool refusedAccess(int error) noexcept {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EISDIR;
}

HostFile openLineInput(const HostName& name) {
  int error = 0;
  HostFile file = openHostFile(name.path(), O_RDONLY, error);
  if (!file.isOpen()) {
    throw RunError(error == ENOENT ? missingFileError(name) : errorNumberForErrno(error, FileAction::Open));
  }
  return file;
}

HostFile openLineOutput(const HostName& name, Creation creation, const struct stat* existing) {
  if (existing != nullptr && S_ISREG(existing->st_mode) && readOnlyByMode(*existing)) {
    throw RunError(err::PathFileAccessError);
  }
  const std::string path = name.path();
  int error = 0;
  HostFile file = openHostFile(path, O_WRONLY, error);
  if (file.isOpen()) {
    // Emptied only now that every check has passed.
    struct stat status {};
    if (::fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(file.descriptor(), 0) != 0) {
      raiseHostError(errno, FileAction::Write);
    }
    return file;
  }
  if (error != ENOENT) {
    raiseHostError(error, FileAction::Open);
  }
  if (creation == Creation::ExistingOnly) {
    throw RunError(missingFileError(name));
  }
  file = openHostFile(path, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (!file.isOpen()) {
    raiseHostError(error, FileAction::Create);
  }
  return file;
}

// ReplaceOnClose: the same refusals as an open of the named file for
// writing, then a new file beside it.
HostFile openReplacement(const HostName& name, const struct stat* existing, ReplacementFile& replacement) {
  if (existing != nullptr && (S_ISDIR(existing->st_mode) || (S_ISREG(existing->st_mode) && readOnlyByMode(*existing)))) {
    throw RunError(err::PathFileAccessError);
  }
  HostFile file;
  int error = 0;
  replacement = ReplacementFile::create(name.directory, name.path(), file, error);
  if (!file.isOpen()) {
    raiseHostError(error, FileAction::Create);
  }
  return file;
}

HostFile openRecordAccess(const HostName& name, Creation creation, const struct stat* existing) {
  // Reading and writing, else writing only, else reading only; a file
  // without write permission goes straight to reading.
  const bool readOnly = existing != nullptr && S_ISREG(existing->st_mode) && readOnlyByMode(*existing);
  const int create = creation == Creation::CreateMissing ? O_CREAT : 0;
  constexpr int kAccesses[] = {O_RDWR, O_WRONLY, O_RDONLY};
  int error = 0;
  for (const int access : kAccesses) {
    if (readOnly && access != O_RDONLY) {
      continue;
    }
    HostFile file = openHostFile(name.path(), access | create, error);
    if (file.isOpen()) {
      return file;
    }
    if (!refusedAccess(error)) {
      break;
    }
  }
  if (error == ENOENT) {
    throw RunError(creation == Creation::ExistingOnly ? missingFileError(name) : err::PathNotFound);
  }
  raiseHostError(error, existing != nullptr ? FileAction::Open : FileAction::Create);
}

// ---- Deleting ---------------------------------------------------------

struct DeletionCandidate {
  std::string name;
  struct stat status;
};

void deleteOne(const std::string& path, const struct stat& status) {
  if (channelHolding(status) != nullptr) {
    throw RunError(err::FileAlreadyOpen);
  }
  if (readOnlyByMode(status)) {
    throw RunError(err::PathFileAccessError);
  }
  if (::unlink(path.c_str()) != 0) {
    raiseHostError(errno, FileAction::Delete);
  }
}

std::vector<DeletionCandidate> matchingFiles(const std::string& directory, std::string_view pattern) {
  std::vector<DeletionCandidate> found;
  DIR* listing = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (listing == nullptr) {
    return found;  // a missing folder holds no file
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == ".." || !matchesWildcards(pattern, entryName)) {
      continue;
    }
    DeletionCandidate candidate{std::string(entryName), {}};
    if (::fstatat(::dirfd(listing), entry->d_name, &candidate.status, 0) == 0 &&
        S_ISREG(candidate.status.st_mode)) {
      found.push_back(std::move(candidate));
    }
  }
  std::sort(found.begin(), found.end(),
            [](const DeletionCandidate& a, const DeletionCandidate& b) { return a.name < b.name; });
  return found;
}

}  // namespace

void openFile(int channel, std::string_view name, FileMode mode, Creation creation) {
  if (!validChannelNumber(channel) || name.empty()) {
    throw RunError(err::BadFileNameOrNumber);
  }
  const HostName resolved = resolveHostName(name);
  if (resolved.leafIsPattern) {
    throw RunError(err::BadFileName);
  }
  auto& slot = channelTable[static_cast<std::size_t>(channel)];
  if (slot) {
    throw RunError(err::FileAlreadyOpen);
  }

  auto opened = std::make_unique<Channel>();
  opened->mode = mode;
  opened->path = resolved.path();
  if (mode == FileMode::LineInput) {
    opened->buffer.resize(kBlockSize);
  } else if (mode == FileMode::LineOutput) {
    // A block, and room past it for a line put together in place.
    opened->buffer.resize(kBlockSize + kLeastLinesRoom);  // less than a block is held between operations
  }

  // A file being written may be open nowhere else; a file open for writing
  // may be opened nowhere else. A file that ReplaceOnClose replaces is not
  // written: a channel reading it goes on reading the old one.
  struct stat existing {};
  const bool exists = ::stat(opened->path.c_str(), &existing) == 0;
  if (exists && creation != Creation::ReplaceOnClose) {
    if (const Channel* other = channelHolding(existing)) {
      if (mode == FileMode::LineOutput || other->mode == FileMode::LineOutput) {
        throw RunError(err::FileAlreadyOpen);
      }
    }
  }

  switch (mode) {
    case FileMode::LineInput:
      opened->file = openLineInput(resolved);
      break;
    case FileMode::LineOutput:
      opened->file = creation == Creation::ReplaceOnClose
                         ? openReplacement(resolved, exists ? &existing : nullptr, opened->replacement)
                         : openLineOutput(resolved, creation, exists ? &existing : nullptr);
      break;
    case FileMode::RecordAccess:
      opened->file = openRecordAccess(resolved, creation, exists ? &existing : nullptr);
      break;
  }

  struct stat status {};
  if (::fstat(opened->file.descriptor(), &status) != 0) {
    raiseHostError(errno, FileAction::Open);
  }
  if (S_ISDIR(status.st_mode)) {
    throw RunError(err::PathFileAccessError);
  }
  opened->device = status.st_dev;
  opened->inode = status.st_ino;
  if (mode == FileMode::RecordAccess && S_ISREG(status.st_mode)) {
    // Anything else is read a record at a time, each read as it comes.
    opened->readsAhead = true;
    opened->buffer.resize(kRecordsAhead * kRecordSize);
  }
  slot = std::move(opened);
}

namespace {

// The LineInput channel with the bytes of its next line at hand: an empty
// buffer is refilled first, so that the first line of a buffer is plain
// too; nothing more to read is the end of the data.
Channel& lineInputWithBytes(int channel) {
  Channel& ch = openChannel(channel);
  if (ch.mode != FileMode::LineInput) {
    throw RunError(ch.mode == FileMode::LineOutput ? err::InputPastEndOfFile : err::BadFileMode);
  }
  if (ch.begin == ch.end && !ch.atEnd && !fillBuffer(ch)) {
    throw RunError(err::InputPastEndOfFile);
  }
  return ch;
}

}  // namespace

void readLine(int channel, std::string& line) {
  Channel& ch = lineInputWithBytes(channel);
  if (!ch.atEnd && takePlainLine(ch, line)) {
    return;
  }
  readOtherLine(ch, line);
}

std::string_view readLineView(int channel, std::string& storage) {
  std::string_view line;
  readLineViews(channel, std::span(&line, 1), storage);
  return line;
}

std::size_t readLineViews(int channel, std::span<std::string_view> lines, std::string& storage) {
  Channel& ch = lineInputWithBytes(channel);
  if (!ch.atEnd) {
    if (const std::size_t count = takePlainViews(ch, lines.data(), lines.size())) {
      return count;
    }
  }
  readOtherLine(ch, storage);
  lines[0] = storage;
  return 1;
}

void writeLine(int channel, std::string_view text) {
  Channel& ch = openChannel(channel);
  if (ch.mode != FileMode::LineOutput) {
    throw RunError(err::BadFileMode);
  }
  if (ch.end + text.size() + sizeof kTerminator < kBlockSize) {  // the buffer does not fill up
    char* out = ch.buffer.data() + ch.end;
    copyBytes(out, text.data(), text.size());
    out[text.size()] = kCarriageReturn;
    out[text.size() + 1] = kLineFeed;
    ch.end += text.size() + sizeof kTerminator;
    return;
  }
  writeFillingLine(channel, ch, text);
}

std::span<char> linesRoom(int channel) {
  Channel& ch = openChannel(channel);
  if (ch.mode != FileMode::LineOutput) {
    throw RunError(err::BadFileMode);
  }
  return std::span(ch.buffer).subspan(ch.end);  // less than a block is held: the room lies past it
}

void endLinesInRoom(int channel, std::size_t size) {
  Channel& ch = openChannel(channel);
  if (ch.mode != FileMode::LineOutput || size > ch.buffer.size() - ch.end) {
    throw RunError(err::BadFileMode);
  }
  ch.end += size;
  if (ch.end >= kBlockSize) {
    // A whole block goes to the host; what is past it moves to the front.
    if (const int error = handOver(ch, ch.buffer.data(), kBlockSize)) {
      dropChannel(channel, error);
    }
    ch.end -= kBlockSize;
    std::memmove(ch.buffer.data(), ch.buffer.data() + kBlockSize, ch.end);
  }
}

bool atEndOfFile(int channel) {
  Channel& ch = openChannel(channel);
  switch (ch.mode) {
    case FileMode::LineInput:
      // Unread bytes that do not start with a Ctrl-Z hold another line.
      if (!ch.atEnd && ch.begin < ch.end && ch.buffer[ch.begin] != kCtrlZ) {
        return false;
      }
      return lineInputAtEnd(ch);
    case FileMode::RecordAccess:
      return ch.recordAtEnd;
    case FileMode::LineOutput:
      break;
  }
  throw RunError(err::BadFileMode);
}

namespace {

// The 128 bytes of a record, zeros past the end of the file, and how many
// of them lay in the file when they were read.
struct RecordBytes {
  const char* bytes;
  std::size_t inFile;
};

// The bytes of the record at the reading position: from the channel's
// block, refilled from that record on when the record is not wholly in it;
// else, when the channel does not read ahead or the block could not be
// read, the record alone is read into `single`.
RecordBytes recordBytes(Channel& ch, char (&single)[kRecordSize]) {
  const auto start = static_cast<off_t>(ch.record * kRecordSize);
  if (ch.readsAhead) {
    if (!ch.blockHeld || ch.record < ch.blockFirst || ch.record - ch.blockFirst >= kRecordsAhead) {
      ch.blockHeld = false;
      const ssize_t got = readAt(ch.file.descriptor(), ch.buffer.data(), ch.buffer.size(), start);
      if (got >= 0) {
        ch.blockHeld = true;
        ch.blockFirst = ch.record;
        ch.blockBytes = static_cast<std::size_t>(got);
        std::fill(ch.buffer.begin() + got, ch.buffer.end(), '\0');
      }
      // A block that cannot be read is no failure yet: the record alone,
      // read as it always was, decides.
    }
    if (ch.blockHeld) {
      const std::size_t offset = static_cast<std::size_t>(ch.record - ch.blockFirst) * kRecordSize;
      const std::size_t inFile =
          ch.blockBytes > offset ? std::min<std::size_t>(ch.blockBytes - offset, kRecordSize) : 0;
      return {ch.buffer.data() + offset, inFile};
    }
  }
  std::fill(std::begin(single), std::end(single), '\0');
  const ssize_t got = readAt(ch.file.descriptor(), single, sizeof single, start);
  if (got < 0) {
    raiseHostError(errno, FileAction::Read);
  }
  return {single, static_cast<std::size_t>(got)};
}

}  // namespace

void readStringRecord(int channel, std::string& word) {
  Channel& ch = openChannel(channel);
  if (ch.mode != FileMode::RecordAccess) {
    throw RunError(err::BadFileMode);
  }
  // The record: its two length bytes, then the word.
  char single[kRecordSize];
  const RecordBytes record = recordBytes(ch, single);
  ch.recordAtEnd = record.inFile < kRecordLengthBytes;
  const std::size_t length = static_cast<unsigned char>(record.bytes[0]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(record.bytes[1])) << 8;
  if (length > kLongestRecordWord) {
    throw RunError(err::BadRecordLength);
  }
  if (length == 0) {
    word.clear();
    return;
  }
  if (record.inFile < kRecordLengthBytes + length) {
    ch.recordAtEnd = true;  // the missing bytes read as zeros
  }
  const char* const text = record.bytes + kRecordLengthBytes;
  word.clear();  // out of storage below leaves the word empty
  word.append(text, length);
  ++ch.record;
}

namespace {

// Closes a channel. A LineOutput channel writes out its buffer first; one
// opened with ReplaceOnClose then, when `fate` keeps it, has its new file
// put on disk and in place of the old, else removed. The channel is closed
// even when a step fails, and then the first failure is raised.
void closeChannel(int channel, OutputFate fate) {
  if (!validChannelNumber(channel)) {
    return;
  }
  std::unique_ptr<Channel> ch = std::move(channelTable[static_cast<std::size_t>(channel)]);
  if (!ch) {
    return;
  }
  const bool replaces = ch->replacement.isPending();
  if (replaces && fate == OutputFate::Discard) {
    return;  // the new file goes with the channel; the old one stays
  }
  int error = 0;
  if (ch->mode == FileMode::LineOutput && ch->end > 0) {
    error = handOver(*ch, ch->buffer.data(), ch->end);
  }
  // The new file reaches the disk before it takes the old one's name: the
  // rename may be made durable before the data, and a crash soon after the
  // run must not leave an empty or partial file where a good one was.
  if (error == 0 && replaces && ::fsync(ch->file.descriptor()) != 0) {
    error = errorNumberForErrno(errno, FileAction::Write);
  }
  const int closeError = ch->file.close();
  if (error == 0 && closeError != 0 && ch->mode == FileMode::LineOutput) {
    error = errorNumberForErrno(closeError, FileAction::Write);
  }
  if (error == 0 && replaces) {
    if (const int renameError = ch->replacement.putInPlace()) {
      error = errorNumberForErrno(renameError, FileAction::Create);
    }
  }
  if (error != 0) {
    throw RunError(error);  // a new file not put in place goes with the channel
  }
}

}  // namespace

void closeFile(int channel) { closeChannel(channel, OutputFate::Keep); }

void closeAllFiles(OutputFate fate) {
  int firstError = 0;
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    try {
      closeChannel(channel, fate);
    } catch (const RunError& error) {
      if (firstError == 0) {
        firstError = error.number();
      }
    }
  }
  if (firstError != 0) {
    throw RunError(firstError);
  }
}

void deleteFiles(std::string_view name) {
  const HostName resolved = resolveHostName(name);
  if (!resolved.leafIsPattern) {
    const std::string path = resolved.path();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      raiseHostError(errno, FileAction::Delete);
    }
    if (!S_ISREG(status.st_mode)) {
      throw RunError(err::FileNotFound);
    }
    deleteOne(path, status);
    return;
  }
  std::vector<DeletionCandidate> files = matchingFiles(resolved.directory, resolved.leaf);
  if (files.empty()) {
    // A long pattern matches as typed first, then in its 8.3 form.
    const std::optional<std::string> form = shortNameForm(resolved.leaf);
    if (!form) {
      throw RunError(err::BadFileName);
    }
    if (*form != resolved.leaf) {
      files = matchingFiles(resolved.directory, *form);
    }
  }
  if (files.empty()) {
    throw RunError(err::FileNotFound);
  }
  for (const auto& file : files) {
    deleteOne(resolved.directory + "/" + file.name, file.status);
  }
}

std::string resolveFileName(std::string_view name) { return resolveHostName(name).path(); }

bool namesSameFile(std::string_view first, std::string_view second) noexcept {
  try {
    struct stat a {};
    struct stat b {};
    return ::stat(resolveFileName(first).c_str(), &a) == 0 && ::stat(resolveFileName(second).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  } catch (...) {
    return false;
  }
}

}  // namespace wordswap
