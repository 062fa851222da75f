/*
 * Console helpers for POSIX: the arguments after the program name, the standard streams, and
 * whether standard error is a terminal.
 */
#include <unistd.h>

#include <iostream>

#include "platform/console.h"

namespace korvalen {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

std::ostream& ConsoleOut() { return std::cout; }
std::ostream& ConsoleErr() { return std::cerr; }

}  // namespace korvalen
