// How the POSIX file system makes an output's temporary file; open for tests of both ways.
#pragma once

#include <memory>
#include <optional>

#include "platform/file_system.h"

namespace korvalen {

enum class TemporaryKind {
  kUnnamedWhenSupported,  // O_TMPFILE: a killed process leaves nothing behind
  kNamed,                 // a uniquely named hidden file, for file systems without O_TMPFILE
};

// The first output into a folder also removes the temporaries that ended processes of this host
// left there more than an hour ago. `known`, when given, is what a lookup of `path` found a
// moment ago, so it is not looked up again.
std::unique_ptr<OutputFile> CreatePosixOutput(const Text& path, TemporaryKind kind,
                                              const std::optional<FileStatus>* known = nullptr);

}  // namespace korvalen
