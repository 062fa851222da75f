// korvalen-cli: the Start Converting run over the paths of a command line.
#pragma once

#include <iostream>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace korvalen::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailures = 1;  // at least one failure was reported
inline constexpr int kExitStopped = 2;   // usage error, no files, or no output folder

struct Environment {
  FileSystem& fs = NativeFileSystem();
  Clock& clock = SystemClock();
  bool err_is_terminal = false;
  std::istream* in = &std::cin;  // read for the PATH "-"
  // Files are converted this many at a time unless -j says otherwise; 0 is taken as 1.
  unsigned cores = std::thread::hardware_concurrency();
};

// `args` without the program name; UTF-8 in, UTF-8 out. Returns the exit status.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
        const Environment& environment);

}  // namespace korvalen::cli
