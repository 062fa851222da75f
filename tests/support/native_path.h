// Paths that tests write with "/" turned into the platform's own spelling, since the product
// joins and reports paths with the native separator.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/path_style.h"
#include "platform/text.h"

namespace korvalen {

inline Text WithNativeSeparators(TextView path) {
  Text native(path);
  std::replace(native.begin(), native.end(), u'/', kNativeSeparator);
  return native;
}

inline std::string WithNativeSeparators(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '/', static_cast<char>(kNativeSeparator));
  return native;
}

}  // namespace korvalen
