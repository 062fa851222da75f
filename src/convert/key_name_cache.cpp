/*
 * Turns JSON key bodies into element names, keeping them in a table of 256 slots per thread.
 * NameOf sends keys of up to 64 bytes to a slot chosen by SlotOf. It returns the stored name when
 * that slot holds the same key; otherwise it overwrites the slot with a fresh AppendKeyName
 * encoding. Longer keys are encoded into one shared string on every call.
 */
#include "convert/key_name_cache.h"

#include <cstring>

#include "convert/byte_sink.h"
#include "convert/xml_names.h"

namespace korvalen {
namespace {

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

std::uint64_t Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

}  // namespace

KeyNameCache::KeyNameCache() : slots_(SlotsOfThisThread()) {}

KeyNameCache::Slots& KeyNameCache::SlotsOfThisThread() {
  thread_local const std::unique_ptr<Slots> slots = std::make_unique<Slots>();
  return *slots;
}

std::size_t KeyNameCache::SlotOf(std::string_view body) {
  // The first and last bytes and the length tell the keys of a document apart well enough;
  // a clash only costs an encoding.
  const std::size_t n = body.size();
  const char* p = body.data();
  std::uint64_t h = n;
  if (n >= 8) {
    // When n is below 16, the two 8-byte loads overlap, so every byte of a key from 8 to 15 long
    // counts.
    h ^= Load8(p) ^ (Load8(p + n - 8) * 0xFF51AFD7ED558CCDull);
  } else if (n >= 4) {
    h ^= Load4(p) ^ (Load4(p + n - 4) << 32);
  } else if (n > 0) {
    // Keys of 1 to 3 bytes mix the first, middle and last bytes; for "ab" these are p[0], p[1] and
    // p[1].
    h ^= static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[n / 2]) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 24;
  }
  h *= 0x9E3779B97F4A7C15ull;
  // The top 8 bits give a slot from 0 to 255, one for each of the kSlots entries.
  return static_cast<std::size_t>(h >> 56);
}

std::string_view KeyNameCache::NameOf(std::string_view body) {
  Slot* slot = nullptr;
  std::string* name = &long_name_;
  if (body.size() <= kLongestKey) {
    slot = &slots_[SlotOf(body)];
    // The stored key is compared as well, so two keys that hash to the same slot never get each
    // other's name.
    if (slot->used && slot->key == body) return {slot->name.data(), slot->name_size};
    slot->key.assign(body);
    slot->used = true;
    name = &slot->name;
  }
  name->clear();
  AppendKeyName(body, *name);
  // The size is taken before the zero padding is added, so the returned view leaves the spare
  // bytes out.
  const std::size_t size = name->size();
  name->append(kCopyPadding, '\0');
  if (slot != nullptr) slot->name_size = size;
  return {name->data(), size};
}

}  // namespace korvalen
