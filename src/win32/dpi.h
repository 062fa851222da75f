// The window is laid out in pixels at 96 dots per inch and scaled to its monitor's DPI.
#pragma once

#include "win32/windows_api.h"

namespace korvalen::win32 {

inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor the window is on; the system's where that cannot be asked.
UINT WindowDpi(HWND window);
inline int Scaled(int design_pixels, UINT dpi) { return MulDiv(design_pixels, dpi, kDesignDpi); }
// The system's message font at `dpi`; the caller deletes it.
HFONT CreateMessageFont(UINT dpi, bool bold);

}  // namespace korvalen::win32
