/*
 * Builds one error report's text: the description, then location and statement label, then a
 * request to email a screenshot.
 */
#include "platform/error_trap.h"

namespace korvalen {

Text FormatErrorReport(const RuntimeError& error, TextView location, int label) {
  Text report = error.description;
  report += kCrLf;
  report += location;
  report += u"at line ";
  report += NumberText(label);
  report += u"\r\rPlease email screenshot of this message to ";
  report += kSupportAddress;
  return report;
}

}  // namespace korvalen
