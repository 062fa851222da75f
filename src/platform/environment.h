// The process's environment: its variables and a private temporary folder.
#pragma once

#include <optional>
#include <string>

namespace korvalen {

// The value of an environment variable as UTF-8, or nothing when it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// Creates a new folder under the user's temporary folder, named "korvalen-" and a unique
// suffix. Its path as UTF-8, or nothing when no folder could be made.
std::optional<std::string> CreateTemporaryFolder();

// Removes such a folder with everything in it, as far as it can; never fails.
void RemoveTemporaryFolder(const std::string& path) noexcept;

}  // namespace korvalen
