// korvalen-cli: hands the command line to the core and returns its exit status.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/posix_output.h"

namespace {

// An interrupted run leaves no temporary file behind and ends as the shell expects of the signal.
extern "C" void EndOnSignal(int signal_number) {
  korvalen::RemoveTemporaryInProgress();
  _exit(128 + signal_number);
}

void HandleSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigfillset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored by whoever started us (nohup) stays ignored.
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
  // A file-size limit makes the write fail, which is reported like a full disk.
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  HandleSignals();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  korvalen::cli::Environment environment;
  environment.err_is_terminal = isatty(STDERR_FILENO) != 0;
  return korvalen::cli::Run(args, std::cout, std::cerr, environment);
}
