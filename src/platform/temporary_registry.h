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
// temporaries are left to the stale-file cleanup of a later run. A thread's slot is kept per
// instantiation, so each instantiation serves one registry in the process.
template <class CharT, std::size_t kLength>
class TemporaryRegistry {
 public:
  static constexpr int kSlots = 64;

  // Remembers `name` as the calling thread's temporary in progress.
  void Remember(std::basic_string_view<CharT> name) {
    Slot*& slot = OwnSlot();
    if (slot == nullptr) slot = Take();
    if (slot == nullptr) return;
    slot->set.store(false);
    const std::size_t length = std::min(name.size(), kLength - 1);
    std::copy_n(name.data(), length, slot->name);
    slot->name[length] = CharT(0);
    slot->set.store(true);
  }

  // The calling thread's temporary is gone or has its final name: its slot is free again.
  void Forget() {
    Slot*& slot = OwnSlot();
    if (slot == nullptr) return;
    slot->set.store(false);
    slot->taken.store(false);
    slot = nullptr;
  }

  // Calls `remove` with each remembered name; safe in a signal handler when `remove` is.
  template <class Remove>
  void ForEach(Remove remove) noexcept {
    for (Slot& slot : slots_) {
      if (slot.set.load()) remove(static_cast<const CharT*>(slot.name));
    }
  }

 private:
  // Zero-initialised at compile time: the slots stay in untouched pages until a thread takes
  // one, instead of 64 page faults at every start.
  struct Slot {
    CharT name[kLength] = {};
    std::atomic<bool> set{false};
    std::atomic<bool> taken{false};
  };

  Slot* Take() {
    for (Slot& slot : slots_) {
      bool free = false;
      if (slot.taken.compare_exchange_strong(free, true)) return &slot;
    }
    return nullptr;
  }

  // A plain pointer, not an object with a destructor: thread-exit destructors are not run
  // reliably everywhere, so a slot is held from Remember to Forget only.
  static Slot*& OwnSlot() {
    thread_local Slot* slot = nullptr;
    return slot;
  }

  Slot slots_[kSlots];
};

}  // namespace korvalen
