/*
 * Tests what MainForm shows through its fake view. It checks the help message and the pointer each
 * control's mouse move sets. It also checks the skin file x/o.cjs in the fixture's exe folder: it
 * gives nine button-face backgrounds and a style sheet. It is passed over when it is not an
 * ordinary file, and is reported when it fails to load while start-up goes on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/main_form.h"
#include "main_form_fixture.h"

namespace korvalen {
namespace {

using ::testing::ElementsAre;

TEST_F(MainFormTest, HelpShowsItsTextAndChangesNothingElse) {
  Form().PushButton2_Click();
  EXPECT_THAT(view.messages,
              ElementsAre(u"Some files with complicated structure sometimes could not be "
                          u"converted and will require manual processing later. Please email "
                          u"support@korvalen.example if you have any questions."));
  EXPECT_THAT(view.log, ElementsAre(::testing::StartsWith("message Some files")));
  // memory.writes staying 0 shows the click stored nothing there.
  EXPECT_EQ(memory.writes, 0);
}

TEST_F(MainFormTest, PointerFollowsTheControlsUnlessTheHourglassShows) {
  using Handler = void (MainForm::*)();
  // There is one row per mouse-move handler: the buttons show the custom pointer, and everything
  // else shows the default.
  struct Row {
    const char* control;
    Handler handler;
    WindowPointer shows;
  };
  const Row rows[] = {
      {"PushButton1", &MainForm::PushButton1_MouseMove, WindowPointer::kCustom},
      {"PushButton2", &MainForm::PushButton2_MouseMove, WindowPointer::kCustom},
      {"PushButton4", &MainForm::PushButton4_MouseMove, WindowPointer::kCustom},
      {"PushButton5", &MainForm::PushButton5_MouseMove, WindowPointer::kCustom},
      {"PushButton7", &MainForm::PushButton7_MouseMove, WindowPointer::kCustom},
      {"PushButton8", &MainForm::PushButton8_MouseMove, WindowPointer::kCustom},
      {"PushButton9", &MainForm::PushButton9_MouseMove, WindowPointer::kCustom},
      {"Form1", &MainForm::Form1_MouseMove, WindowPointer::kDefault},
      {"Frame1", &MainForm::Frame1_MouseMove, WindowPointer::kDefault},
      {"Frame2", &MainForm::Frame2_MouseMove, WindowPointer::kDefault},
      {"Frame3", &MainForm::Frame3_MouseMove, WindowPointer::kDefault},
      {"Frame4", &MainForm::Frame4_MouseMove, WindowPointer::kDefault},
      {"Frame5", &MainForm::Frame5_MouseMove, WindowPointer::kDefault},
      {"Text1", &MainForm::Text1_MouseMove, WindowPointer::kDefault},
      {"Text2", &MainForm::Text2_MouseMove, WindowPointer::kDefault},
      {"Text3", &MainForm::Text3_MouseMove, WindowPointer::kDefault},
      {"Check1", &MainForm::Check1_MouseMove, WindowPointer::kDefault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    // Start from the other pointer, so each move must change it.
    view.pointer =
        row.shows == WindowPointer::kCustom ? WindowPointer::kDefault : WindowPointer::kCustom;
    (Form().*row.handler)();
    EXPECT_EQ(view.pointer, row.shows);
    // An hourglass must survive any mouse move, so that moving the pointer does not undo a busy
    // pointer.
    view.pointer = WindowPointer::kHourglass;
    (Form().*row.handler)();
    EXPECT_EQ(view.pointer, WindowPointer::kHourglass);
  }
  // The list undoes the hand as well.
  view.pointer = WindowPointer::kCustom;
  Form().ListView1_MouseMove(0, 0, 5, 5);
  EXPECT_EQ(view.pointer, WindowPointer::kDefault);
}

// This is the colour every surface is expected to get.
constexpr std::uint32_t kFace = kButtonFaceColour;

TEST_F(MainFormTest, OrdinarySkinFileGivesButtonFaceBackgroundsAndTheStyleSheet) {
  exe.WriteFile("x/o.cjs", "QPushButton { color: navy; }");
  Form().Form_Load();
  // The nine surfaces are Form1, the two options, the check box and all five frames.
  EXPECT_EQ(view.backgrounds, (std::map<Surface, std::uint32_t>{{Surface::kForm1, kFace},
                                                                {Surface::kOption1, kFace},
                                                                {Surface::kOption2, kFace},
                                                                {Surface::kCheck1, kFace},
                                                                {Surface::kFrame1, kFace},
                                                                {Surface::kFrame2, kFace},
                                                                {Surface::kFrame3, kFace},
                                                                {Surface::kFrame4, kFace},
                                                                {Surface::kFrame5, kFace}}));
  EXPECT_THAT(view.style_sheets, ElementsAre(u"QPushButton { color: navy; }"));
  EXPECT_TRUE(view.reports.empty());
}

// Reports the skin file as hidden, which a POSIX name "o.cjs" cannot be on its own.
class HiddenSkinFileSystem : public FaultFileSystem {
 public:
  explicit HiddenSkinFileSystem(Text skin) : skin_(std::move(skin)) {}
  // The hidden flag is added to the skin's path only; every other path keeps the attributes of the
  // fault file system beneath.
  int Attributes(const Text& path) override {
    const int attributes = FaultFileSystem::Attributes(path);
    return path == skin_ ? attributes | kAttrHidden : attributes;
  }

 private:
  Text skin_;
};

TEST_F(MainFormTest, SkinThatIsNotAnOrdinaryFileIsPassedOver) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // Each case restarts the form on its own setup and removes x afterwards, so one case's file
  // cannot reach the next.
  const Case cases[] = {
      {"missing", [] {}},
      {"a folder", [&] { exe.MakeFolder("x/o.cjs"); }},
      {"a pipe (system)",
       [&] {
         exe.MakeFolder("x");
         // mkfifo makes a named pipe, which exists but is not an ordinary file.
         ASSERT_EQ(mkfifo(exe.Native("x/o.cjs").c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Restart().ApplySkin();
    EXPECT_TRUE(view.backgrounds.empty());
    EXPECT_TRUE(view.style_sheets.empty());
    std::filesystem::remove_all(exe.Native("x"));
  }

  exe.WriteFile("x/o.cjs", "QWidget {}");
  HiddenSkinFileSystem hidden(Exe("/x/o.cjs"));
  // This form runs over the hiding file system and shares the fixture's view and other services.
  MainForm form(view, MainFormServices{hidden, store, dialog, browser, shell, clock, random,
                                       Desktop(), exe.path()});
  form.ApplySkin();
  EXPECT_TRUE(view.backgrounds.empty());
  EXPECT_TRUE(view.style_sheets.empty());
}

TEST_F(MainFormTest, SkinThatFailsToLoadKeepsTheColoursAndIsReportedAt100) {
  exe.WriteFile("x/o.cjs", "QWidget {}");
  // Opening the skin for input is made to fail, though the file itself exists.
  fs.Fail(FsOperation::kOpenInput, Exe("/x/o.cjs"), RuntimeError{70, u"Permission denied"});
  Form().Form_Load();
  // All nine colours are still set; only the style sheet is missing.
  EXPECT_EQ(view.backgrounds.size(), 9u);
  EXPECT_TRUE(view.style_sheets.empty());
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(WhereOf(view.reports[0]), "in Tindrel2021/08/31.Form1.Form_Load at line 100");
  EXPECT_EQ(view.caption, u"Korvalen");  // and start-up went on
}

}  // namespace
}  // namespace korvalen
