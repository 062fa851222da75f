// Loading a cursor or icon file as a mouse pointer.
#pragma once

#include <QCursor>
#include <optional>

#include "platform/text.h"

namespace korvalen {

// The picture in `path` as a pointer; a cursor file's own hot spot is kept, an icon points
// from its centre. None when the file cannot be read as a picture.
std::optional<QCursor> LoadPointerFile(const Text& path);

}  // namespace korvalen
