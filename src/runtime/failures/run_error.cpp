#include "runtime/failures/run_error.h"

#include <new>
#include <utility>

namespace wordswap {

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

std::string_view RunError::text() const noexcept { return errorText(number_); }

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
