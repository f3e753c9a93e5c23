#include "runtime/failures/run_error.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace wordswap {
namespace {

// The number whose text is also that of every number without a text.
constexpr int kUnprintable = 255;

// The texts of the ordinary failures, by number: those the program raises,
// and those of the same table that its operations cannot meet.
constexpr std::array<std::pair<int, std::string_view>, 25> kErrorTexts{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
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
