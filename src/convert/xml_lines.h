// The classic XML line layout, written once for every path that lays it out: indentation, start
// and end tags and the text between them, over a sink. The segment scanner lays its lines into
// text, the direct path into the output block, and a counting sink tells the direct path how much
// room its lines take.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "convert/byte_sink.h"
#include "convert/xml_emit.h"
#include "platform/text.h"

namespace korvalen::xml_lines {

// Appends to a line of text.
struct TextSink {
  Text& line;
  void Put(char16_t c) { line += c; }
  void Put(TextView piece) { line += piece; }
  void Put(std::string_view ascii) { line.append(ascii.begin(), ascii.end()); }
  void Fill(std::size_t count, char16_t c) { line.append(count, c); }
};

// Writes encoded bytes to memory that has room for them; text it copies is ASCII.
struct ByteSink {
  char* p;
  void Put(char c) { *p++ = c; }
  void Put(std::string_view bytes) {
    CopyBytes(p, bytes.data(), bytes.size());
    p += bytes.size();
  }
  template <class CharT>
  void PutAscii(std::basic_string_view<CharT> ascii) {
    if constexpr (sizeof(CharT) == 1) {
      CopyBytes(p, reinterpret_cast<const char*>(ascii.data()), ascii.size());
      p += ascii.size();
    } else {
      p = std::transform(ascii.begin(), ascii.end(), p,
                         [](CharT c) { return static_cast<char>(c); });
    }
  }
  void Fill(std::size_t count, char c) { p = std::fill_n(p, count, c); }
};

// Counts what a ByteSink would be given.
struct CountSink {
  std::size_t count = 0;
  void Put(char) { ++count; }
  void Put(std::string_view bytes) { count += bytes.size(); }
  template <class CharT>
  void PutAscii(std::basic_string_view<CharT> ascii) {
    count += ascii.size();
  }
  void Fill(std::size_t n, char) { count += n; }
};

inline bool UsesTabs(const XmlOptions& options) {
  return options.UseTabIndent && options.UseTabIndent();
}

// `count` TABs when the lines are indented.
template <class Sink>
void Indent(Sink& sink, bool tabs, std::size_t count) {
  if (tabs) sink.Fill(count, '\t');
}

template <class Sink, class Name>
void StartTag(Sink& sink, const Name& name) {
  sink.Put('<');
  sink.Put(name);
  sink.Put('>');
}

template <class Sink, class Name>
void EndTag(Sink& sink, const Name& name) {
  sink.Put('<');
  sink.Put('/');
  sink.Put(name);
  sink.Put('>');
}

// The line end a stream's WriteLine adds; the direct path writes it itself.
template <class Sink>
void LineEnd(Sink& sink) {
  sink.Put(std::string_view("\r\n"));
}

}  // namespace korvalen::xml_lines
