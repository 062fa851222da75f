/*
 * Maps a stored colour value to a QColor: system colours come from the palette, any other value
 * from its bytes.
 */
#include "gui/system_colours.h"

namespace korvalen {

QColor ColourFromValue(std::uint32_t value, const QPalette& palette) {
  if (value & 0x80000000u) {
    switch (value & 0xFFu) {
      case 5:  // window background
        return palette.color(QPalette::Base);
      case 8:  // window text
        return palette.color(QPalette::Text);
      case 15:  // button face
        return palette.color(QPalette::Button);
      case 18:  // button text
        return palette.color(QPalette::ButtonText);
      default:
        // Any other index falls back to the palette's window colour.
        return palette.color(QPalette::Window);
    }
  }
  // Red is the low byte: 0x00332211 gives red 0x11, green 0x22, blue 0x33; the bits above blue are
  // ignored.
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

}  // namespace korvalen
