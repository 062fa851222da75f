// The system's headers, in the order in which they build on each other.
#pragma once

#include <windows.h>
// Each of these needs the types above.
#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>
