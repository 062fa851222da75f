/*
 * POSIX systems report no shell desktop folder, so callers get nullopt.
 */
#include "platform/desktop_folder.h"

namespace korvalen {

std::optional<Text> ShellDesktopFolder() { return std::nullopt; }

}  // namespace korvalen
