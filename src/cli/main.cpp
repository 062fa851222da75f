// korvalen-cli: hands the command line to the core and returns its exit status.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  korvalen::cli::Environment environment;
  environment.err_is_terminal = isatty(STDERR_FILENO) != 0;
  return korvalen::cli::Run(args, std::cout, std::cerr, environment);
}
