// Where the window finds the files it looks for by name ("/x/o.cjs", "/HAND-M.CUR", "/drag.ico",
// "/Samples"): beside the executable, as a copy run from its folder has them, and otherwise in
// the data folder an installed copy keeps them in.
#pragma once

#include "platform/file_system.h"
#include "platform/text.h"

namespace korvalen {

// `relative` ("../share/korvalen") taken from `folder`: each ".." drops the folder's last name.
// Neither has a trailing "/".
Text FolderRelativeTo(const Text& folder, TextView relative);

// The data folder the install rules lay out for an executable in `executable_folder`.
Text InstalledDataFolderOf(const Text& executable_folder);

class ProductFiles {
 public:
  ProductFiles(FileSystem& file_system, Text executable_folder, Text data_folder);

  // `name` appended to the executable's folder when something of that name lies there, else to
  // the data folder when it lies there, else to the executable's folder again: a missing file is
  // looked for, opened or reported where it always was.
  Text Find(TextView name) const;

 private:
  bool Present(const Text& path) const;

  FileSystem& file_system_;
  Text executable_folder_;
  Text data_folder_;
};

}  // namespace korvalen
