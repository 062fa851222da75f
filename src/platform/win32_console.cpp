/*
 * Console output and command-line arguments on Windows. ConsoleOut and ConsoleErr each own a
 * ConsoleBuffer, which gathers UTF-8 and at each flush sends the whole characters on as Text. A
 * console receives wide characters, and a redirected handle receives bytes. Arguments come from
 * the wide command line and are returned as UTF-8.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <streambuf>

#include "platform/console.h"
#include "platform/win32_text.h"

namespace korvalen {
namespace {

// Collects UTF-8 and hands it on at each flush, whole characters only.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(DWORD which) : handle_(GetStdHandle(which)) {}
  ~ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    // An end-of-file character is a flush request: the result is 0 on success and end-of-file when
    // the write failed.
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
    pending_.push_back(traits_type::to_char_type(c));
    // Past 8192 bytes the buffer flushes on its own, without waiting for a flush request.
    if (pending_.size() >= 8192) sync();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= 8192) sync();
    return n;
  }
  int sync() override {
    std::size_t whole = pending_.size();
    // A sequence cut by the buffer's end waits for its remaining bytes.
    std::size_t back = 0;
    // Up to four trailing continuation bytes are counted back to their lead. For ...E2 82, back is
    // 1 and the lead E2 has length 3, so both bytes wait; E2 82 AC is whole and goes out.
    while (back < whole && back < 4 &&
           (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80) {
      ++back;
    }
    if (back < whole && static_cast<unsigned char>(pending_[whole - 1 - back]) >= 0xC0) {
      const unsigned char lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (back + 1 < length) whole -= back + 1;
    }
    // Bytes that are not UTF-8 become U+FFFD, and only the bytes sent are removed from pending_.
    const bool ok = Put(TextFromUtf8Lossy(std::string_view(pending_).substr(0, whole)));
    pending_.erase(0, whole);
    return ok ? 0 : -1;
  }

 private:
  bool Put(const Text& text) {
    if (text.empty() || handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return true;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console, which takes the 16-bit text as it is. A
    // redirected handle gets bytes, in the ANSI code page when no console output code page is set.
    if (GetConsoleMode(handle_, &mode)) {
      const std::wstring wide = WideOf(text);
      DWORD written = 0;
      return WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                           nullptr) != 0;
    }
    UINT code_page = GetConsoleOutputCP();
    if (code_page == 0) code_page = GetACP();
    const std::string bytes = BytesInCodePage(text, code_page);
    DWORD written = 0;
    return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
           0;
  }

  HANDLE handle_;
  std::string pending_;
};

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  // The wide command line holds every name the system allows; argv only the ANSI ones.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromText(TextOf(wide[i])));
  if (wide != nullptr) LocalFree(wide);
  return arguments;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::ostream& ConsoleOut() {
  static ConsoleBuffer buffer(STD_OUTPUT_HANDLE);
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& ConsoleErr() {
  static ConsoleBuffer buffer(STD_ERROR_HANDLE);
  static std::ostream stream(&buffer);
  // With unitbuf set, the stream flushes after every output, so error text shows at once.
  stream.setf(std::ios::unitbuf);
  return stream;
}

}  // namespace korvalen
