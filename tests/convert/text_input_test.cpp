/*
 * Tests reading input files in two ways. ReadFileToStringFSO returns the decoded text cut into
 * chunks of at most 65,536 characters. ReadFileToTextFSO returns one InputText holding the raw
 * bytes in a shared, reused buffer, with the detected encoding and the number of chunks the other
 * reader would give. A UTF-8 or UTF-16 mark sets the encoding, valid UTF-8 without a mark reads as
 * UTF-8, and anything else reads as Windows-1252. Lookup, open and read failures go to the
 * reporter as formatted reports with a label, injected through FaultFileSystem and FailingReads.
 * The last test requires both readers to give the same text, chunk count and reports in every
 * case.
 */
#include "convert/text_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <type_traits>

#include "platform/runtime_error.h"
#include "platform/text.h"
#include "platform/windows1252.h"
#include "support/fault_file_system.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

Text Report(const Text& description, int label) {
  // Builds the expected report text: the description, then the reading routine's location with the
  // label number, then a request to send the message on.
  return description + u"\r\nin Tindrel2021/08/31.Main.ReadFileToStringFSO at line " +
         NumberText(label) + u"\r\rPlease email screenshot of this message to " +
         Text(kSupportAddress);
}

Text NotOpen(const Text& path) {
  return u"Object variable or With block variable not set: " + path + u" is not open";
}

std::vector<std::size_t> SizesOf(const std::vector<Text>& chunks) {
  std::vector<std::size_t> sizes;
  for (const Text& chunk : chunks) sizes.push_back(chunk.size());
  return sizes;
}

class TextInputTest : public ::testing::Test {
 protected:
  TempDir dir_;
  RecordingReporter reporter_;
};

