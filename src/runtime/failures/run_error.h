// RunError: the one failure type of a run, with its error number (whose text error_numbers.h gives) and what the host said.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/failures/error_numbers.h"

namespace wordswap {

// Where a failure happened: the operation (segment) and its numbered step
// (offset), printed as SSSS:OOOO in a report.
struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

// A failure: its error number (which decides its text) and, for one that
// a host call on a named file met, the errno of that call and the path the
// call was given.
class RunError : public std::exception {
 public:
  // A failure, number 1 to 255, that no host call gave.
  explicit RunError(int number) noexcept;
  // A failure that a host call met with `errnoValue`; `path` is
  // the path the call was given, empty when it was given none (a read of an
  // open descriptor carries the path the file was opened by). Should the
  // path not fit into memory, the failure is raised without it.
  RunError(int number, int errnoValue, std::string_view path) noexcept;

  int number() const noexcept { return number_; }
  int errnoValue() const noexcept { return errnoValue_; }  // 0 when no host call failed
  std::string_view path() const noexcept { return path_ ? std::string_view(*path_) : std::string_view(); }
  std::string_view text() const noexcept;
  const char* what() const noexcept override;

  CodeLocation location() const noexcept { return location_; }
  // Records where the failure happened; the innermost step keeps its place.
  void stampLocation(CodeLocation where) noexcept;

 private:
  int number_ = 0;
  int errnoValue_ = 0;
  // Shared, so that copying a failure while it is thrown cannot fail.
  std::shared_ptr<const std::string> path_;
  bool hasLocation_ = false;
  CodeLocation location_{};
};

}  // namespace wordswap
