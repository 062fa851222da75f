/*
 * Runs a one-slot handoff between the caller and a writer thread. The first block is written
 * directly. Each later Write waits until the slot is empty, copies its bytes into block_, sets
 * full_ and wakes the writer. A write failure is stored in failure_ and rethrown by the next Write
 * or by Finish.
 */
#include "convert/write_behind.h"

#include <system_error>
#include <utility>

namespace korvalen {

WriteBehindSink::~WriteBehindSink() {
  // No writer thread was ever started, so there is nothing to wait for or join.
  if (!writer_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void WriteBehindSink::Write(std::string_view bytes) {
  // The first block, and every block when the system has no thread to give, are written here.
  if (std::exchange(first_, false) || !HasWriter()) {
    file_.Write(bytes);
    return;
  }
  std::unique_lock lock(mutex_);
  // Waiting first keeps block_ from being overwritten while the writer still reads it.
  WaitIdle(lock);
  if (failure_) std::rethrow_exception(failure_);
  block_.assign(bytes);
  full_ = true;
  lock.unlock();
  changed_.notify_all();
}

bool WriteBehindSink::HasWriter() {
  if (!writer_.joinable() && !no_thread_) {
    try {
      writer_ = std::thread([this] { WriteBlocks(); });
    } catch (const std::system_error&) {
      no_thread_ = true;
    }
  }
  return writer_.joinable();
}

void WriteBehindSink::Finish() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehindSink::WriteBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return full_ || stop_; });
    // Woken by stop_ alone: the destructor sets stop_ only once idle, so no block is lost.
    if (!full_) return;
    lock.unlock();
    try {
      file_.Write(block_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    lock.lock();
    // Cleared even after a failure, so waiters wake and see failure_.
    full_ = false;
    changed_.notify_all();
  }
}

void WriteBehindSink::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return !full_; });
}

}  // namespace korvalen
