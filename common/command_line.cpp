#include "common/command_line.h"

#include <algorithm>

#include "common/file_names.h"

#ifndef SUITE_NAME
#error "SUITE_NAME and SUITE_VERSION come from the build"
#endif

namespace common {
namespace {

constexpr OptionHelp kInfoOptions[] = {
    {.form = "--help", .text = "show this text and end (also -h)"},
    {.form = "--version", .text = "show the version and end"},
};

void AppendOptionLines(std::string& text, std::span<const OptionHelp> options, std::size_t width) {
  for (const OptionHelp& o : options) {
    if (o.form.empty()) continue;
    text += "  ";
    text += o.form;
    text.append(width - o.form.size(), ' ');
    text += o.text;
    text += '\n';
  }
}

}  // namespace

std::string UsageText(const ProgramHelp& program, std::span<const OptionHelp> options) {
  std::size_t width = 0;
  for (auto list : {options, std::span<const OptionHelp>(kInfoOptions)}) {
    for (const OptionHelp& o : list) width = std::max(width, o.form.size() + 2);
  }
  std::string text = "usage: " + std::string(program.name) + " " + std::string(program.synopsis) +
                     "\n" + std::string(program.summary) + "\n\n";
  AppendOptionLines(text, options, width);
  AppendOptionLines(text, kInfoOptions, width);
  return text;
}

std::string VersionText(std::string_view name) {
  std::string text(name);
  text += " (" SUITE_NAME ") " SUITE_VERSION "\n";
  return text;
}

InfoRequest FindInfoRequest(std::span<const std::string> words) {
  for (const std::string& word : words) {
    std::string upper = UpperCaseWord(word);
    if (upper == "--HELP" || upper == "-H") return InfoRequest::kHelp;
    if (upper == "--VERSION") return InfoRequest::kVersion;
  }
  return InfoRequest::kNone;
}

bool AnswerInfoRequest(std::span<const std::string> words, std::string_view name,
                       const std::string& usage, Console& output) {
  InfoRequest request = FindInfoRequest(words);
  if (request == InfoRequest::kNone) return false;
  std::string text = request == InfoRequest::kHelp ? usage : VersionText(name);
  output.Write(text);
  return true;
}

std::string UnknownOptionMessage(std::string_view word) {
  return "unknown option " + std::string(word) + " (see --help)";
}

std::string MissingValueMessage(std::string_view option, std::string_view what) {
  if (option.ends_with('=')) option.remove_suffix(1);
  return "option " + std::string(option) + " needs " + std::string(what) + " (see --help)";
}

std::vector<std::string> JoinOptionValues(std::span<const std::string> words,
                                          std::string_view option) {
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + 1 < words.size() && !words[i + 1].starts_with('-') &&
        UpperCaseWord(words[i]) == option) {
      joined.push_back(words[i] + "=" + words[i + 1]);
      ++i;
    } else {
      joined.push_back(words[i]);
    }
  }
  return joined;
}

}  // namespace common
