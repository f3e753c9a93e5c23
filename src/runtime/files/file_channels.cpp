#include "runtime/files/file_channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/failures/run_error.h"
#include "runtime/files/channel_opening.h"
#include "runtime/files/file_names.h"
#include "runtime/files/byte_reader.h"
#include "runtime/files/host_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/record_reader.h"
#include "runtime/files/replacement_file.h"

namespace wordswap {
namespace {

// The reader or writer of a channel, in the order of FileMode.
using ChannelAccess = std::variant<ByteReader, LineWriter, RecordReader>;
template <FileMode mode>
using AccessOf = std::variant_alternative_t<static_cast<std::size_t>(mode), ChannelAccess>;
static_assert(std::is_same_v<AccessOf<FileMode::LineInput>, ByteReader> &&
              std::is_same_v<AccessOf<FileMode::LineOutput>, LineWriter> &&
              std::is_same_v<AccessOf<FileMode::RecordAccess>, RecordReader>);

// An open channel: what every mode has, and the reader or writer of its mode.
struct Channel {
  std::string path;
  FileIdentity identity;
  ChannelAccess access;

  FileMode mode() const noexcept { return static_cast<FileMode>(access.index()); }
};

// The channel table: slot n holds channel n while it is open.
std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channelTable;

NewFileFlush newFileFlush = NewFileFlush::EachBeforeRename;
// The folders of the new files put in place without a flush of their own.
std::vector<std::string> unflushedFolders;

bool validChannelNumber(int channel) noexcept { return channel >= 1 && channel <= kMaxChannel; }

Channel& openChannel(int channel) {
  if (!validChannelNumber(channel) || !channelTable[static_cast<std::size_t>(channel)]) {
    throw RunError(err::BadFileNameOrNumber);
  }
  return *channelTable[static_cast<std::size_t>(channel)];
}

// The open channel's reader or writer of type Access; raises 54 "Bad file
// mode" when the channel is open in another mode.
template <class Access>
Access& openAccess(int channel) {
  Access* access = std::get_if<Access>(&openChannel(channel).access);
  if (access == nullptr) {
    throw RunError(err::BadFileMode);
  }
  return *access;
}

// A LineInput channel's reader; reading a LineOutput channel is reading
// past its end.
ByteReader& openReader(int channel) {
  Channel& ch = openChannel(channel);
  if (auto* reader = std::get_if<ByteReader>(&ch.access)) {
    return *reader;
  }
  throw RunError(ch.mode() == FileMode::LineOutput ? err::InputPastEndOfFile : err::BadFileMode);
}

// The slot of a valid channel number that is to be opened; raises 55
// "File already open" when the channel is open.
std::unique_ptr<Channel>& freeSlot(int channel) {
  auto& slot = channelTable[static_cast<std::size_t>(channel)];
  if (slot) {
    throw RunError(err::FileAlreadyOpen);
  }
  return slot;
}

// Writes through the channel's writer; a channel whose output fails is
// dropped, its slot freed.
template <class Write>
void writeThrough(int channel, Write write) {
  LineWriter& writer = openAccess<LineWriter>(channel);
  try {
    write(writer);
  } catch (const RunError&) {
    channelTable[static_cast<std::size_t>(channel)].reset();
    throw;
  }
}

// The open channel that holds the host file, if any.
const Channel* channelHolding(const FileIdentity& identity) noexcept {
  for (const auto& slot : channelTable) {
    if (slot && slot->identity == identity) {
      return slot.get();
    }
  }
  return nullptr;
}

// The reader or writer of a new channel in `mode`, with its buffer and no
// file yet.
ChannelAccess newAccess(FileMode mode) {
  switch (mode) {
    case FileMode::LineInput:
      return ChannelAccess(std::in_place_type<ByteReader>);
    case FileMode::LineOutput:
      return ChannelAccess(std::in_place_type<LineWriter>);
    case FileMode::RecordAccess:
      break;
  }
  return ChannelAccess(std::in_place_type<RecordReader>, HostFile(), false);
}

// Raises 55 when an open channel holds the existing file and either it or
// the new channel in `mode` writes: a file being written may be open nowhere
// else; a file open for writing may be opened nowhere else.
void refuseSharedWriting(const struct stat& existing, FileMode mode) {
  if (const Channel* other = channelHolding(identityOf(existing))) {
    if (mode == FileMode::LineOutput || other->mode() == FileMode::LineOutput) {
      throw RunError(err::FileAlreadyOpen);
    }
  }
}

// The host file of a new channel in `mode`; `existing` is the status of the
// file already there, if any. A ReplaceOnClose output fills `replacement`.
HostFile openHostFile(const HostName& resolved, FileMode mode, Creation creation, const struct stat* existing,
                      ReplacementFile& replacement) {
  switch (mode) {
    case FileMode::LineInput:
      return openLineInput(resolved);
    case FileMode::LineOutput:
      return creation == Creation::ReplaceOnClose ? openReplacement(resolved, existing, replacement)
                                                  : openLineOutput(resolved, creation, existing);
    case FileMode::RecordAccess:
      break;
  }
  return openRecordAccess(resolved, creation, existing);
}

// The status of an opened file; raises 75 for a directory.
struct stat statusOfOpened(const HostFile& file) {
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0) {
    raiseHostError(errno, FileAction::Open, file.path());
  }
  if (S_ISDIR(status.st_mode)) {
    throw RunError(err::PathFileAccessError, EISDIR, file.path());  // as reading it would find
  }
  return status;
}

// Gives the opened file to the channel's reader or writer and files its
// device and inode; raises 75 for a directory.
void attachFile(Channel& channel, HostFile file, ReplacementFile replacement) {
  const struct stat status = statusOfOpened(file);
  channel.identity = identityOf(status);
  if (auto* reader = std::get_if<ByteReader>(&channel.access)) {
    reader->readFrom(std::move(file));
  } else if (auto* writer = std::get_if<LineWriter>(&channel.access)) {
    writer->writeTo(std::move(file), std::move(replacement));
  } else {
    // A regular file's records are read ahead; anything else's one by one.
    channel.access = RecordReader(std::move(file), S_ISREG(status.st_mode));
  }
}

}  // namespace

