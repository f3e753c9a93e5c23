// A run for scripts: the table loaded once, then every program file converted in turn, each failure one line on standard error.
#pragma once

#include <span>
#include <string_view>

namespace wordswap {

// The exit statuses of a run for scripts.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;

// Runs the command line `arguments` (those after the program's name), which
// asksForOptions has found to be one of options, and gives the exit
// status: 0 when every file converted, 1 when one failed, 2 for bad usage.
// No dialogue, no progress lines, no key wait; silent on success. A usage
// error, --help and --version read nothing from standard input.
int runScript(std::span<const std::string_view> arguments);

}  // namespace wordswap
