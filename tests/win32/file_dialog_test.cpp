#include "win32/file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalen::win32 {
namespace {

// The dialog's buffer: NUL-separated parts ending in two NULs.
TEST(FileDialogResultTest, OnePathOrAFolderFollowedByNames) {
  struct Case {
    std::wstring buffer;
    std::vector<Text> paths;
  };
  const Case cases[] = {
      {std::wstring(L"C:\\Data\\a.json\0\0", 16), {u"C:\\Data\\a.json"}},
      {std::wstring(L"C:\\Data\0b.json\0a.json\0\0", 23),
       {u"C:\\Data\\b.json", u"C:\\Data\\a.json"}},  // the dialog's order, not sorted
      // A drive root keeps its backslash: the adder collapses the doubled one.
      {std::wstring(L"D:\\\0x.json\0y.json\0\0", 19), {u"D:\\\\x.json", u"D:\\\\y.json"}},
      {std::wstring(L"\0\0", 2), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogResultPaths(c.buffer.c_str()), c.paths) << c.paths.size();
  }
}

TEST(FileDialogFilterTest, BarsBecomeNulsAndTheListEndsInTwo) {
  const std::wstring expected(L"JSON Files (*.json)\0*.json\0\0", 28);
  EXPECT_EQ(DialogFilter(u"JSON Files (*.json)|*.json|"), expected);
  EXPECT_EQ(DialogFilter(u"JSON Files (*.json)|*.json"), expected);
}

}  // namespace
}  // namespace korvalen::win32
