// The window's colour values as Qt colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace korvalen {

// A value with the top bit set names a system colour by its index (15: button face, taken from
// `palette`); any other value is 0x00BBGGRR.
QColor ColourFromValue(std::uint32_t value, const QPalette& palette);

}  // namespace korvalen
