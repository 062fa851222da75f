// The tests an adder applies to a path before it becomes a list entry. None of them raises.
#pragma once

#include "platform/file_system.h"
#include "platform/text.h"

namespace korvalen {

// Scans skip a file whose attribute value is exactly this (hidden and archive, nothing else).
inline constexpr int kHiddenArchive = kAttrHidden | kAttrArchive;

// True when the path's attributes cannot be read: missing, no access, or not reachable.
bool IsBadFileName(FileSystem& file_system, const Text& path);

// True when a character's Windows-1252 code is below 32, from 127 to 159, or 63 ("?"); a
// character the code page lacks becomes "?" and so counts.
bool HasBadCharacters(TextView name);

// True for an existing file that can be opened; a folder, a pipe or a missing path is false.
bool IsExistingFile(FileSystem& file_system, const Text& path);

// IsExistingFile of an entry that a listing gave: looked up only when the listing leaves its
// kind open (a link, or a file system that does not tell).
bool IsExistingListedFile(FileSystem& file_system, const Text& path, const ListedEntry& entry);

// True when the entry's attributes are exactly `value`; looked up only when the bits its listing
// could not tell decide it. Failures of the lookup pass to the caller.
bool HasAttributesExactly(FileSystem& file_system, const Text& path, const ListedEntry& entry,
                          int value);

// Names beginning with "~" are temporary files that scans pass over.
bool IsTemporaryFileName(TextView name);

}  // namespace korvalen
