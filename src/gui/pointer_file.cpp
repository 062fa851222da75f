#include "gui/pointer_file.h"

#include <QByteArray>
#include <QFile>
#include <QPixmap>

#include "gui/qt_text.h"

namespace korvalen {
namespace {

int LittleEndian16(const QByteArray& bytes, int at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// A cursor file (type 2) keeps its first picture's hot spot where an icon keeps its colour
// planes; see the directory entry layout of the ICO/CUR header.
std::optional<QPoint> CursorHotSpot(const QByteArray& bytes) {
  constexpr int kHeaderSize = 6;
  constexpr int kEntrySize = 16;
  if (bytes.size() < kHeaderSize + kEntrySize) return std::nullopt;
  if (LittleEndian16(bytes, 0) != 0 || LittleEndian16(bytes, 2) != 2) return std::nullopt;
  return QPoint(LittleEndian16(bytes, kHeaderSize + 4), LittleEndian16(bytes, kHeaderSize + 6));
}

}  // namespace

std::optional<QCursor> LoadPointerFile(const Text& path) {
  QFile file(ToQString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  QPixmap pixmap;
  // The picture decoders know cursor files by their header, not by the ".cur" name.
  if (!pixmap.loadFromData(bytes) && !pixmap.loadFromData(bytes, "ICO")) return std::nullopt;
  if (const std::optional<QPoint> hot_spot = CursorHotSpot(bytes)) {
    return QCursor(pixmap, hot_spot->x(), hot_spot->y());
  }
  return QCursor(pixmap);
}

}  // namespace korvalen
