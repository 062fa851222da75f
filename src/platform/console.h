// The console program's side of the system: its arguments and its standard streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvalen {

// The command line without the program's name, as UTF-8 texts.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool StandardErrorIsTerminal();

// Streams that take UTF-8 and show it as the console does: as it is on POSIX; on Windows in
// the console's code page, or as the characters themselves when writing to a console window.
std::ostream& ConsoleOut();
std::ostream& ConsoleErr();

}  // namespace korvalen
