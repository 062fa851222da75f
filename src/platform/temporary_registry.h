// The temporary output files being written, one slot per writing thread, so that an interrupt
// handler can remove every one of them while parallel conversions are running.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string_view>

namespace korvalen {

// `kLength` characters per name including its terminator. A slot's name is written only while
// its flag is clear, so a handler never reads half a name; a thread beyond the last slot's
// temporaries are left to the stale-file cleanup of a later run.
template <class CharT, std::size_t kLength>
class TemporaryRegistry {
 public:
  static constexpr int kSlots = 64;

  // Remembers `name` as the calling thread's temporary in progress.
  void Remember(std::basic_string_view<CharT> name) {
    Slot* slot = OwnSlot();
    if (slot == nullptr) return;
    slot->set.store(false);
    const std::size_t length = std::min(name.size(), kLength - 1);
    std::copy_n(name.data(), length, slot->name);
    slot->name[length] = CharT(0);
    slot->set.store(true);
  }

  // The calling thread's temporary is gone or has its final name.
  void Forget() {
    if (Slot* slot = OwnSlot()) slot->set.store(false);
  }

  // Calls `remove` with each remembered name; safe in a signal handler when `remove` is.
  template <class Remove>
  void ForEach(Remove remove) noexcept {
    for (Slot& slot : slots_) {
      if (slot.set.load()) remove(static_cast<const CharT*>(slot.name));
    }
  }

 private:
  struct Slot {
    CharT name[kLength];
    std::atomic<bool> set{false};
    std::atomic<bool> taken{false};
  };
  // A thread's claim on a slot, given back when the thread ends.
  class Lease {
   public:
    explicit Lease(Slot* slots) {
      for (int i = 0; i < kSlots && slot_ == nullptr; ++i) {
        bool free = false;
        if (slots[i].taken.compare_exchange_strong(free, true)) slot_ = &slots[i];
      }
    }
    ~Lease() {
      if (slot_ == nullptr) return;
      slot_->set.store(false);
      slot_->taken.store(false);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Slot* slot() const { return slot_; }

   private:
    Slot* slot_ = nullptr;
  };

  Slot* OwnSlot() {
    thread_local Lease lease(slots_);
    return lease.slot();
  }

  Slot slots_[kSlots];
};

}  // namespace korvalen
