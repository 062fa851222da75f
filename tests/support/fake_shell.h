// A shell that records what it was asked to open.
#pragma once

#include <vector>

#include "platform/shell.h"

namespace korvalen {

class FakeShell : public Shell {
 public:
  void OpenFolder(const Text& folder) override { opened_folders.push_back(folder); }
  void OpenAddress(const Text& address) override { opened_addresses.push_back(address); }
  void ShowFiles(const Text& folder, const std::vector<Text>& files) override {
    opened_folders.push_back(folder);
    shown_files.push_back(files);
  }

  std::vector<Text> opened_folders;
  std::vector<Text> opened_addresses;
  std::vector<std::vector<Text>> shown_files;  // per ShowFiles call
};

}  // namespace korvalen
