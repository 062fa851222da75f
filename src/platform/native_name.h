// File names are bytes on disk and Text inside. Each byte that does not decode as UTF-8 maps
// to U+DC80 + (byte - 0x80) and back, so every name the file system allows is kept exactly.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

class FileSystem;

Text TextFromNativeName(std::string_view bytes);

// The bytes of a name; an unpaired surrogate outside U+DC80..U+DCFF becomes U+FFFD's bytes.
std::string NativeNameFromText(TextView text);

// False when the text holds an unpaired surrogate that stands for no byte: no file has its name.
bool HasNativeForm(TextView text);

// The name as the list shows it: U+FFFD in place of each byte that does not decode.
Text DisplayName(TextView text);

// Toolkits that decode names themselves hand back U+FFFD for such bytes. When `path` does not
// exist and holds U+FFFD, each component that holds it is matched against its folder's entries
// by their displayed form; a single match gives the entry's exact name. Otherwise `path` as it
// is.
Text RecoverNativePath(FileSystem& fs, const Text& path);

}  // namespace korvalen
