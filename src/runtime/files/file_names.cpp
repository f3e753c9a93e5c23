/*
 * Turns a name given by the program into a host directory and leaf. A relative name starts from
 * the current directory's components, an absolute one from none; each given component is then
 * resolved onto that list in turn, so every lookup searches the directory already found. The last
 * component becomes the leaf. A lookup that matches nothing still yields a name, which lets an
 * opener create the file or report it missing.
 */
#include "runtime/files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

// Characters that no component may hold, besides those below 32. The
// wildcards * and ? among them: no name the program opens is a pattern.
constexpr std::string_view kForbiddenCharacters = "\"+,:;<=>[]|*?";
constexpr std::size_t kNamePartLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool isSeparator(char c) noexcept { return c == '/' || c == '\\'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

[[noreturn]] void badName() { throw RunError(err::BadFileName); }

void checkCharacters(std::string_view component) {
  // Reads the first character, so the component must not be empty; resolveComponent has already
  // dealt with empty ones, "." and "..".
  if (component.front() == '.') {
    badName();
  }
  for (const char c : component) {
    // Where char is signed, bytes from 128 up are negative and would count as below 32 without the
    // cast.
    if (static_cast<unsigned char>(c) < 32 || kForbiddenCharacters.find(c) != std::string_view::npos) {
      badName();
    }
  }
}

struct DirectoryCloser {
  void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

std::string joinPath(const std::string& directory, std::string_view leaf) {
  std::string path = directory;
  path += '/';
  path += leaf;
  return path;
}


// The 8.3 form of a component: a name part longer than 8 goes on as the
// extension, the extension is cut to 3; nothing for a second dot.
std::optional<std::string> shortNameForm(std::string_view component) {
  const std::size_t dot = component.find('.');
  std::string namePart(component.substr(0, dot));
  std::string extension;
  if (dot != std::string_view::npos) {
    extension = component.substr(dot + 1);
  }
  // "longfilename" becomes "longfile" with "name" as extension, cut below to "nam".
  // "longfilename.txt" moves "name.txt", whose dot then makes the function return nothing.
  if (namePart.size() > kNamePartLength) {
    std::string moved = namePart.substr(kNamePartLength);
    if (dot != std::string_view::npos) {
      moved += '.';
      moved += extension;
    }
    extension = std::move(moved);
    namePart.resize(kNamePartLength);
  }
  if (extension.find('.') != std::string::npos) {
    return std::nullopt;
  }
  if (extension.size() > kExtensionLength) {
    extension.resize(kExtensionLength);
  }
  // A bare trailing dot is dropped: "a." gives "a", so lookUpComponent sees a form that differs
  // from the name typed.
  return extension.empty() ? namePart : namePart + "." + extension;
}

// The host spelling of one ordinary component below `directory`.
std::string lookUpComponent(const std::string& directory, std::string_view component) {
  const std::optional<std::string> form = shortNameForm(component);
  // A name already in 8.3 form needs one search; if nothing matches, it keeps the typed spelling.
  if (form && *form == component) {
    return matchingEntry(directory, component).value_or(std::string(component));
  }
  // Not an 8.3 name: a long host name as typed first, then its 8.3 form.
  if (auto found = matchingEntry(directory, component)) {
    return *found;
  }
  // A name without an 8.3 form, such as "a.b.c", is accepted only when the directory already has a
  // match.
  if (!form) {
    badName();
  }
  return matchingEntry(directory, *form).value_or(*form);
}

std::vector<std::string> currentDirectoryComponents() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the path did not fit, so the buffer doubles (256, 512 and so on); any other
    // error is final.
    if (errno != ERANGE) {
      raiseHostError(errno, FileAction::Open, {});  // getcwd is given no path
    }
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::string> components;
  std::string_view rest(buffer.data());
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    // The leading slash gives an empty piece, which is skipped: "/home/u" yields "home" and "u",
    // and "/" yields nothing.
    if (end != 0) {
      components.emplace_back(rest.substr(0, end));
    }
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }
  return components;
}

