#include "cli/cli_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/path_style.h"

namespace korvalen::cli {
namespace {

enum class Takes { kNothing, kValue };

struct KnownOption {
  char short_name;  // 0 when there is none
  std::string_view long_name;
  Takes takes;
};

constexpr KnownOption kOptions[] = {
    {'o', "output-dir", Takes::kValue}, {'r', "root-tag", Takes::kValue},
    {'a', "array-tag", Takes::kValue},  {0, "no-tabs", Takes::kNothing},
    {0, "pause", Takes::kValue},        {'n', "dry-run", Takes::kNothing},
    {'q', "quiet", Takes::kNothing},    {'h', "help", Takes::kNothing},
    {0, "version", Takes::kNothing},
};

const KnownOption* FindShort(char name) {
  for (const KnownOption& known : kOptions) {
    if (known.short_name == name) return &known;
  }
  return nullptr;
}

const KnownOption* FindLong(std::string_view name) {
  for (const KnownOption& known : kOptions) {
    if (known.long_name == name) return &known;
  }
  return nullptr;
}

std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

// Applies one recognised option; a message when its value is unusable.
std::optional<std::string> Apply(const KnownOption& known, const std::string& value,
                                 CliOptions& options, bool& help, bool& version) {
  const std::string_view name = known.long_name;
  if (name == "output-dir") {
    if (value.empty()) return "the output folder must not be empty";
    options.output_dir = value;
  } else if (name == "root-tag") {
    options.root_tag = value;
  } else if (name == "array-tag") {
    options.array_tag = value;
  } else if (name == "no-tabs") {
    options.tabs = false;
  } else if (name == "pause") {
    const std::optional<double> seconds = ParseSeconds(value);
    if (!seconds) return "invalid number of seconds for --pause: '" + value + "'";
    options.pause_seconds = *seconds;
  } else if (name == "dry-run") {
    options.dry_run = true;
  } else if (name == "quiet") {
    options.quiet = true;
  } else if (name == "help") {
    help = true;
  } else if (name == "version") {
    version = true;
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args) {
  CliOptions options;
  bool help = false;
  bool version = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      const KnownOption* known = FindLong(name);
      if (known == nullptr) return UsageError{"unrecognized option '--" + name + "'"};
      std::string value;
      if (known->takes == Takes::kValue) {
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return UsageError{"option '--" + name + "' requires an argument"};
        }
      } else if (equals != std::string::npos) {
        return UsageError{"option '--" + name + "' doesn't allow an argument"};
      }
      if (auto message = Apply(*known, value, options, help, version)) return UsageError{*message};
      continue;
    }
    // A cluster of short options; one that takes a value takes the rest of the cluster or the
    // next argument.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const KnownOption* known = FindShort(arg[k]);
      if (known == nullptr) return UsageError{std::string("invalid option -- '") + arg[k] + "'"};
      std::string value;
      if (known->takes == Takes::kValue) {
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return UsageError{std::string("option requires an argument -- '") + arg[k] + "'"};
        }
        k = arg.size();
      }
      if (auto message = Apply(*known, value, options, help, version)) return UsageError{*message};
    }
  }
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  if (options.paths.empty()) return UsageError{"no PATH given"};
  if constexpr (kNativePathStyle == PathStyle::kWindows) {
    // Windows takes "/" for "\" in a path; the core's path rules know only "\".
    for (std::string& path : options.paths) std::replace(path.begin(), path.end(), '/', '\\');
    if (options.output_dir) {
      std::replace(options.output_dir->begin(), options.output_dir->end(), '/', '\\');
    }
  }
  return options;
}

std::string UsageText() {
  return R"(Usage: korvalen-cli [OPTION]... PATH...
Convert JSON files to XML files, one XML file per JSON file.

  PATH                  a file is added as it is; a folder adds every *.json file
                        in it and in the folders below it
  -o, --output-dir DIR  save results to DIR; without it each result goes beside
                        its source
  -r, --root-tag NAME   XML root tag (default XML)
  -a, --array-tag NAME  element name for JSON array members (default row)
      --no-tabs         no TAB indentation (default: indent)
      --pause SECONDS   wait before each file as the window does (default 0)
  -n, --dry-run         print the files that would be converted, one per line,
                        in order, and stop
  -q, --quiet           print only failures
  -h, --help            show this help and exit
      --version         show the version and exit

Exit status: 0 when no failure was reported, 1 when at least one was (every
file is still attempted), 2 for a usage error, no files or a missing output
folder.
)";
}

}  // namespace korvalen::cli
