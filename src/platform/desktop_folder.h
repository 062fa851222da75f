// The desktop folder as the system's shell names it, where the system has such a shell.
#pragma once

#include <optional>

#include "platform/text.h"

namespace korvalen {

// Whether the system's shell names the folder (Windows); POSIX desktops leave it to the XDG user
// folders, which the path helpers read.
#ifdef _WIN32
inline constexpr bool kShellNamesDesktopFolder = true;
#else
inline constexpr bool kShellNamesDesktopFolder = false;
#endif

// The folder as the shell names it; nullopt when it cannot.
std::optional<Text> ShellDesktopFolder();

}  // namespace korvalen
