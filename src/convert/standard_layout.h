// The line layout both standard writers share. With TABs, every start tag begins a line
// indented by its depth and a container's end tag gets a line of its own when it has children;
// without them, no white space stands between elements.
#pragma once

#include <cstring>
#include <vector>

#include "convert/byte_sink.h"

namespace korvalen {

class StandardLayout {
 public:
  StandardLayout(BufferedWriter& out, bool tabs) : out_(out), tabs_(tabs) {}

  void BeforeStartTag() {
    if (!had_child_.empty()) had_child_.back() = true;
    if (tabs_ && depth_ > 0) NewLine(depth_);
  }
  void Opened() {
    ++depth_;
    had_child_.push_back(false);
  }
  void BeforeEndTag() {
    --depth_;
    const bool had_child = had_child_.back();
    had_child_.pop_back();
    if (tabs_ && had_child) NewLine(depth_);
  }

 private:
  void NewLine(std::size_t depth) {
    out_.Put('\n');
    while (depth > 0) {
      const std::size_t count =
          depth < BufferedWriter::kMostRoom ? depth : BufferedWriter::kMostRoom;
      char* at = out_.Room(count);
      std::memset(at, '\t', count);
      out_.Commit(at + count);
      depth -= count;
    }
  }

  BufferedWriter& out_;
  const bool tabs_;
  std::size_t depth_ = 0;
  std::vector<bool> had_child_;
};

}  // namespace korvalen
