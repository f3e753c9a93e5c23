// A scratch folder that a fuzz target works in: made once, made the current folder, so that short relative names reach its files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace wordswap::fuzzing {

// Makes a fresh folder under /tmp the current folder, once per process.
// The fuzz runner gives libFuzzer absolute paths, so its corpus and
// findings are not affected by the change of folder.
inline void enterScratchFolder() {
  static char folder[] = "/tmp/wordswap-fuzz-XXXXXX";
  static const bool entered = [] {
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
      std::perror("scratch folder");
      std::abort();
    }
    // Removed when the campaign ends normally; after a finding it stays.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  static_cast<void>(entered);
}

// Writes the bytes as the whole content of the file (in the current folder).
inline void writeScratchFile(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(name);
    std::abort();
  }
}

}  // namespace wordswap::fuzzing
