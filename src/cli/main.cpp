// korvalen-cli: hands the command line to the core and returns its exit status.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/console.h"
#include "platform/interrupt.h"

int main(int argc, char** argv) {
  korvalen::RemoveTemporaryOnInterrupt();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args = korvalen::CommandLineArguments(argc, argv);
  korvalen::cli::Environment environment;
  environment.err_is_terminal = korvalen::StandardErrorIsTerminal();
  std::ostream& out = korvalen::ConsoleOut();
  const int status = korvalen::cli::Run(args, out, korvalen::ConsoleErr(), environment);
  out.flush();
  return status;
}
