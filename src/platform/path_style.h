// Which separator and leading-separator rules a path text follows.
#pragma once

namespace korvalen {

// Windows: "\", drive letters and network paths. Posix: "/", native on this platform.
enum class PathStyle { kWindows, kPosix };

inline constexpr PathStyle kNativePathStyle = PathStyle::kPosix;

constexpr char16_t Separator(PathStyle style) {
  return style == PathStyle::kWindows ? u'\\' : u'/';
}

}  // namespace korvalen
