// The names of our temporary output files, ".korvalen-HOST-PID-SALT-COUNT.tmp": host and process
// tell a later run whose leftover a file is, so it removes only those of ended processes.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvalen {

// The process id in `name` when it is one of our temporaries made on `host`; 0 otherwise.
template <class CharT>
std::uint32_t OwnHostProcessOf(std::basic_string_view<CharT> name,
                               std::basic_string_view<CharT> host) {
  constexpr CharT kPrefix[] = {'.', 'k', 'o', 'r', 'v', 'a', 'l', 'e', 'n', '-'};
  constexpr CharT kSuffix[] = {'.', 't', 'm', 'p'};
  const std::basic_string_view<CharT> prefix(kPrefix, std::size(kPrefix));
  const std::basic_string_view<CharT> suffix(kSuffix, std::size(kSuffix));
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  name.remove_prefix(prefix.size());
  name.remove_suffix(suffix.size());
  // The three numbers from the right; the host is what precedes them.
  std::basic_string_view<CharT> numbers[3];
  for (int i = 2; i >= 0; --i) {
    const auto dash = name.rfind(CharT('-'));
    if (dash == std::basic_string_view<CharT>::npos) return 0;
    numbers[i] = name.substr(dash + 1);
    name = name.substr(0, dash);
  }
  if (name != host) return 0;
  for (const auto number : numbers) {
    if (number.empty()) return 0;
    for (const CharT c : number) {
      if (c < CharT('0') || c > CharT('9')) return 0;
    }
  }
  if (numbers[0].size() > 9) return 0;
  std::uint32_t pid = 0;
  for (const CharT c : numbers[0]) pid = pid * 10 + static_cast<std::uint32_t>(c - CharT('0'));
  return pid;
}

// Temporaries younger than this may belong to a run on another machine sharing the folder's
// host name, or to one whose process id was reused: they are left alone.
inline constexpr std::int64_t kStaleTemporarySeconds = 3600;

}  // namespace korvalen
