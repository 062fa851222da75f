#include "convert/output_stream.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {

void OutputTextStream::Create(FileSystem& fs, const Text& path) {
  path_ = path;
  try {
    file_ = fs.CreateOutput(path);
    writer_ = std::make_unique<WriteBehindSink>(*file_);
    buffer_.reset(new char[kBlockBytes]);  // left uninitialised: only used_ bytes are read
  } catch (const RuntimeError& error) {
    create_error_ = error;
    throw;
  }
}

void OutputTextStream::ThrowNotOpen() const {
  if (create_error_) throw *create_error_;
  Raise(kFileNotFound, u"The output file is not open: " + path_);
}

namespace {

#if defined(__SSE2__)
// Writes the eight characters at `text` as bytes when none has a bit above the low seven.
bool CopyEightAscii(const char16_t* text, char* dest) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(units, units));
  return true;
}
#endif

// Copies the leading ASCII run of the first `most` units of `text` as bytes; returns its length.
std::size_t CopyAscii(const char16_t* text, std::size_t most, char* dest) {
  std::size_t ascii = 0;
#if defined(__SSE2__)
  while (most - ascii >= 8 && CopyEightAscii(text + ascii, dest + ascii)) ascii += 8;
  // A short rest: the last step overlaps the one before and rewrites its bytes with the same ones.
  if (ascii < most && most - ascii < 8 && most >= 8 &&
      CopyEightAscii(text + most - 8, dest + most - 8)) {
    return most;
  }
#endif
  while (ascii < most && text[ascii] < 0x80) {
    dest[ascii] = static_cast<char>(text[ascii]);
    ++ascii;
  }
  return ascii;
}

}  // namespace

void OutputTextStream::Append(TextView text) {
  if (utf8_) {
    AppendUtf8(text);
    return;
  }
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), kBlockBytes - used_);
    char* dest = buffer_.get() + used_;
    std::size_t i = 0;
    while (i < count) {
      i += CopyAscii(text.data() + i, count - i, dest + i);
      // Characters above ASCII come one at a time between the runs.
      for (; i < count && text[i] >= 0x80; ++i) dest[i] = EncodeOne(text[i]);
    }
    used_ += count;
    text.remove_prefix(count);
    if (used_ == kBlockBytes) Flush();
  }
}

void OutputTextStream::AppendBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kBlockBytes - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    if (used_ == kBlockBytes) Flush();
  }
}

void OutputTextStream::AppendUtf8(TextView text) {
  std::string& encoded = encoded_;
  encoded.clear();
  if (held_surrogate_ != 0) {
    // A pair split between two writes is joined here.
    const char16_t pair[2] = {held_surrogate_, text.empty() ? char16_t(0) : text.front()};
    held_surrogate_ = 0;
    const bool joined = !text.empty() && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF;
    AppendEncodedUtf8(TextView(pair, joined ? 2 : 1), encoded);
    if (joined) text.remove_prefix(1);
    AppendBytes(encoded);
  }
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
    held_surrogate_ = text.back();
    text.remove_suffix(1);
  }
  while (!text.empty()) {
    // ASCII runs go straight into the block; the rest is encoded piece by piece.
    const std::size_t most = std::min(text.size(), kBlockBytes - used_);
    const std::size_t ascii = CopyAscii(text.data(), most, buffer_.get() + used_);
    used_ += ascii;
    text.remove_prefix(ascii);
    if (used_ == kBlockBytes) Flush();
    std::size_t other = 0;
    while (other < text.size() && other < 4096 && text[other] >= 0x80) ++other;
    if (other == 0) continue;
    if (other < text.size() && text[other - 1] >= 0xD800 && text[other - 1] <= 0xDBFF) {
      ++other;  // keeps a pair together across the piece's end
    }
    encoded.clear();
    AppendEncodedUtf8(text.substr(0, other), encoded);
    text.remove_prefix(other);
    AppendBytes(encoded);
  }
}

void OutputTextStream::SettleSurrogate() {
  if (held_surrogate_ == 0) return;
  const char16_t lone = held_surrogate_;
  held_surrogate_ = 0;
  std::string encoded;
  AppendEncodedUtf8(TextView(&lone, 1), encoded);
  AppendBytes(encoded);
}

char OutputTextStream::EncodeOne(char16_t c) {
  const int code = Windows1252Code(c);
  return static_cast<char>(code < 0 ? '?' : code);
}

void OutputTextStream::Flush() {
  const std::string_view block(buffer_.get(), used_);
  used_ = 0;
  if (write_error_) throw OutputStopped{};
  WriteBlock(*writer_, block);
}

void OutputTextStream::WriteBlock(WriteBehindSink& writer, std::string_view block) {
  try {
    written_ += block.size();
    if (written_ > size_limit_) {
      passed_size_limit_ = true;
      throw limit_error_;
    }
    writer.Write(block);
  } catch (const RuntimeError& error) {
    write_error_ = error;
    throw;
  }
}

void OutputTextStream::Write(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  Append(text);
}

void OutputTextStream::WriteLine(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  Append(text);
  // The usual line end goes straight in; one that fills the block or follows a held surrogate
  // takes the general way.
  if (held_surrogate_ == 0 && kBlockBytes - used_ > 2) {
    buffer_[used_] = '\r';
    buffer_[used_ + 1] = '\n';
    used_ += 2;
  } else {
    Append(kCrLf);
  }
}

void OutputTextStream::WriteUtf8(std::string_view utf8, bool ascii) {
  // A half pair held back is joined with what follows by the 16-bit way.
  if (!utf8_ || held_surrogate_ != 0) return XmlTextStream::WriteUtf8(utf8, ascii);
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  AppendBytes(utf8);
}

void OutputTextStream::WriteLineUtf8(std::string_view utf8, bool ascii) {
  if (!utf8_ || held_surrogate_ != 0) return XmlTextStream::WriteLineUtf8(utf8, ascii);
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  AppendBytes(utf8);
  if (kBlockBytes - used_ > 2) {
    buffer_[used_] = '\r';
    buffer_[used_ + 1] = '\n';
    used_ += 2;
  } else {
    AppendBytes("\r\n");
  }
}

std::span<char> OutputTextStream::DirectRoom() {
  if (!file_ || closed_ || write_error_) return {};
  if (held_surrogate_ != 0) return {};  // the next statement's own write settles it
  // One byte short of the block: a direct write never ends in the flush a full block needs.
  return {buffer_.get() + used_, kBlockBytes - used_ - 1};
}

void OutputTextStream::CommitDirect(std::size_t count) {
  assert(count < kBlockBytes - used_);
  used_ += count;
}

void OutputTextStream::Close() {
  if (!file_ || closed_) ThrowNotOpen();
  SettleSurrogate();
  closed_ = true;
  // Released at the end of Close: an uncommitted file takes its temporary file with it.
  const std::unique_ptr<OutputFile> file = std::move(file_);
  const std::unique_ptr<WriteBehindSink> writer = std::move(writer_);
  const std::string_view rest(buffer_.get(), used_);
  used_ = 0;
  if (!write_error_ && !rest.empty()) WriteBlock(*writer, rest);
  if (!write_error_) {
    // The last block's failure comes as the rest's would: as it is.
    try {
      writer->Finish();
    } catch (const RuntimeError& error) {
      write_error_ = error;
      throw;
    }
  }
  if (write_error_) {
    Raise(write_error_->number,
          u"The output file was not saved because a write to it failed: " + path_);
  }
  file->Commit();
}

}  // namespace korvalen
