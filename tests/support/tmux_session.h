// Test support: a program run in a real terminal, a detached 80x25 tmux session, driven by keys and read back from the screen.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap::testing {

// One tmux server on a socket of its own, with one session whose pane runs
// a shell script; the server is killed when the object goes.
class TmuxSession {
 public:
  using Screen = std::vector<std::string>;  // the pane's rows, trailing blanks removed

  // Whether a tmux client can be run at all.
  static bool available();

  // Starts `script` with /bin/sh in an 80x25 pane, in `workingDir`, with
  // TERM set to `term`, the table search as kIsolatedTableSearch has it and
  // no tmux configuration read.
  TmuxSession(const std::filesystem::path& workingDir, const std::string& script,
              const std::string& term = "xterm-256color");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names ("Left", "C-c", "Home", "F1", "Escape", "Enter").
  void sendKeys(const std::vector<std::string>& keys) const;
  // Text typed as it stands.
  void type(std::string_view text) const;
  // Raw bytes, as a terminal of another kind would send them.
  void sendBytes(std::string_view bytes) const;

  Screen screen() const;
  // Column and row of the cursor.
  std::pair<int, int> cursor() const;

  // Polls the screen until `done` holds for it; false at the timeout.
  bool waitFor(const std::function<bool(const Screen&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Until some row is exactly `row`.
  bool waitForRow(std::string_view row) const;
  // Until the cursor stands at (column, row).
  bool waitForCursor(int column, int row) const;

  // The screen as text, rows numbered, with the cursor, for failure messages.
  std::string dump() const;

 private:
  std::string run(std::vector<std::string> arguments) const;

  std::string socket_;
};

// Shell script text: the program, run with `arguments` (already quoted for
// the shell, redirections allowed) and its process id written to the file
// "wordswap.pid", then a line with its exit status and one with the terminal
// modes that matter ("[exit 0]", "[tty icrnl ixon isig icanon echo]" for a
// terminal put back as it was), then a pause until the session is killed.
std::string runAndReport(const std::string& arguments);
// The second line for a terminal that is back in its normal modes.
inline constexpr std::string_view kTerminalRestored = "[tty icrnl ixon isig icanon echo]";

}  // namespace wordswap::testing
