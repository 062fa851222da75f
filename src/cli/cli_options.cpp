/*
 * Turns the argument list into one of four results: options to convert with, a help request, a
 * version request or a usage error. ParseCommandLine reads the arguments once and hands each
 * option word to ReadLongOption or ReadShortOptions. Those look the word up in kOptions, fetch its
 * value and pass both to Apply, which writes into the Reading they all share. Help and version are
 * answered only after every argument has been read, so a bad argument anywhere still gives a usage
 * error. CheckCombination then checks the rules that span several options.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/conversion_run.h"
#include "convert/parallel_run.h"
#include "platform/path_style.h"
#include "platform/text.h"

namespace korvalen::cli {
namespace {

// Whether an option takes a value, from the rest of its own argument or from the next one.
enum class Takes { kNothing, kValue };

struct KnownOption {
  char short_name;  // 0 when there is none
  std::string_view long_name;
  Takes takes;
};

// Both finders search this table by a plain scan; Apply tells the options apart by long_name
// alone.
constexpr KnownOption kOptions[] = {
    {'o', "output-dir", Takes::kValue},    {'r', "root-tag", Takes::kValue},
    {'a', "array-tag", Takes::kValue},     {0, "no-tabs", Takes::kNothing},
    {0, "pause", Takes::kValue},           {'n', "dry-run", Takes::kNothing},
    {'q', "quiet", Takes::kNothing},       {'v', "verbose", Takes::kNothing},
    {'h', "help", Takes::kNothing},        {0, "version", Takes::kNothing},
    {0, "encoding", Takes::kValue},        {0, "keep-tree", Takes::kNothing},
    {0, "max-output-size", Takes::kValue}, {'f', "format", Takes::kValue},
    {'j', "jobs", Takes::kValue},
};

// Returns nullptr for a letter no option has, which ReadShortOptions reports as an invalid option.
const KnownOption* FindShort(char name) {
  for (const KnownOption& known : kOptions) {
    if (known.short_name == name) return &known;
  }
  return nullptr;
}

// Names must match exactly, so an abbreviation such as "--out" is unrecognized.
const KnownOption* FindLong(std::string_view name) {
  for (const KnownOption& known : kOptions) {
    if (known.long_name == name) return &known;
  }
  return nullptr;
}

// strtod must use up the whole text: "1.5" gives 1.5, but "1.5s", "-1", "inf" and "nan" are
// refused.
std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

// A whole number from 1 to kMostJobs, in decimal digits only.
std::optional<int> ParseJobs(const std::string& text) {
  // The three-digit limit keeps std::stoi from overflowing, and digits only shuts out signs and
  // spaces; "0" passes here and is refused on the next check.
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int jobs = std::stoi(text);
  if (jobs < 1 || jobs > kMostJobs) return std::nullopt;
  return jobs;
}

// "500", "64K", "2G", "1.5GiB": a byte count, the suffixes in powers of 1024.
std::optional<std::uint64_t> ParseSize(const std::string& text) {
  // A leading digit is required, so "-5", "+5" and ".5" are refused before strtod can read them.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) != 0))
    return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  std::string_view suffix(end);
  double scale = 1;
  if (!suffix.empty()) {
    const std::string_view units = "KMGT";
    const auto unit =
        units.find(static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[0]))));
    if (unit != std::string_view::npos) {
      // The suffix's place in "KMGT" gives the power: K is at 0, so 1024^1, and G is at 2, so
      // 1024^3; "1.5GiB" gives 1.5 × 1073741824 = 1610612736 bytes.
      scale = std::pow(1024.0, static_cast<double>(unit + 1));
      suffix.remove_prefix(1);
      if (suffix == "iB" || suffix == "ib") suffix = {};
    }
    // A bare "B" is allowed with or without a unit ("500B", "64KB"), while "iB" is only taken
    // after a unit.
    if (suffix == "B" || suffix == "b") suffix = {};
  }
  const double bytes = number * scale;
  // Any leftover suffix is refused; the 1.8e19 bound keeps the cast below the uint64 maximum, a
  // fraction of a byte is dropped, and anything under 1 ("0", "0.5") is refused.
  if (!suffix.empty() || !std::isfinite(bytes) || bytes < 1 || bytes > 1.8e19) return std::nullopt;
  return static_cast<std::uint64_t>(bytes);
}

// What the arguments asked for, as they are read one by one.
struct Reading {
  // Filled in argument order, so a repeated option keeps its last value.
  CliOptions options;
  bool help = false;
  bool version = false;
};

// Applies one recognised option; a message when its value is unusable.
std::optional<std::string> Apply(const KnownOption& known, const std::string& value,
                                 Reading& reading) {
  // Short and long spellings arrive with the same KnownOption, so each option is handled in one
  // branch.
  CliOptions& options = reading.options;
  const std::string_view name = known.long_name;
  if (name == "output-dir") {
    // An empty output folder is refused here, while empty tags are left to InvalidTag in
    // CheckCombination.
    if (value.empty()) return "the output folder must not be empty";
    options.output_dir = value;
  } else if (name == "root-tag") {
    options.root_tag = value;
  } else if (name == "array-tag") {
    options.array_tag = value;
  } else if (name == "format") {
    // An unknown name yields no format and gives the message below.
    const std::optional<XmlFormat> format = XmlFormatNamed(TextFromUtf8Lossy(value));
    if (!format) return "invalid format '" + value + "': use classic, elements or xpath";
    options.format = *format;
  } else if (name == "no-tabs") {
    options.tabs = false;
  } else if (name == "pause") {
    const std::optional<double> seconds = ParseSeconds(value);
    if (!seconds) return "invalid number of seconds for --pause: '" + value + "'";
    options.pause_seconds = *seconds;
  } else if (name == "encoding") {
    // The encoding names must match exactly, including case.
    if (value == "auto") {
      options.encoding = EncodingChoice::kAuto;
    } else if (value == "utf-8") {
      options.encoding = EncodingChoice::kUtf8;
    } else if (value == "windows-1252") {
      options.encoding = EncodingChoice::kWindows1252;
    } else {
      return "invalid encoding '" + value + "' (auto, utf-8 or windows-1252)";
    }
  } else if (name == "keep-tree") {
    options.keep_tree = true;
  } else if (name == "max-output-size") {
    const std::optional<std::uint64_t> bytes = ParseSize(value);
    if (!bytes) return "invalid size for --max-output-size: '" + value + "'";
    options.max_output_size = *bytes;
  } else if (name == "jobs") {
    const std::optional<int> jobs = ParseJobs(value);
    if (!jobs) {
      return "invalid number of jobs for --jobs: '" + value + "' (1 to " +
             std::to_string(kMostJobs) + ")";
    }
    options.jobs = *jobs;
  } else if (name == "dry-run") {
    options.dry_run = true;
  } else if (name == "quiet") {
    options.quiet = true;
  } else if (name == "verbose") {
    options.verbose = true;
  } else if (name == "help") {
    reading.help = true;
  } else if (name == "version") {
    reading.version = true;
  }
  return std::nullopt;
}

// "--name", "--name=value" or "--name value"; `i` moves past a value taken from the next
// argument.
std::optional<UsageError> ReadLongOption(std::span<const std::string> args, std::size_t& i,
                                         Reading& reading) {
  const std::string& arg = args[i];
  const std::size_t equals = arg.find('=');
  // Without '=' the name runs to the end; with it, the length is equals - 2, so "--jobs=4" gives
  // "jobs" and the value "4".
  const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
  const KnownOption* known = FindLong(name);
  if (known == nullptr) return UsageError{"unrecognized option '--" + name + "'"};
  std::string value;
  if (known->takes == Takes::kValue) {
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken even when it starts with '-', so "--output-dir -q" names a
      // folder "-q".
      value = args[++i];
    } else {
      return UsageError{"option '--" + name + "' requires an argument"};
    }
  } else if (equals != std::string::npos) {
    // A flag given as "--quiet=x" is refused rather than having its value ignored.
    return UsageError{"option '--" + name + "' doesn't allow an argument"};
  }
  if (auto message = Apply(*known, value, reading)) return UsageError{*message};
  return std::nullopt;
}

// A cluster of short options; one that takes a value takes the rest of the cluster or the next
// argument.
std::optional<UsageError> ReadShortOptions(std::span<const std::string> args, std::size_t& i,
                                           Reading& reading) {
  const std::string& arg = args[i];
  // Starts at 1 to skip the '-': "-nq" applies n and then q.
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
      // A value ends the cluster: "-ofoo" gives the folder "foo", and "-o" with the next argument
      // does the same.
      k = arg.size();
    }
    if (auto message = Apply(*known, value, reading)) return UsageError{*message};
  }
  return std::nullopt;
}

// The rules between options, once all of them are read.
std::optional<UsageError> CheckCombination(const CliOptions& options) {
  // Subfolders are made below the output folder, so keeping the tree has nowhere to go without
  // one.
  if (options.keep_tree && !options.output_dir) {
    return UsageError{"--keep-tree needs an output folder (-o DIR)"};
  }
  // InvalidTag names the failing role, so the message quotes that tag as given.
  if (const auto invalid = InvalidTag(options.format, options.root_tag, options.array_tag)) {
    const bool root = *invalid == TagRole::kRoot;
    return UsageError{std::string(root ? "the root tag '" : "the array tag '") +
                      (root ? options.root_tag : options.array_tag) + "' is not a valid XML name"};
  }
  // The pipe converts exactly one input, standard input, to standard output, so neither other
  // paths nor an output folder fit with it.
  if (options.pipe && options.paths.size() > 1) {
    return UsageError{"'-' cannot be given with other paths"};
  }
  if (options.pipe && options.output_dir) {
    return UsageError{"'-' cannot be given with --output-dir"};
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args) {
  Reading reading;
  CliOptions& options = reading.options;
  bool options_ended = false;
  // i may also be moved forward by the option readers when they take the next argument as a value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An argument shorter than two characters or not starting with '-' is a path, so a lone "-"
    // lands here; after "--" every argument is a path.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      // A "-" after "--" stays an ordinary file name and does not turn on the pipe.
      if (!options_ended && arg == kPipePath) options.pipe = true;
      options.paths.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (auto error = arg[1] == '-' ? ReadLongOption(args, i, reading)
                                          : ReadShortOptions(args, i, reading)) {
      // The first error ends parsing, so later arguments are never read.
      return *error;
    }
  }
  // Help is checked before version and before the path check, so "-h" alone is answered even with
  // no PATH.
  if (reading.help) return ShowHelp{};
  if (reading.version) return ShowVersion{};
  if (options.paths.empty()) return UsageError{"no PATH given"};
  // Chosen at compile time, so other platforms keep "/" and "\" as given.
  if constexpr (kNativePathStyle == PathStyle::kWindows) {
    // Windows takes "/" for "\" in a path; the core's path rules know only "\".
    for (std::string& path : options.paths) std::replace(path.begin(), path.end(), '/', '\\');
    if (options.output_dir) {
      std::replace(options.output_dir->begin(), options.output_dir->end(), '/', '\\');
    }
  }
  // Runs after the separators are replaced, so every check sees the paths in their final form.
  if (auto error = CheckCombination(options)) return *error;
  return options;
}

// The raw string keeps the text's layout and its closing line break exactly as written.
std::string UsageText() {
  return R"(Usage: korvalen-cli [OPTION]... PATH...
Convert JSON files to XML files, one XML file per JSON file.

  PATH                  a file is added as it is; a folder adds every *.json file
                        in it and in the folders below it; a single - reads the
                        JSON from standard input and writes the XML to standard
                        output (nothing is written when the input is not valid)
  -f, --format FORMAT   classic (default), elements (well-formed XML named after
                        the keys) or xpath (the W3C XML form of JSON that XPath
                        3.1's fn:xml-to-json reads back)
  -o, --output-dir DIR  save results to DIR; without it each result goes beside
                        its source
  -r, --root-tag NAME   XML root tag (default XML; not used by xpath)
  -a, --array-tag NAME  element name for JSON array members (default row; not
                        used by xpath)
      --no-tabs         no TAB indentation (default: indent)
      --keep-tree       with -o: mirror each input's folder below the folder it
                        was found in, so equal names from different folders
                        land apart
      --max-output-size SIZE
                        stop (and do not save) an output larger than SIZE bytes;
                        K, M, G and T multiply by 1024 (default: 1G or 100 times
                        the input's size, whichever is larger)
  -j, --jobs N          convert up to N files at once (default: one per processor
                        core); results, messages and their order are those of -j 1
      --pause SECONDS   wait before each file as the window does (default 0)
      --encoding ENC    how inputs are read: auto (default: a byte order mark
                        or valid UTF-8 means Unicode, else Windows-1252), utf-8
                        (an input that is not UTF-8 fails and writes nothing) or
                        windows-1252
  -n, --dry-run         print the files that would be converted, one per line,
                        in order, and stop
  -q, --quiet           no line per converted file and no closing counts;
                        failures and warnings are still printed
  -v, --verbose         print every error report in full, statement by
                        statement, as the window shows them
  -h, --help            show this help and exit
      --version         show the version and exit

Each failing file gets one line on standard error starting with its path; a
file whose JSON had to be repaired is converted and gets one warning line. A
closing line counts the files converted, repaired, failed and refused. When
standard error is a terminal and -q is not given, one line kept up to date below
them shows the files done of all, the bytes read per second and the time left.

Exit status: 0 when no failure was reported, 1 when at least one was (every
file is still attempted; a report the conversion itself raises counts too, and
so does standard output that cannot be written), 2 for a usage error, no files
or a missing output folder. A repaired file alone does not change it.
)";
}

}  // namespace korvalen::cli
