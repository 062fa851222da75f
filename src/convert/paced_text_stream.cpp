/*
 * Hands text on to `out_` in pieces so that `keep_live_` runs each time `stretch_` characters of
 * one value have passed. `room_` is what is left of the current stretch, and both Pace overloads
 * draw on it. Each Pace writes the overflowing leading pieces itself and returns the tail that
 * fits, which the caller writes, adding the line end for WriteLine. UTF-8 text is measured in the
 * 16-bit units it stands for, so both kinds of text pace alike.
 */
#include "convert/paced_text_stream.h"

#include "json/utf8_units.h"

namespace korvalen {

TextView PacedTextStream::Pace(TextView text) {
  // With stretch 4, room 4 and 10 characters, this writes 4, runs the callback, writes 4 and runs
  // it again, then returns the last 2 with room 2. A room of exactly 0 only resets and calls back.
  while (text.size() > room_) {
    if (room_ > 0) {
      out_.Write(text.substr(0, room_));
      text.remove_prefix(room_);
    }
    room_ = stretch_;
    keep_live_();
  }
  room_ -= text.size();
  return text;
}

std::string_view PacedTextStream::Pace(std::string_view utf8, bool ascii) {
  const auto* bytes = reinterpret_cast<const char8_t*>(utf8.data());
  std::size_t units = ascii ? utf8.size() : json::CountUtf16Units(bytes, bytes + utf8.size());
  while (units > room_) {
    if (room_ > 0) {
      std::size_t cut = 0;
      std::size_t taken = 0;
      json::Utf16Character last{};
      // Whole characters are read until at least room_ units are taken; a surrogate pair counts 2,
      // so taken can pass room_ by one.
      while (taken < room_) {
        last = json::ReadUtf8Character(bytes + cut);
        cut += last.bytes;
        taken += last.count;
      }
      // A stretch that ends between the halves of a pair ends as it would in 16-bit text: the
      // first half before the call, the second after it.
      const bool parted = taken > room_;
      out_.WriteUtf8(utf8.substr(0, parted ? cut - last.bytes : cut), ascii);
      if (parted) out_.Write(TextView(&last.units[0], 1));
      utf8.remove_prefix(cut);
      bytes += cut;
      units -= taken;
      room_ = stretch_;
      keep_live_();
      if (parted) {
        out_.Write(TextView(&last.units[1], 1));
        // The pair's second half uses one unit of the new stretch.
        --room_;
      }
      continue;
    }
    room_ = stretch_;
    keep_live_();
  }
  room_ -= units;
  return utf8;
}

void PacedTextStream::Write(TextView text) {
  const TextView rest = Pace(text);
  // An empty tail is dropped, but an empty write still reaches out_.
  if (!rest.empty() || text.empty()) out_.Write(rest);
}

void PacedTextStream::WriteLine(TextView text) { out_.WriteLine(Pace(text)); }

void PacedTextStream::WriteUtf8(std::string_view utf8, bool ascii) {
  const std::string_view rest = Pace(utf8, ascii);
  if (!rest.empty() || utf8.empty()) out_.WriteUtf8(rest, ascii);
}

void PacedTextStream::WriteLineUtf8(std::string_view utf8, bool ascii) {
  out_.WriteLineUtf8(Pace(utf8, ascii), ascii);
}

}  // namespace korvalen