TEST_F(TextInputTest, CutsTheFileIntoChunksOfAtMost65536Characters) {
  // 600000 bytes give nine full chunks (589,824 bytes) and a last chunk of 10,176. An empty file
  // still gives one empty chunk.
  const struct {
    std::size_t bytes;
    std::vector<std::size_t> chunks;
  } cases[] = {
      {0, {0}},
      {1, {1}},
      {65535, {65535}},
      {65536, {65536}},
      {65537, {65536, 1}},
      {4 * 65536, {65536, 65536, 65536, 65536}},
      {600000, {65536, 65536, 65536, 65536, 65536, 65536, 65536, 65536, 65536, 10176}},
  };
  for (const auto& c : cases) {
    std::string bytes(c.bytes, '\0');
    // The letters cycle a to w, so chunks joined in the wrong order would not match the file.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const Text path = dir_.WriteFile("in.json", bytes);
    const std::vector<Text> chunks = ReadFileToStringFSO(NativeFileSystem(), reporter_, path);
    EXPECT_EQ(SizesOf(chunks), c.chunks) << c.bytes << " bytes";
    Text joined;
    for (const Text& chunk : chunks) joined += chunk;
    EXPECT_EQ(Utf8FromText(joined), bytes) << c.bytes << " bytes, in file order";
  }
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(TextInputTest, UnicodeInputIsDecodedAndCutByCharacters) {
  std::string utf8 = "\xEF\xBB\xBF";
  std::string utf16 = "\xFE\xFF";
  // 65,537 é must give chunks of 65,536 and 1 characters, counted after decoding (131,074 bytes in
  // UTF-8), with the mark not counted.
  for (int i = 0; i < 65537; ++i) {
    utf8 += "\xC3\xA9";
    utf16 += std::string("\0\xE9", 2);
  }
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {{"utf8", utf8, TextEncoding::kUtf8}, {"utf16", utf16, TextEncoding::kUtf16Be}};
  for (const auto& c : cases) {
    const Text path = dir_.WriteFile(c.name, c.bytes);
    const std::vector<Text> chunks = ReadFileToStringFSO(NativeFileSystem(), reporter_, path);
    EXPECT_EQ(SizesOf(chunks), (std::vector<std::size_t>{65536, 1})) << c.name;
    EXPECT_EQ(chunks.back(), u"\u00E9") << c.name;
    const InputText text = ReadFileToTextFSO(NativeFileSystem(), reporter_, path);
    EXPECT_EQ(text.encoding(), c.encoding);
    EXPECT_EQ(text.chunk_count(), 2u);
  }
  const InputText mark_only =
      ReadFileToTextFSO(NativeFileSystem(), reporter_, dir_.WriteFile("bom", "\xEF\xBB\xBF"));
  // A file holding only a mark yields empty text, yet it still counts as one chunk.
  EXPECT_EQ(mark_only.WithText([](auto text) { return text.size(); }), 0u);
  EXPECT_EQ(mark_only.chunk_count(), 1u);
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(TextInputTest, DecodesWindows1252AndKeepsLineBreaks) {
  const Text path = dir_.WriteFile("in.json", "\x80\x8A\x9F\x81\x9D{\r\n\"\xC3\xA9\"}\n");
  const std::vector<Text> chunks = ReadFileToStringFSO(NativeFileSystem(), reporter_, path);
  ASSERT_EQ(chunks.size(), 1u);
  // A UTF-8 "é" arrives as two characters, as the code page reads it.
  EXPECT_EQ(chunks[0], u"\u20AC\u0160\u0178\u0081\u009D{\r\n\"\u00C3\u00A9\"}\n");
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(TextInputTest, AFileThatCannotBeReadGivesFourReportsAndOneEmptyChunk) {
  dir_.MakeFolder("folder");
  // mkfifo makes a named pipe, a path that exists but is not a regular file.
  ASSERT_EQ(mkfifo(dir_.Native("pipe").c_str(), 0666), 0);
  const Text locked = dir_.WriteFile("locked.json", "{}");
  FaultFileSystem fs;
  fs.Fail(FsOperation::kCanOpenForReading, locked, RuntimeError{kPermissionDenied, u""});
  fs.Fail(FsOperation::kOpenInput, locked,
          RuntimeError{kPermissionDenied, u"Permission denied: " + locked});

  const Text missing = dir_.Path("missing.json");
  const Text on_the_way = dir_.Path("nope/missing.json");
  const Text folder = dir_.Path("folder");
  const Text pipe = dir_.Path("pipe");
  const struct {
    const char* what;
    Text path;
    Text lookup;
    Text open;
  } cases[] = {
      {"missing file", missing, u"File not found: " + missing, u"File not found: " + missing},
      {"missing folder", on_the_way, u"Path not found: " + on_the_way,
       u"Path not found: " + on_the_way},
      {"a folder", folder, u"File not found: " + folder + u" is a folder",
       u"File not found: " + folder + u" (it is a folder)"},
      {"a pipe", pipe, u"File not found: " + pipe + u" is not a regular file",
       u"File not found: " + pipe + u" (it is not a regular file)"},
      {"no access", locked, u"Permission denied: " + locked, u"Permission denied: " + locked},
  };
  for (const auto& c : cases) {
    reporter_.reports.clear();
    const std::vector<Text> chunks = ReadFileToStringFSO(fs, reporter_, c.path);
    // Every failure ends in one empty chunk. The reports are the lookup error (102), the open
    // error (104), then the not-open message twice (106 and 114).
    EXPECT_EQ(chunks, std::vector<Text>{Text()}) << c.what;
    EXPECT_EQ(reporter_.reports,
              (std::vector<Text>{Report(c.lookup, 102), Report(c.open, 104),
                                 Report(NotOpen(c.path), 106), Report(NotOpen(c.path), 114)}))
        << c.what;
  }
}

// Serves `limit` bytes of the real file, then fails like a broken device; gives `size_hint`
// as the file's size.
class FailingReads : public FaultFileSystem {
 public:
  // limit counts bytes served before reads fail; size_hint 0 stands for an unknown size.
  explicit FailingReads(std::size_t limit, std::size_t size_hint = 0)
      : limit_(limit), size_hint_(size_hint) {}

  std::unique_ptr<InputFile> OpenInput(const Text& path) override {
    class Input : public InputFile {
     public:
      Input(std::unique_ptr<InputFile> inner, std::size_t limit, std::size_t size_hint)
          : inner_(std::move(inner)), left_(limit), size_hint_(size_hint) {}
      std::size_t Read(char* buffer, std::size_t size) override {
        // Reads succeed until the limit is used up, and only the next call throws, so a read that
        // exactly uses up the limit still succeeds.
        if (left_ == 0) throw RuntimeError{kDeviceIoError, u"Device I/O error"};
        const std::size_t got = inner_->Read(buffer, std::min(size, left_));
        left_ -= got;
        return got;
      }
      std::size_t SizeHint() const override { return size_hint_; }

     private:
      std::unique_ptr<InputFile> inner_;
      std::size_t left_;
      std::size_t size_hint_;
    };
    // Wraps the base class's input, so the faults set on FaultFileSystem still apply to opening.
    return std::make_unique<Input>(FaultFileSystem::OpenInput(path), limit_, size_hint_);
  }

 private:
  std::size_t limit_;
  std::size_t size_hint_;
};

TEST_F(TextInputTest, AReadFailureIsReportedOnceAndEndsTheReading) {
  const Text path = dir_.WriteFile("in.json", std::string(300000, 'x'));
  const struct {
    std::size_t limit;
    std::vector<std::size_t> chunks;
    int label;
  } cases[] = {
      {100000, {65536, 34464}, 112},                   // inside a chunk: what was read stays
      {4 * 65536, {65536, 65536, 65536, 65536}, 110},  // at a chunk's end: the test fails
  };
  for (const auto& c : cases) {
    FailingReads fs(c.limit);
    reporter_.reports.clear();
    const std::vector<Text> chunks = ReadFileToStringFSO(fs, reporter_, path);
    EXPECT_EQ(SizesOf(chunks), c.chunks) << c.limit;
    EXPECT_EQ(reporter_.reports, std::vector<Text>{Report(u"Device I/O error", c.label)})
        << c.limit;
  }
}

TEST_F(TextInputTest, FilesReadOneAfterAnotherShareABufferWithoutSharingText) {
  // Decoded text fills a buffer's front, which a later, smaller file must not show.
  std::string utf16 = "\xFF\xFE";
  for (int i = 0; i < 3000; ++i) utf16 += std::string("\xE9\0", 2);
  // After the UTF-8 mark the byte FF is invalid; the test decodes it leniently to U+FFFD, so the
  // file must stay UTF-8 rather than fall back.
  const std::string invalid_utf8 = "\xEF\xBB\xBF" + std::string(2000, 'x') + "\xFF";
  const struct {
    const char* name;
    std::string bytes;
    Text text;
  } files[] = {
      {"wide.json", utf16, Text(3000, u'\u00E9')},
      {"narrow.json", "{\"\xC3\xA9\"}", u"{\"\u00E9\"}"},
      {"ansi.json", "caf\xE9", u"caf\u00E9"},
      {"invalid.json", invalid_utf8, Text(2000, u'x') + u"\uFFFD"},
      {"empty.json", "", u""},
      {"wide.json", utf16, Text(3000, u'\u00E9')},
  };
  for (const auto& file : files) {
    const InputText input =
        ReadFileToTextFSO(NativeFileSystem(), reporter_, dir_.WriteFile(file.name, file.bytes));
    Text text;
    // The view's type follows the encoding: a byte view for Windows-1252, a UTF-8 view, or
    // otherwise UTF-16 text.
    input.WithText([&](auto view) {
      if constexpr (std::is_same_v<decltype(view), std::string_view>) {
        AppendWindows1252(view, text);
      } else if constexpr (std::is_same_v<decltype(view), std::u8string_view>) {
        text = TextFromUtf8Lossy(std::string(view.begin(), view.end()));
      } else {
        text.assign(view);
      }
    });
    EXPECT_EQ(text, file.text) << file.name;
  }
  // A smaller file's bytes land where the larger one's were, on pages already in use.
  const auto end_of = [&](const char* name, std::size_t size) {
    const InputText input = ReadFileToTextFSO(NativeFileSystem(), reporter_,
                                              dir_.WriteFile(name, std::string(size, 'a')));
    // Only the address past the bytes is returned, for comparison, and it is never read.
    return input.view().data() + size;
  };
  const char* const large_end = end_of("large.json", 5000);
  // The 700-byte file starts 4,300 bytes further in, so it ends where the 5,000-byte file ended.
  EXPECT_EQ(end_of("small.json", 700), large_end);
  // Frees the shared buffer so later tests start without it.
  ReleaseInputBuffer();
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(TextInputTest, TheSingleBufferHoldsTheChunksBytesWithTheSameReports) {
  std::string bytes(600000, '\0');
  // Bytes climb from 0x70 past 0x7F, and a lone continuation byte such as 0x80 is not valid UTF-8,
  // so both readers decode the file as Windows-1252.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x70 + i % 151);
  const Text path = dir_.WriteFile("in.json", bytes);
  const Text empty = dir_.WriteFile("empty.json", "");
  const std::size_t all = std::size_t(-1);
  const struct {
    const char* what;
    Text path;
    std::size_t limit;
    std::size_t size_hint;  // a stale or missing size must not lose or misplace bytes
  } cases[] = {
      {"no size known", path, all, 0},
      {"size too small", path, all, 70000},
      {"size too large", path, all, 2000000},
      {"empty file", empty, all, 0},
      {"fails in a chunk", path, 100000, 0},
      {"fails at a chunk's end", path, 4 * 65536, 0},
      {"fails after a wrong size", path, 300000, 1},
  };
  for (const auto& c : cases) {
    reporter_.reports.clear();
    FailingReads fs(c.limit, c.size_hint);
    const std::vector<Text> chunks = ReadFileToStringFSO(fs, reporter_, c.path);
    const std::vector<Text> chunk_reports = reporter_.reports;
    reporter_.reports.clear();
    const InputText text = ReadFileToTextFSO(fs, reporter_, c.path);
    Text joined, decoded;
    for (const Text& chunk : chunks) joined += chunk;
    AppendWindows1252(text.view(), decoded);
    EXPECT_EQ(decoded, joined) << c.what;
    // Only when no read fails does the buffer have to hold the entire file.
    if (c.limit == all) {
      EXPECT_EQ(text.view(), c.path == path ? bytes : "") << c.what;
    }
    // Chunk count and reports must match the chunk reader's in every case, including the failing
    // ones.
    EXPECT_EQ(text.chunk_count(), chunks.size()) << c.what;
    EXPECT_EQ(reporter_.reports, chunk_reports) << c.what;
  }
  // The real file system knows the size; a missing file still gives its four reports.
  reporter_.reports.clear();
  const std::string_view real[] = {"", "x", std::string_view(bytes).substr(0, 65536), bytes};
  for (const std::string_view content : real) {
    const InputText text =
        ReadFileToTextFSO(NativeFileSystem(), reporter_, dir_.WriteFile("real.json", content));
    EXPECT_EQ(text.view(), content);
    // The chunk count is the size divided by 65,536 rounded up, and at least 1: 0 and 1 byte give
    // 1, 65,536 gives 1, and 600,000 gives 10.
    EXPECT_EQ(text.chunk_count(), std::max<std::size_t>(1, (content.size() + 65535) / 65536));
  }
  EXPECT_TRUE(reporter_.reports.empty());
  // A missing file gives empty bytes, one chunk and the same four reports as the chunk reader.
  const InputText missing = ReadFileToTextFSO(NativeFileSystem(), reporter_, dir_.Path("no.json"));
  EXPECT_EQ(missing.view(), "");
  EXPECT_EQ(missing.chunk_count(), 1u);
  EXPECT_EQ(reporter_.reports.size(), 4u);
}

}  // namespace
}  // namespace korvalen
