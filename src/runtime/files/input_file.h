// Files the program reads: opened by name or as standard input, and the move-only file whose bytes are read a block at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/file_names.h"
#include "runtime/files/host_file.h"

namespace wordswap {

// The existing file that `name` stands for, opened for reading. Raises
// RunError: 52 "Bad file name or number" for an empty name; the name
// rule's failures (file_names.h); 53 "File not found", or 76 "Path not
// found" when a folder on the way is missing; 75 "Path/File access error"
// (EISDIR) for a folder; any other failure of the host by its errno
// (host_file.h). Nothing is ever created.
HostFile openForReading(std::string_view name, NameRule rule = NameRule::Program);

// The file that standard input reads when it is a regular file, which an
// output could replace; nothing for a terminal, a pipe or a closed stream.
std::optional<FileIdentity> identityOfStandardInput() noexcept;

// One file being read, a value like fmt's file: move-only, closed when it
// goes, its bytes read as the file holds them, a block at a time into a
// buffer of its own. How they make lines is the caller's.
class InputFile {
 public:
  // The file that `name` stands for, opened as openForReading opens it.
  static InputFile open(std::string_view name, NameRule rule = NameRule::Program);
  // Standard input, as a descriptor of its own named "-": closing the
  // file leaves the stream itself open. Raises as `open` does (75 for a
  // folder, and the host's failure when there is no standard input).
  static InputFile standardInput();

  InputFile(InputFile&&) noexcept = default;
  InputFile& operator=(InputFile&&) noexcept = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() = default;

  const std::string& path() const noexcept { return file_.path(); }

  // The next bytes of the file, as many as one read of the host gives (at
  // most kBlockSize), valid until the next call; empty at the end of the
  // file, every time it is asked. Raises RunError with the errno and the
  // path on failure.
  std::string_view readBlock();

  // Closes the file now (it closes when it goes otherwise).
  void close() noexcept { file_.close(); }

 private:
  // The buffer is made before the file is opened.
  InputFile() : buffer_(kBlockSize) {}

  HostFile file_;
  ByteBuffer buffer_;
};

}  // namespace wordswap
