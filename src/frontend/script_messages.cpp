// The texts of a run for scripts, and the quoting of the names and values in them.
#include "frontend/script_messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// A row of the message table. Rows are found by index alone, so the enumerator kept here serves
// the compile-time order check; each {} in the text takes one value.
struct MessageText {
  Message message;
  std::string_view text;
};

// Every text, in the order of Message.
constexpr std::array kMessages{
    MessageText{Message::UnknownOption, "unknown option {}"},
    MessageText{Message::AmbiguousOption, "option {} is ambiguous ({})"},
    MessageText{Message::TakesNoValue, "option {} takes no value"},
    MessageText{Message::NeedsValue, "option {} needs a value"},
    MessageText{Message::UnknownLanguage,
                "unknown language {}: give 1 to 5, or portuguese (portugese), french, italian, german, spanish, "
                "or pt, fr, it, de, es"},
    MessageText{Message::NoLanguage, "give -l LANGUAGE or -t TABLE"},
    MessageText{Message::NoProgramFile, "no program file given"},
    MessageText{Message::OutputWithFolder, "-o and -d cannot be given together"},
    MessageText{Message::SeveralFilesNeedFolder, "several files need -d FOLDER"},
    MessageText{Message::StandardInputInFolder, "standard input (-) cannot be converted with -d"},
    MessageText{Message::NamesNoFile, "{} names no file"},
    MessageText{Message::SameOutputInFolder, "{} and {} would both convert to {}"},
    MessageText{Message::TryHelp, "Try 'wordswap --help'."},
    MessageText{Message::FileFailed, "{}: {}"},
    MessageText{Message::PartOfConversionOnly, "{}: {}; {} holds the first part of its conversion only"},
    MessageText{Message::TableNotFound, "{}: table not found (looked in: {})"},
    MessageText{Message::CannotOpenTable, "{}: cannot open the table: {}"},
    MessageText{Message::DamagedTable, "{}: damaged table: {}"},
    MessageText{Message::ShortProgram, "{}: not a TI-89 text program: it has {}, fewer than its 5 header lines"},
    MessageText{Message::OutputIsDanglingLink, "{}: refused as an output: it is a symbolic link to {}, which does not exist"},
    MessageText{Message::OutputIsProgramFile, "{}: refused as an output: it is the program file {}"},
    MessageText{Message::OutputIsTable, "{}: refused as an output: it is the table in use"},
    MessageText{Message::OutOfMemory, "out of memory"},
    MessageText{Message::TableInUse, "{}: the table in use"},
    MessageText{Message::Converted, "{}: converted into {}"},
};

// Compares each row's enumerator with its index, so that a row put in out of turn stops the build
// instead of giving one message another's text.
constexpr bool inMessageOrder() {
  for (std::size_t k = 0; k < kMessages.size(); ++k) {
    if (static_cast<std::size_t>(kMessages[k].message) != k) return false;
  }
  return true;
}
static_assert(inMessageOrder());

// Without the cast, bytes from 128 up would be negative where char is signed and count as control
// bytes, so accented UTF-8 names would come out escaped.
bool isControlByte(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// $'...', as bash, ksh and zsh read it.
std::string cQuoted(std::string_view text) {
  std::string quoted = "$'";
  for (const char c : text) {
    switch (c) {
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\\': quoted += "\\\\"; break;
      case '\'': quoted += "\\'"; break;
      default:
        if (isControlByte(c)) {
          // The byte is written as exactly three octal digits, so that a digit following it in the
          // text is not read as part of the escape. Byte 27 gives \033: 27 >> 6 is 0, (27 >> 3) &
          // 7 is 3, 27 & 7 is 3.
          const auto byte = static_cast<unsigned char>(c);
          quoted += '\\';
          quoted += static_cast<char>('0' + (byte >> 6));
          quoted += static_cast<char>('0' + ((byte >> 3) & 7));
          quoted += static_cast<char>('0' + (byte & 7));
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "'";
}

// The errno a failure that no host call met stands for.
int errnoFor(int number) {
  // Reached from systemWords when the error carries no errno of its own; numbers without a case
  // become EIO, so there are words for every failure.
  switch (number) {
    case err::BadFileNameOrNumber:  // the empty name
    case err::FileNotFound:
    case err::PathNotFound: return ENOENT;
    case err::PermissionDenied:
    case err::PathFileAccessError: return EACCES;
    case err::FileAlreadyOpen: return EBUSY;
    case err::DiskFull: return ENOSPC;
    case err::TooManyFiles: return EMFILE;
    case err::OutOfMemory: return ENOMEM;
    case err::BadFileName: return EINVAL;
    default: return EIO;
  }
}

}  // namespace

// Fills the holes from left to right. Inserted values are not searched again, so a file name that
// contains {} appears unchanged. A hole without a value is left empty, and surplus values are
// ignored.
std::string messageText(Message message, std::initializer_list<std::string_view> values) {
  const std::string_view text = kMessages[static_cast<std::size_t>(message)].text;
  std::string line;
  const auto* value = values.begin();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t hole = text.find("{}", at);
    // After the last hole, find returns npos; npos - at is then at least the length left, and
    // substr copies the rest of the text.
    line += text.substr(at, hole - at);
    if (hole == std::string_view::npos) break;
    if (value != values.end()) line += *value++;
    at = hole + 2;
  }
  return line;
}

std::string messageLine(Message message, std::initializer_list<std::string_view> values) {
  return "wordswap: " + messageText(message, values) + "\n";
}

// Gives two lines, of which only the first carries the program's name; the second is the hint
// about --help.
std::string usageErrorText(const UsageError& error) {
  return "wordswap: " + std::string(error.what()) + "\n" + messageText(Message::TryHelp) + "\n";
}

// Leaves ordinary names bare, even with spaces in them, unlike quoted. An empty name becomes '' so
// that it can be seen, and one with control bytes is escaped, since a raw newline would split the
// message.
std::string shownName(std::string_view name) {
  if (name.empty()) return "''";
  if (std::none_of(name.begin(), name.end(), isControlByte)) return std::string(name);
  return cQuoted(name);
}

// Only a name that is exactly "-" stands for the stream; "./-" is shown as a file.
std::string shownInput(std::string_view name) {
  return name == "-" ? std::string(kStandardInputName) : shownName(name);
}

std::string shownOutput(std::string_view name) {
  return name == "-" ? std::string(kStandardOutputName) : shownName(name);
}

// Single quotes cannot hold a single quote in the shell, so each one closes the quoting, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), isControlByte)) return cQuoted(text);
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The host's own errno comes first, as it is more exact than the one errnoFor derives from the
// number. Returning a std::string copies the words out of strerror's buffer, which a later call
// may overwrite.
std::string systemWords(const RunError& error) {
  return std::strerror(error.errnoValue() != 0 ? error.errnoValue() : errnoFor(error.number()));
}

}  // namespace wordswap
