// A fresh folder under the system temp folder, removed with everything in it at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace korvalen {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder itself, as bytes for system calls and as Text for the product's functions.
  const std::string& native() const { return native_; }
  Text path() const;

  // `relative` is bytes, so a test can name a file that is not valid UTF-8.
  std::string Native(std::string_view relative) const;
  Text Path(std::string_view relative) const;

  // Writes `bytes` to the file, creating the folders on the way; returns its Text path.
  Text WriteFile(std::string_view relative, std::string_view bytes) const;
  Text MakeFolder(std::string_view relative) const;  // with the folders on the way
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // Names in the folder (not recursive), sorted; shows stray temporary files.
  std::vector<std::string> Names(std::string_view relative = {}) const;

 private:
  std::string native_;
};

// Whole-file helpers for absolute paths; they fail the calling test on an error.
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

}  // namespace korvalen
