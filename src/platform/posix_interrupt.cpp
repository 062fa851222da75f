#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not C++
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace korvalen {
namespace {

extern "C" void EndOnSignal(int signal_number) {
  RemoveTemporaryInProgress();
  _exit(128 + signal_number);
}

}  // namespace

void RemoveTemporaryOnInterrupt() {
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

}  // namespace korvalen
