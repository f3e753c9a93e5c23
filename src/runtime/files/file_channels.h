// File channels 1-255: opening files by name, line and record reading, line writing, closing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/files/host_file.h"

namespace wordswap {

// LineInput reads a text file's bytes, LineOutput writes text lines;
// RecordAccess reads 128-byte records, and its file is opened for reading
// only.
enum class FileMode { LineInput, LineOutput, RecordAccess };

inline constexpr int kMaxChannel = 255;
inline constexpr int kRecordSize = 128;

// Every operation raises RunError on failure; a failing operation delivers
// no result (an output argument keeps what it held before the call).

// Whether an open may create a missing file (LineOutput and RecordAccess
// do by default); with ExistingOnly a missing file raises 53 "File not
// found" and nothing is created.
//
// ReplaceOnClose, for LineOutput: the named file is not opened; the lines
// go to a new file of the channel's own in the same folder, which takes
// the name's place by one rename when closeFile, or closeAllFiles with
// OutputFate::Keep, closes the channel and everything has been written
// out. Until then the named file stays as it was; a channel that fails
// (a write or close that cannot be completed, a failed rename) or that
// closeAllFiles closes with OutputFate::Discard leaves it so, and the new
// file is removed. An existing read-only file or a folder of that name is
// refused with 75 as an ordinary LineOutput open refuses it.
enum class Creation { CreateMissing, ExistingOnly, ReplaceOnClose };

// How a name stands for a host file: by the program's name rule (both
// separators, 8.3 forms, each component matched without regard to case,
// an exact match first), or as a host path exactly as given, relative to
// the current folder unless it starts with "/".
enum class NameRule { Program, AsGiven };

void openFile(int channel, std::string_view name, FileMode mode,
              Creation creation = Creation::CreateMissing, NameRule rule = NameRule::Program);

// The existing file that `name` stands for, opened for reading as a
// LineInput channel opens it, with the same refusals, but on no channel:
// the caller reads it and closes it.
HostFile openForReading(std::string_view name, NameRule rule = NameRule::Program);

// Opens the channel on the standard input (LineInput) or the standard
// output (LineOutput), as a descriptor of its own: closing the channel
// leaves the stream itself open.
void openStandardStream(int channel, FileMode mode);

// The next bytes of a LineInput channel, as the file holds them, as many
// as one read of the host gives (at most 64 KiB), valid until the next
// operation on the channel; empty at the end of the file. The program's
// line rules are the conversion's (conversion/program_lines.h).
std::string_view readBlock(int channel);

// Writes the text unchanged, then CR LF.
void writeLine(int channel, std::string_view text);

// Writes `lines` as they are: text made of whole lines, each already
// ended with CR LF, as kLineEnd ends them.
inline constexpr std::string_view kLineEnd = "\r\n";
void writeLines(int channel, std::string_view lines);

// A record of a RecordAccess channel as the file holds it: its 128 bytes,
// zero bytes where the file ends before them, and how many of them lay in
// the file.
struct Record {
  std::array<char, kRecordSize> bytes{};
  std::size_t inFile = 0;
};

// The record at the reading position of a RecordAccess channel, into
// `record`, whatever it holds; the reading position moves to the next
// record. Judging what the record holds is the caller's. On failure
// `record` is unchanged and the position stays.
void readRecord(int channel, Record& record);

// Closes the channel if it is open; a LineOutput channel writes out its
// buffer first (and is closed even when that fails), and one opened with
// ReplaceOnClose then puts its new file in place.
void closeFile(int channel);

// How a ReplaceOnClose output reaches the disk: each new file before its
// rename takes the place of the old one (the default), or, for a run that
// converts many files, a new file that replaces no file is renamed at once,
// and flushNewFiles flushes all such files together at the end. A file
// that replaces one is always flushed before its rename.
enum class NewFileFlush { EachBeforeRename, NewOnesTogether };
void setNewFileFlush(NewFileFlush policy) noexcept;
// Flushes the new files put in place without a flush of their own since
// the last call; raises RunError with the folder concerned.
void flushNewFiles();

// What closeAllFiles does with a ReplaceOnClose channel: put its new file
// in place (the run completes) or remove it, leaving the old file.
enum class OutputFate { Keep, Discard };

// Closes every open channel, even when one of them fails, and then raises
// the first failure met.
void closeAllFiles(OutputFate fate = OutputFate::Keep);

// The host path that a name stands for, by the program's name rule.
std::string resolveFileName(std::string_view name);

// True when both names stand for existing files that are the same host
// file (same device and inode); raises nothing.
bool namesSameFile(std::string_view first, std::string_view second, NameRule secondRule = NameRule::Program) noexcept;

}  // namespace wordswap
