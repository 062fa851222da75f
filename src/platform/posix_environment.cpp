#include <cstdlib>

#include "platform/environment.h"

namespace korvalen {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> CreateTemporaryFolder() {
  const std::optional<std::string> base = EnvironmentVariable("TMPDIR");
  std::string pattern = (base && !base->empty() ? *base : std::string("/tmp")) + "/korvalen-XXXXXX";
  // mkdtemp makes the folder for this user only, under a name no one else holds.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

}  // namespace korvalen
