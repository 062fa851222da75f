#include "convert/write_behind.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// Keeps what reaches it, slowly enough that the caller runs ahead, and fails its `failing`th
// write (counted from 1; 0: none).
class SlowFile final : public OutputFile {
 public:
  explicit SlowFile(int failing = 0) : failing_(failing) {}
  void Write(std::string_view bytes) override {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (++writes_ == failing_) throw RuntimeError{kDiskFull, u"Disk full"};
    bytes_.append(bytes);
  }
  void Commit() override {}
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }

 private:
  int failing_;
  int writes_ = 0;
  std::string bytes_;
};

std::string Block(int n) { return std::string(1000 + n, static_cast<char>('a' + n % 26)); }

TEST(WriteBehindSink, EveryBlockReachesTheFileInOrderAndWhole) {
  SlowFile file;
  std::string expected;
  {
    WriteBehindSink sink(file);
    for (int n = 0; n < 60; ++n) {
      std::string block = Block(n);
      sink.Write(block);
      expected += block;
      block.assign(block.size(), '#');  // the caller reuses its block at once
    }
    sink.Finish();
    EXPECT_EQ(file.bytes(), expected);
  }
  EXPECT_EQ(file.writes(), 60);
}

TEST(WriteBehindSink, AFailedBlockIsThrownAtTheNextWriteOrAtTheEnd) {
  for (const int failing : {1, 2, 3, 5}) {
    SCOPED_TRACE(failing);
    SlowFile file(failing);
    WriteBehindSink sink(file);
    int thrown_at = 0;
    for (int n = 1; n <= 5 && thrown_at == 0; ++n) {
      try {
        sink.Write(Block(n));
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number, kDiskFull);
        thrown_at = n;
      }
    }
    if (thrown_at == 0) {
      EXPECT_THROW(sink.Finish(), RuntimeError);
    } else {
      // The first block is written by the caller, the others one write later.
      EXPECT_EQ(thrown_at, failing == 1 ? 1 : failing + 1);
    }
    // Nothing after the failed block was written.
    EXPECT_EQ(file.writes(), failing);
  }
}

}  // namespace
}  // namespace korvalen
