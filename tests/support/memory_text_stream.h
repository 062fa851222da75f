// An in-memory output text stream: keeps everything written, CR LF line ends included, and can
// be told to fail every write the way a file that could not be created does.
#pragma once

#include <optional>
#include <utility>

#include "convert/xml_emit.h"
#include "platform/runtime_error.h"

namespace korvalen {

class MemoryTextStream : public XmlTextStream {
 public:
  void Write(TextView text) override {
    ++calls_;
    if (failure_) throw *failure_;
    text_ += text;
  }

  void WriteLine(TextView text) override {
    ++calls_;
    if (failure_) throw *failure_;
    text_ += text;
    text_ += kCrLf;
  }

  void FailEveryWrite(RuntimeError failure) { failure_ = std::move(failure); }

  const Text& text() const { return text_; }
  int calls() const { return calls_; }

 private:
  Text text_;
  int calls_ = 0;
  std::optional<RuntimeError> failure_;
};

}  // namespace korvalen
