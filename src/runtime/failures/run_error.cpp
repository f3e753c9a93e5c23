#include "runtime/failures/run_error.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace wordswap {
namespace {

// The number whose text is also that of every number without a text.
constexpr int kUnprintable = 255;

// The texts of the ordinary failures, by number: those the program raises
// (by their names), and those of the same table that its operations cannot
// meet (by number alone).
constexpr std::array<std::pair<int, std::string_view>, 25> kErrorTexts{{
    {5, "Illegal function call"},
    {err::Overflow, "Overflow"},
    {err::OutOfMemory, "Out of memory"},
    {err::TypeMismatch, "Type mismatch"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {err::BadFileNameOrNumber, "Bad file name or number"},
    {err::FileNotFound, "File not found"},
    {err::BadFileMode, "Bad file mode"},
    {err::FileAlreadyOpen, "File already open"},
    {err::DeviceIoError, "Device I/O error"},
    {err::BadRecordLength, "Bad record length"},
    {err::DiskFull, "Disk full"},
    {err::InputPastEndOfFile, "Input past end of file"},
    {err::BadFileName, "Bad file name"},
    {err::TooManyFiles, "Too many files"},
    {err::DeviceUnavailable, "Device unavailable"},
    {err::PermissionDenied, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {err::PathFileAccessError, "Path/File access error"},
    {err::PathNotFound, "Path not found"},
    {kUnprintable, "Unprintable error"},
}};

constexpr std::string_view kStringSpaceCorrupt = "String space corrupt";
constexpr std::string_view kOutOfStackSpace = "Out of stack space";

}  // namespace

std::string_view errorText(int number) {
  const auto* found = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                                   [number](const auto& entry) { return entry.first == number; });
  return found != kErrorTexts.end() ? found->second : errorText(kUnprintable);
}

RunError::RunError(int number) noexcept : number_(number) {}

RunError::RunError(int number, int errnoValue, std::string_view path) noexcept
    : number_(number), errnoValue_(errnoValue) {
  if (path.empty()) {
    return;
  }
  try {
    path_ = std::make_shared<const std::string>(path);
  } catch (const std::bad_alloc&) {
    // The number and the errno still say what failed.
  }
}

RunError::RunError(InternalFailure failure) noexcept : internal_(failure) {}

std::string_view RunError::text() const noexcept {
  switch (internal_) {
    case InternalFailure::StringSpaceCorrupt:
      return kStringSpaceCorrupt;
    case InternalFailure::OutOfStackSpace:
      return kOutOfStackSpace;
    case InternalFailure::None:
      break;
  }
  return errorText(number_);
}

const char* RunError::what() const noexcept {
  // Every text is a literal, so its data is NUL-terminated.
  return text().data();
}

void RunError::stampLocation(CodeLocation where) noexcept {
  if (!hasLocation_) {
    location_ = where;
    hasLocation_ = true;
  }
}

}  // namespace wordswap
