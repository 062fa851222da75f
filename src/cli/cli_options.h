// The command line of korvalen-cli: options in the usual forms, then the paths to convert.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "convert/standard_xml.h"
#include "platform/encoding.h"

namespace korvalen::cli {

struct CliOptions {
  std::vector<std::string> paths;         // UTF-8, as given
  std::optional<std::string> output_dir;  // without it, results go beside their sources
  std::string root_tag = "XML";
  std::string array_tag = "row";
  bool tabs = true;
  XmlFormat format = XmlFormat::kClassic;
  // "-" stood among the options: standard input to standard output. After "--" a "-" is
  // the name of a file.
  bool pipe = false;
  double pause_seconds = 0.0;
  bool dry_run = false;
  bool quiet = false;    // no per-file success lines, no closing counts
  bool verbose = false;  // every error report in full, as the window shows them
  EncodingChoice encoding = EncodingChoice::kAuto;
  bool keep_tree = false;  // with output_dir: each input's folder below where it was found
  std::optional<std::uint64_t> max_output_size;  // bytes; without it the runaway rule holds
  int jobs = 0;  // files converted at once; 0 until given: one per processor core
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;  // one line, without the program name
};

using ParsedCommandLine = std::variant<CliOptions, ShowHelp, ShowVersion, UsageError>;

// `args` without the program name. "--" ends the options; "-o DIR", "-oDIR", "--output-dir DIR"
// and "--output-dir=DIR" are the same; short flags combine ("-nq").
ParsedCommandLine ParseCommandLine(std::span<const std::string> args);

// The one PATH that reads standard input and writes standard output.
inline constexpr const char* kPipePath = "-";

// The --help text, ending with a line break.
std::string UsageText();

}  // namespace korvalen::cli
