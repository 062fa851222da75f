/*
 * Turns product file names into paths, preferring the executable's folder and falling back to the
 * installed data folder. The data folder is derived from the executable's folder. The relative
 * path fixed at build time is walked one name at a time.
 */
#include "app/product_files.h"

#include <algorithm>
#include <utility>

#include "platform/path_style.h"
#include "platform/runtime_error.h"

#ifndef KORVALEN_DATA_FROM_BIN
#define KORVALEN_DATA_FROM_BIN "../share/korvalen"
#endif

namespace korvalen {

Text FolderRelativeTo(const Text& folder, TextView relative) {
  Text result = folder;
  std::size_t start = 0;
  // The bound includes relative.size(), so the last name after the final "/" is handled too:
  // "/opt/k/bin" with "../share/korvalen" gives "/opt/k/share/korvalen".
  while (start <= relative.size()) {
    std::size_t end = relative.find(u'/', start);
    if (end == TextView::npos) end = relative.size();
    const TextView part = relative.substr(start, end - start);
    if (part == u"..") {
      const std::size_t slash = result.rfind(kNativeSeparator);
      result.resize(slash == Text::npos ? 0 : slash);
    } else if (!part.empty() && part != u".") {
      result += kNativeSeparator;
      result += part;
    }
    start = end + 1;
  }
  return result;
}

Text InstalledDataFolderOf(const Text& executable_folder) {
  return FolderRelativeTo(executable_folder, TextFromAscii(KORVALEN_DATA_FROM_BIN));
}

ProductFiles::ProductFiles(FileSystem& file_system, Text executable_folder, Text data_folder)
    : file_system_(file_system),
      executable_folder_(std::move(executable_folder)),
      data_folder_(std::move(data_folder)) {}

Text ProductFiles::Find(TextView name) const {
  // Names are given with "/"; the folders are native paths.
  Text native_name(name);
  std::replace(native_name.begin(), native_name.end(), u'/', kNativeSeparator);
  Text beside = executable_folder_ + native_name;
  if (Present(beside)) return beside;
  Text installed = data_folder_ + native_name;
  if (Present(installed)) return installed;
  return beside;
}

// Any entry counts, file or folder, because the only check is whether the attribute lookup fails.
bool ProductFiles::Present(const Text& path) const {
  try {
    file_system_.Attributes(path);
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace korvalen
