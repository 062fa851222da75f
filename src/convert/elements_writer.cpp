#include "convert/elements_writer.h"

#include <cstring>

#include "convert/xml_names.h"
#include "json/char_class.h"
#include "json/strict_reader.h"
#include "json/utf8.h"

namespace korvalen {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// prefix + name + suffix in one reservation when the name is of ordinary length.
void WriteTag(BufferedWriter& out, std::string_view prefix, std::string_view name,
              std::string_view suffix) {
  if (name.size() > 4096) {
    out.Append(prefix);
    out.Append(name);
    out.Append(suffix);
    return;
  }
  char* at = out.Room(prefix.size() + name.size() + suffix.size());
  std::memcpy(at, prefix.data(), prefix.size());
  at += prefix.size();
  std::memcpy(at, name.data(), name.size());
  at += name.size();
  std::memcpy(at, suffix.data(), suffix.size());
  out.Commit(at + suffix.size());
}

}  // namespace

ElementsWriter::ElementsWriter(BufferedWriter& out, const StandardXmlOptions& options)
    : out_(out),
      layout_(out, options.tabs),
      root_tag_(options.root_tag),
      array_tag_(options.array_tag) {}

std::string_view ElementsWriter::ValueName() const {
  if (parents_.empty()) return root_tag_;
  return parents_.back() == kInObject ? std::string_view(key_name_) : array_tag_;
}

void ElementsWriter::StartTag() {
  layout_.BeforeStartTag();
  WriteTag(out_, "<", ValueName(), ">");
}

void ElementsWriter::EndTag(std::string_view name) { WriteTag(out_, "</", name, ">"); }

void ElementsWriter::Key(std::string_view body, bool) {
  key_name_.clear();
  AppendKeyName(body, key_name_);
}

void ElementsWriter::OpenContainer(Parent kind) {
  StartTag();
  if (!parents_.empty() && parents_.back() == kInObject) {
    member_name_starts_.push_back(member_names_.size());
    member_names_ += key_name_;
  }
  layout_.Opened();
  parents_.push_back(kind);
}

void ElementsWriter::CloseContainer() {
  parents_.pop_back();
  layout_.BeforeEndTag();
  if (parents_.empty()) {
    EndTag(root_tag_);
  } else if (parents_.back() == kInObject) {
    const std::size_t start = member_name_starts_.back();
    EndTag(std::string_view(member_names_).substr(start));
    member_names_.resize(start);
    member_name_starts_.pop_back();
  } else {
    EndTag(array_tag_);
  }
}

void ElementsWriter::Leaf(std::string_view text) {
  StartTag();
  out_.Append(text);
  EndTag(ValueName());
}

void ElementsWriter::Number(std::string_view text) { Leaf(text); }

void ElementsWriter::Null() {
  layout_.BeforeStartTag();
  WriteTag(out_, "<", ValueName(), "/>");
}

void ElementsWriter::String(std::string_view body, bool) {
  StartTag();
  WriteText(body);
  EndTag(ValueName());
}

void ElementsWriter::WriteText(std::string_view body) {
  while (!body.empty()) {
    const std::size_t run =
        json::PlainRun(body.data(), body.data() + body.size(), json::kClassElementsPlain);
    if (run > 0) {
      out_.Append(body.substr(0, run));
      body.remove_prefix(run);
      if (body.empty()) return;
    }
    switch (body[0]) {
      case '&':
        out_.Append("&amp;");
        body.remove_prefix(1);
        continue;
      case '<':
        out_.Append("&lt;");
        body.remove_prefix(1);
        continue;
      case '>':
        out_.Append("&gt;");
        body.remove_prefix(1);
        continue;
      default:
        break;
    }
    const json::BodyCharacter c = json::NextBodyCharacter(body);
    body.remove_prefix(c.length);
    if (c.lone_surrogate || !json::IsXmlCharacter(c.code_point)) {
      out_.Append(kReplacement);
      ++replaced_;
    } else if (c.code_point == '&') {
      out_.Append("&amp;");
    } else if (c.code_point == '<') {
      out_.Append("&lt;");
    } else if (c.code_point == '>') {
      out_.Append("&gt;");
    } else if (c.code_point == '\r') {
      out_.Append("&#xD;");  // a raw CR would reach the reader as a line feed
    } else {
      char* at = out_.Room(4);
      out_.Commit(at + json::EncodeUtf8(c.code_point, at));
    }
  }
}

StandardXmlResult WriteElementsXml(json::ByteSource& input, BufferedWriter& out,
                                   const StandardXmlOptions& options,
                                   const std::function<void(std::uint64_t)>& progress) {
  out.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  ElementsWriter writer(out, options);
  json::StrictReader<ElementsWriter> reader(input, writer);
  if (progress) reader.SetProgress(progress);
  StandardXmlResult result;
  result.error = reader.Parse();
  out.Put('\n');
  result.replaced = writer.replaced();
  return result;
}

}  // namespace korvalen
