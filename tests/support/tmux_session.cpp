/*
 * Drives a program in a tmux pane by running a separate tmux client for every action and reading
 * what it prints. The constructor starts a server on a socket of its own, and run puts that socket
 * into each later command, so sessions don't meet. The pane runs at its own pace, so the waitFor
 * methods poll the screen or the cursor until the expected state shows or time runs out.
 * runAndReport makes script text for such a pane.
 */
#include "support/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

extern char** environ;

namespace wordswap::testing {
namespace {

// Runs a program found on PATH with standard output captured; returns its
// output, or throws when it cannot run or fails.
std::string capture(const std::vector<std::string>& arguments, bool mustSucceed = true) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  // Once the write end is copied to standard output, the child needs neither original descriptor.
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  // The argument list must end with a null pointer. The other pointers lead into `arguments`,
  // which outlives the call.
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t count = 0;
    // End of file comes only when every write end is closed, which is why the parent closes its
    // own first. Reading before waitpid keeps a child with much output from blocking on a full
    // pipe.
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(pipeEnds[0]);
  // Thrown only now, when both pipe ends are closed, so a failed start leaves no descriptor open.
  if (spawned != 0) {
    throw std::runtime_error("cannot run " + arguments[0]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal counts as failed too. Without mustSucceed the status is ignored, but
  // a program that cannot be started still throws.
  if (mustSucceed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::string command;
    for (const std::string& argument : arguments) {
      command += argument + " ";
    }
    throw std::runtime_error("failed: " + command);
  }
  return output;
}

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote can't stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: it's becomes 'it'\''s'.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string hex(std::string_view bytes) {
  std::string out;
  char digits[4];
  for (unsigned char byte : bytes) {
    // Two digits, a space and the ending zero fill the four characters exactly; ESC [ comes out as
    // "1b 5b ".
    std::snprintf(digits, sizeof digits, "%02x ", byte);
    out += digits;
  }
  return out;
}

}  // namespace

bool TmuxSession::available() {
  try {
    capture({"tmux", "-V"});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TmuxSession::TmuxSession(const std::filesystem::path& workingDir, const std::string& script,
                         const std::string& term) {
  static std::atomic<int> sessions{0};
  // The process id keeps test processes running side by side apart, the counter the sessions
  // within one process.
  socket_ = "wordswap-test-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++);
  // The pane's shell gets the table search as every run the tests start.
  std::string variables;
  for (const auto& [name, value] : kIsolatedTableSearch) {
    // An entry without a value is unset, so that the pane doesn't inherit one from the
    // environment.
    variables += value ? "export " + name + "=" + shellQuote(*value) + "; " : "unset " + name + "; ";
  }
  run({"new-session", "-d", "-x", "80", "-y", "25", "-s", "test", "-c", workingDir.string(),
       "/bin/sh", "-c", variables + "export TERM=" + shellQuote(term) + "; " + script});
}

TmuxSession::~TmuxSession() {
  try {
    // The server may already be gone, so a failing exit status is accepted; exceptions are caught
    // because a destructor must not let them out.
    capture({"tmux", "-L", socket_, "-f", "/dev/null", "kill-server"}, false);
  } catch (const std::exception&) {
  }
}

std::string TmuxSession::run(std::vector<std::string> arguments) const {
  // These options belong to tmux itself and must come before the command name.
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  return capture(arguments);
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments{"send-keys", "-t", "test"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  run(arguments);
}

void TmuxSession::type(std::string_view text) const {
  // With -l tmux takes the text literally: "Enter" is typed as five letters and does not press the
  // key.
  run({"send-keys", "-t", "test", "-l", std::string(text)});
}

void TmuxSession::sendBytes(std::string_view bytes) const {
  std::vector<std::string> arguments{"send-keys", "-t", "test", "-H"};
  // The stream splits the hex text at its spaces, giving one argument for each byte, as -H
  // expects.
  std::istringstream digits(hex(bytes));
  for (std::string byte; digits >> byte;) {
    arguments.push_back(byte);
  }
  run(arguments);
}

TmuxSession::Screen TmuxSession::screen() const {
  Screen rows;
  std::istringstream text(run({"capture-pane", "-p", "-t", "test"}));
  for (std::string row; std::getline(text, row);) {
    rows.push_back(row);
  }
  // Rows are filled up to the pane's height, so a caller may index all 25 whatever the capture
  // returned.
  rows.resize(25);
  return rows;
}

std::pair<int, int> TmuxSession::cursor() const {
  const std::string position = run({"display-message", "-p", "-t", "test", "#{cursor_x},#{cursor_y}"});
  const std::size_t comma = position.find(',');
  // "12,3" gives column 12 and row 3; stoi stops at the line end that follows.
  return {std::stoi(position.substr(0, comma)), std::stoi(position.substr(comma + 1))};
}

bool TmuxSession::waitFor(const std::function<bool(const Screen&)>& done,
                          std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done(screen())) {
      return true;
    }
    // The time is checked after the screen, so `done` is tried at least once even with a zero
    // timeout.
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TmuxSession::waitForRow(std::string_view row) const {
  return waitFor([row](const Screen& rows) {
    for (const std::string& each : rows) {
      if (each == row) {
        return true;
      }
    }
    return false;
  });
}

bool TmuxSession::waitForCursor(int column, int row) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (cursor() != std::pair{column, row}) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string TmuxSession::dump() const {
  std::ostringstream out;
  const auto [column, row] = cursor();
  out << "cursor at column " << column << ", row " << row << "\n";
  const Screen rows = screen();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << (i < 10 ? " " : "") << i << "|" << rows[i] << "\n";
  }
  return out.str();
}

std::string runAndReport(const std::string& arguments) {
  // exec keeps the process id, so the one the inner shell writes to wordswap.pid is the program's
  // own. The executable arrives as $0 and its arguments as "$@". Afterwards stty's output is split
  // into words and filtered to five modes, a switched-off one showing with its minus sign, and the
  // sleep keeps the pane open so that its screen can still be read.
  return "sh -c 'echo $$ > wordswap.pid; exec \"$0\" \"$@\"' " + shellQuote(wordswapExecutable()) +
         " " + arguments + "; echo \"[exit $?]\"; printf '[tty'; "
         "for mode in $(stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(icanon|echo|isig|icrnl|ixon)$'); "
         "do printf ' %s' \"$mode\"; done; echo ']'; exec sleep 600";
}

}  // namespace wordswap::testing
