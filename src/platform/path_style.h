// Which separator and leading-separator rules a path text follows.
#pragma once

namespace korvalen {

// Windows: "\", drive letters and network paths. Posix: "/".
enum class PathStyle { kWindows, kPosix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::kWindows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::kPosix;
#endif

constexpr char16_t Separator(PathStyle style) {
  return style == PathStyle::kWindows ? u'\\' : u'/';
}

inline constexpr char16_t kNativeSeparator = Separator(kNativePathStyle);

}  // namespace korvalen
