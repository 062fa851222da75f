// An output file's sink that writes on a thread of its own from the second block on: the
// system's copy of one block then overlaps the making of the next. An output of one block (every
// small file) is written on the caller's thread, and no thread is started for it.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "convert/byte_sink.h"
#include "platform/file_system.h"

namespace korvalen {

class WriteBehindSink final : public ByteSink {
 public:
  explicit WriteBehindSink(OutputFile& file) : file_(file) {}
  WriteBehindSink(const WriteBehindSink&) = delete;
  WriteBehindSink& operator=(const WriteBehindSink&) = delete;
  // Waits for the block in flight; a failure nobody asked for by then is dropped with it.
  ~WriteBehindSink() override;

  // Throws the failure of the block before, if it failed: the file is then abandoned anyway.
  void Write(std::string_view bytes) override;
  // Waits until every block is in the file, and throws the failure of the last one.
  void Finish();

 private:
  // Starts the writer thread unless it runs already; false when the system has none to give.
  bool HasWriter();
  void WriteBlocks();
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  OutputFile& file_;
  bool first_ = true;
  bool no_thread_ = false;
  std::string block_;  // the block in flight, copied: the caller fills its own again at once
  std::mutex mutex_;
  std::condition_variable changed_;
  bool full_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace korvalen
