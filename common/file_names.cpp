#include "common/file_names.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace common {
namespace {

// The letters "a" to "z" in upper case; every other character as it is.
char UpperCaseLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperCaseLetter(x) == UpperCaseLetter(y); });
}

// The entry of `dir` whose name equals `part` without regard to case; of
// several, the first in byte order, so the choice does not depend on the
// order in which the directory lists them.
std::optional<std::string> FindInDirectory(FileSystem& files, const std::string& dir,
                                           std::string_view part) {
  std::vector<std::string> names;
  if (!files.ListDirectory(dir, names)) return std::nullopt;
  std::optional<std::string> first;
  for (const std::string& name : names) {
    if (SameIgnoringCase(name, part) && (!first || name < *first)) first = name;
  }
  return first;
}

std::string Join(const std::string& dir, std::string_view part) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(part);
  return path;
}

// Resolves every part of `name` but (when `keep_last` is set) the last one.
// Returns the resolved prefix and the remaining last part, or nullopt when a
// directory on the way is missing in every spelling.
std::optional<std::string> Resolve(FileSystem& files, const std::string& name, bool keep_last,
                                   std::string* last_part) {
  std::string path = (!name.empty() && name[0] == '/') ? "/" : "";
  std::vector<std::string_view> parts;
  std::string_view rest = name;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (keep_last && i + 1 == parts.size()) {
      *last_part = std::string(part);
      break;
    }
    std::string exact = Join(path, part);
    if (part == "." || part == ".." || files.Exists(exact)) {
      path = exact;
      continue;
    }
    std::optional<std::string> found = FindInDirectory(files, path, part);
    if (!found) return std::nullopt;
    path = Join(path, *found);
  }
  return path;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLowerCase(char c) { return c >= 'a' && c <= 'z'; }

// The position of the dot before the extension of the last part of `path`,
// or npos when that part has none.
std::size_t ExtensionDot(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string_view::npos;
  }
  return dot;
}

}  // namespace

std::string UpperCaseWord(std::string_view word) {
  std::string s(word);
  std::transform(s.begin(), s.end(), s.begin(), UpperCaseLetter);
  return s;
}

std::string WithoutExtension(std::string_view name, std::string_view extension) {
  const std::size_t slash = name.rfind('/');
  const std::size_t last_part = slash == std::string_view::npos ? 0 : slash + 1;
  if (name.size() - last_part <= extension.size() ||
      !SameIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
    return std::string(name);
  }
  return std::string(name.substr(0, name.size() - extension.size()));
}

// The look-ups run once per file opened: cold, so that the optimiser leaves
// them out of the programs' line loops.
[[gnu::cold]] std::string FindExistingFile(FileSystem& files, const std::string& name) {
  if (name.empty() || files.Exists(name)) return name;
  std::optional<std::string> path = Resolve(files, name, false, nullptr);
  return path ? *path : name;
}

std::string NameForNewFile(FileSystem& files, const std::string& name) {
  if (name.empty() || files.Exists(name)) return name;
  std::string last;
  std::optional<std::string> dir = Resolve(files, name, true, &last);
  if (!dir || last.empty()) return name;
  std::string exact = Join(*dir, last);
  if (files.Exists(exact)) return exact;
  std::optional<std::string> found = FindInDirectory(files, *dir, last);
  return found ? Join(*dir, *found) : exact;
}

std::string ExtensionInCaseOf(std::string_view extension, std::string_view model) {
  std::string result(extension);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (!IsLetter(result[i])) continue;
    // The letter of the model that sets the case at this place.
    std::optional<char> guide;
    for (std::size_t j = std::min(i + 1, model.size()); j-- > 0 && !guide;) {
      if (IsLetter(model[j])) guide = model[j];
    }
    for (std::size_t j = i + 1; j < model.size() && !guide; ++j) {
      if (IsLetter(model[j])) guide = model[j];
    }
    const bool lower = guide && IsLowerCase(*guide);
    const char upper = UpperCaseLetter(result[i]);
    result[i] = lower ? static_cast<char>(upper - 'A' + 'a') : upper;
  }
  return result;
}

[[gnu::cold]] std::string NameForNewFileFrom(FileSystem& files, const std::string& name,
                                             const std::string& input) {
  const std::string found = FindExistingFile(files, input);
  const std::size_t found_dot = ExtensionDot(found);
  const std::size_t input_dot = ExtensionDot(input);
  const std::size_t name_dot = ExtensionDot(name);
  if (found.empty() || !files.Exists(found) || found_dot == std::string::npos ||
      input_dot == std::string::npos || name_dot == std::string::npos ||
      !SameIgnoringCase(std::string_view(input).substr(0, input_dot),
                        std::string_view(name).substr(0, name_dot))) {
    return NameForNewFile(files, name);
  }
  return NameForNewFile(files,
                        found.substr(0, found_dot + 1) +
                            ExtensionInCaseOf(std::string_view(name).substr(name_dot + 1),
                                              std::string_view(found).substr(found_dot + 1)));
}

}  // namespace common
