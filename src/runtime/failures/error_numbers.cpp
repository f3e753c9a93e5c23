#include "runtime/failures/error_numbers.h"

#include <algorithm>
#include <array>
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
    {54, "Bad file mode"},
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

}  // namespace

std::string_view errorText(int number) {
  const auto* found = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                                   [number](const auto& entry) { return entry.first == number; });
  return found != kErrorTexts.end() ? found->second : errorText(kUnprintable);
}

}  // namespace wordswap
