// std::filesystem paths from and to UTF-8 native names (the bytes themselves on POSIX):
// Windows' narrow calls would read narrow strings in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace korvalen {

std::filesystem::path PathOfUtf8(const std::string& path);
std::string Utf8OfPath(const std::filesystem::path& path);

}  // namespace korvalen
