/*
 * Hands out one host read per call, reusing the reader's buffer; a short block need not mean the
 * end.
 */
#include "runtime/files/byte_reader.h"

#include <cerrno>

namespace wordswap {

std::string_view ByteReader::readBlock() {
  const ssize_t count = readSome(file_.descriptor(), buffer_.data(), buffer_.size());
  if (count < 0) {
    raiseHostError(errno, FileAction::Read, file_.path());
  }
  return {buffer_.data(), static_cast<std::size_t>(count)};
}

}  // namespace wordswap
