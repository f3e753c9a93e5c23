// The two questions, askText and askNumber: a prompt, an answer line, and "Redo from start".
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

std::string askText(std::string_view prompt);
float askNumber(std::string_view prompt);

}  // namespace wordswap