void openFile(int channel, std::string_view name, FileMode mode, Creation creation, NameRule rule) {
  if (!validChannelNumber(channel) || name.empty()) {
    throw RunError(err::BadFileNameOrNumber);
  }
  const HostName resolved = rule == NameRule::Program ? resolveHostName(name) : hostNameAsGiven(name);
  auto& slot = freeSlot(channel);
  // Made before anything is opened, so that running out of memory here
  // creates no file.
  auto opened = std::make_unique<Channel>(Channel{resolved.path(), {}, newAccess(mode)});
  const std::string& path = opened->path;

  // A file that ReplaceOnClose replaces is not written: a channel reading it
  // goes on reading the old one.
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && creation != Creation::ReplaceOnClose) {
    refuseSharedWriting(existing, mode);
  }
  ReplacementFile replacement;
  HostFile file = openHostFile(resolved, mode, creation, exists ? &existing : nullptr, replacement);
  attachFile(*opened, std::move(file), std::move(replacement));
  slot = std::move(opened);
}

HostFile openForReading(std::string_view name, NameRule rule) {
  if (name.empty()) {
    throw RunError(err::BadFileNameOrNumber);
  }
  HostFile file = openLineInput(rule == NameRule::Program ? resolveHostName(name) : hostNameAsGiven(name));
  statusOfOpened(file);
  return file;
}

void openStandardStream(int channel, FileMode mode) {
  if (!validChannelNumber(channel) || mode == FileMode::RecordAccess) {
    throw RunError(err::BadFileNameOrNumber);
  }
  auto& slot = freeSlot(channel);
  const bool input = mode == FileMode::LineInput;
  const std::string name = "-";
  auto opened = std::make_unique<Channel>(Channel{name, {}, newAccess(mode)});
  const int descriptor = ::fcntl(input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (descriptor < 0) {
    raiseHostError(errno, FileAction::Open, name);
  }
  attachFile(*opened, HostFile(descriptor, name), ReplacementFile());
  slot = std::move(opened);
}

std::string_view readBlock(int channel) { return openReader(channel).readBlock(); }

void writeLine(int channel, std::string_view text) {
  writeThrough(channel, [text](LineWriter& writer) { writer.writeLine(text); });
}

void writeLines(int channel, std::string_view lines) {
  writeThrough(channel, [lines](LineWriter& writer) { writer.writeLines(lines); });
}

void readRecord(int channel, Record& record) {
  openAccess<RecordReader>(channel).readRecord(record);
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
  const std::unique_ptr<Channel> ch = std::move(channelTable[static_cast<std::size_t>(channel)]);
  if (!ch) {
    return;
  }
  if (auto* writer = std::get_if<LineWriter>(&ch->access)) {
    if (writer->close(fate, newFileFlush == NewFileFlush::EachBeforeRename)) {
      const std::string folder = hostNameAsGiven(ch->path).directory;
      if (std::find(unflushedFolders.begin(), unflushedFolders.end(), folder) == unflushedFolders.end()) {
        unflushedFolders.push_back(folder);
      }
    }
  }
  // A reader's file closes with the channel.
}

}  // namespace

void closeFile(int channel) { closeChannel(channel, OutputFate::Keep); }

void setNewFileFlush(NewFileFlush policy) noexcept { newFileFlush = policy; }

// One flush of each file system the folders lie on: syncfs where the host
// has it, else sync, which flushes them all.
void flushNewFiles() {
  std::vector<std::string> folders;
  folders.swap(unflushedFolders);
#ifdef __linux__
  for (const std::string& folder : folders) {
    int error = 0;
    const HostFile opened = openHostFile(folder.empty() ? std::string("/") : folder, O_RDONLY | O_DIRECTORY, error);
    if (!opened.isOpen() || ::syncfs(opened.descriptor()) != 0) {
      raiseHostError(opened.isOpen() ? errno : error, FileAction::Write, folder);
    }
  }
#else
  if (!folders.empty()) ::sync();
#endif
}

void closeAllFiles(OutputFate fate) {
  std::optional<RunError> firstFailure;
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    try {
      closeChannel(channel, fate);
    } catch (const RunError& error) {
      if (!firstFailure) {
        firstFailure = error;
      }
    }
  }
  if (firstFailure) {
    throw *firstFailure;
  }
}

std::string resolveFileName(std::string_view name) { return resolveHostName(name).path(); }

bool namesSameFile(std::string_view first, std::string_view second, NameRule secondRule) noexcept {
  try {
    const std::string secondPath = secondRule == NameRule::Program ? resolveFileName(second) : std::string(second);
    const std::optional<FileIdentity> a = identityOfPath(resolveFileName(first));
    return a && a == identityOfPath(secondPath);
  } catch (...) {
    return false;
  }
}

}  // namespace wordswap
