// The line layout both standard writers share. With TABs, every start tag begins a line
// indented by its depth and a container's end tag gets a line of its own when it has children;
// without them, no white space stands between elements.
#pragma once

#include <algorithm>
#include <cstring>

#include "convert/byte_sink.h"

namespace korvalen {

class StandardLayout {
 public:
  // Up to this depth a line's break and TABs share one reservation with the tag after them.
  static constexpr std::size_t kShortIndent = 1024;
  // What a tag may ask of TagRoom at most; longer tags go through the writer's Append.
  static constexpr std::size_t kMostTag = 4096;

  StandardLayout(BufferedWriter& out, bool tabs) : out_(out), tabs_(tabs) {}

  // The line break and indentation a start tag needs, then room for `count` (at most
  // kMostTag) bytes of it: the caller writes them at the returned position and commits.
  char* StartTagRoom(std::size_t count) {
    // Only the innermost open container's flag is kept: when it closes, its parent has a
    // child (itself) anyway.
    had_child_ = true;
    return LineRoom(tabs_ && depth_ > 0, count);
  }
  void Opened() {
    ++depth_;
    had_child_ = false;
  }
  // Like StartTagRoom, for the end tag of the innermost open container.
  char* EndTagRoom(std::size_t count) {
    --depth_;
    const bool had_child = had_child_;
    had_child_ = true;
    return LineRoom(tabs_ && had_child, count);
  }

 private:
  char* LineRoom(bool new_line, std::size_t count) {
    if (!new_line) return out_.Room(count);
    if (depth_ > kShortIndent) {
      NewLine(depth_);
      return out_.Room(count);
    }
    // Sixteen TABs are copied whole: the room asked for covers what lies past the indentation.
    static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    char* at = out_.Room(1 + depth_ + 16 + count);
    *at++ = '\n';
    if (depth_ <= 16) {
      std::copy_n(kTabs, 16, at);
    } else {
      std::memset(at, '\t', depth_);
    }
    return at + depth_;
  }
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
  bool had_child_ = false;
};

}  // namespace korvalen