std::string joinComponents(const std::vector<std::string>& components) {
  // No components give an empty string, which stands for the root: joinPath then makes "/a" from
  // it.
  std::string path;
  for (const auto& component : components) {
    path += '/';
    path += component;
  }
  return path;
}

// The components of a name, split at either separator; a trailing
// separator leaves an empty component.
std::vector<std::string_view> splitComponents(std::string_view rest) {
  // The pieces are views into the caller's text, which must outlive them. "a\b/" gives "a", "b"
  // and an empty piece.
  std::vector<std::string_view> given;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) {
      ++end;
    }
    given.push_back(rest.substr(0, end));
    if (end == rest.size()) {
      break;
    }
    rest.remove_prefix(end + 1);
    if (rest.empty()) {
      given.emplace_back();
    }
  }
  return given;
}

// Resolves one given component onto the host components so far: "." stays,
// ".." goes up, any other name is looked up.
void resolveComponent(std::vector<std::string>& components, std::string_view component) {
  if (component.empty()) {
    badName();
  }
  if (component == ".") {
    return;
  }
  // Works on the list alone: "x/.." drops x whether or not it exists. Going above the root is a
  // bad name.
  if (component == "..") {
    if (components.empty()) {
      badName();
    }
    components.pop_back();
    return;
  }
  checkCharacters(component);
  components.push_back(lookUpComponent(joinComponents(components), component));
}

}  // namespace

std::optional<std::string> matchingEntry(const std::string& directory, std::string_view component) {
  struct stat status {};
  // lstat does not follow links, so a link whose target is missing still counts as an entry. An
  // exact match also spares reading the directory.
  if (::lstat(joinPath(directory, component).c_str(), &status) == 0) {
    return std::string(component);
  }
  const Directory listing(::opendir(directory.empty() ? "/" : directory.c_str()));
  if (!listing) {
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view entryName(entry->d_name);
    // readdir promises no order, so the smallest spelling in byte order wins: for "readme",
    // "README" is chosen over "Readme".
    if (equalsIgnoringCase(entryName, component) && (!best || entryName < *best)) {
      best = std::string(entryName);
    }
  }
  return best;
}

HostName hostNameAsGiven(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "x" gives directory "." and leaf "x"; "/x" gives an empty directory, meaning the root.
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

HostName resolveHostName(std::string_view name) {
  // Tested before the components, where the colon would raise BadFileName instead.
  if (name.size() >= 2 && name[1] == ':') {
    throw RunError(err::DeviceUnavailable);  // this host has no drives
  }
  if (name.empty()) {
    badName();
  }
  std::vector<std::string> components;
  std::string_view rest = name;
  if (isSeparator(rest.front())) {
    // Just one separator is taken off, so "//a" leaves an empty first component and is refused.
    rest.remove_prefix(1);
  } else {
    components = currentDirectoryComponents();
  }

  for (const std::string_view component : splitComponents(rest)) {
    resolveComponent(components, component);
  }
  HostName result;

  // The leaf stays empty when the name resolves to the root itself.
  if (!components.empty()) {
    result.leaf = std::move(components.back());
    components.pop_back();
  }
  result.directory = joinComponents(components);
  return result;
}

HostName hostNameFor(std::string_view name, NameRule rule) {
  return rule == NameRule::Program ? resolveHostName(name) : hostNameAsGiven(name);
}

std::string resolveFileName(std::string_view name) { return resolveHostName(name).path(); }

bool namesSameFile(std::string_view first, std::string_view second, NameRule secondRule) noexcept {
  try {
    const std::string secondPath = secondRule == NameRule::Program ? resolveFileName(second) : std::string(second);
    const std::optional<FileIdentity> a = identityOfPath(resolveFileName(first));
    // Without the test of a, two missing files would compare equal as two empty optionals.
    return a && a == identityOfPath(secondPath);
  } catch (...) {
    return false;
  }
}

}  // namespace wordswap
