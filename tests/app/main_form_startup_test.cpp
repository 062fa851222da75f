/*
 * Checks what Form_Load does at each start-up. It fills every box from the settings store or from
 * designed defaults, records the samples, sets the window's look, and may open the maker's site on
 * a random draw. Each start-up step has its own error trap, and its report names the step's own
 * place, so one failing step is reported and the rest still run. Tests use Restart to run a new
 * window over the same store, and use WhereOf to compare report places rather than whole reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/main_form.h"
#include "app/scramble.h"
#include "main_form_fixture.h"
#include "support/fake_window_services.h"

namespace korvalen {
namespace {

using ::testing::ElementsAre;

TEST_F(MainFormTest, EmptyStoreStartsWithDefaultsInOrder) {
  Form().Form_Load();

  // In an empty store, the empty samples record is written twice, once for each record step.
  // Setting Option1 writes both option keys and turns on Frame3, then setting Option2 off turns
  // Frame3 on again.
  EXPECT_THAT(view.log,
              ElementsAre("write Snapshot=", "write Snapshot=", "set Text1 /home/ann/Desktop/",
                          "write Text1=/home/ann/Desktop/", "set Option1 on", "write Option1=True",
                          "write Option2=False", "Frame3 on", "set Option2 off", "Frame3 on"));
  EXPECT_TRUE(view.reports.empty());
  EXPECT_EQ(view.text1, u"/home/ann/Desktop/");
  EXPECT_EQ(view.text2, u"XML");
  EXPECT_EQ(view.text3, u"row");
  EXPECT_EQ(view.check1, 1);
  EXPECT_TRUE(view.option1);
  EXPECT_FALSE(view.option2);
  EXPECT_TRUE(view.frame3_enabled);
  EXPECT_THAT(view.columns, ElementsAre(u"JSON File(s)"));
  EXPECT_EQ(view.column_twips, 7000);
  EXPECT_EQ(view.caption, u"Korvalen");
  EXPECT_EQ(view.application_title, u"Korvalen");
  EXPECT_TRUE(view.icon_shown);
  // Nothing beside the executable: designed look, no hand cursor, no site opened.
  EXPECT_TRUE(view.backgrounds.empty());
  EXPECT_TRUE(view.style_sheets.empty());
  EXPECT_FALSE(view.custom_pointer_file.has_value());
  EXPECT_TRUE(shell.opened_addresses.empty());
}

// One stored state before Restart: the box values expected after Form_Load, the report places
// expected, and store keys to check afterwards.
struct StoredCase {
  const char* name;
  std::map<Text, Text> stored;
  Text text1, text2;
  int check1;
  bool option1, option2, frame3;
  std::vector<std::string> report_places;
  std::map<Text, Text> stored_after;  // keys checked after start-up
};

TEST_F(MainFormTest, StoredValuesComeBackWithTheirEdgeCases) {
  const std::string at142 = "in Tindrel2021/08/31.Form1.Form_Load at line 142";
  const StoredCase cases[] = {
      {"abc under Check1 keeps the designed check and goes on",
       {{u"Check1", u"abc"}, {u"Option1", u"False"}, {u"Option2", u"True"}},
       u"/home/ann/Desktop/",
       u"XML",
       1,
       false,
       true,
       false,
       {at142},
       {{u"Option1", u"False"}, {u"Option2", u"True"}}},
      {"a check box value of 3 fails the step",
       {{u"Check1", u"3"}},
       u"/home/ann/Desktop/",
       u"XML",
       1,
       true,
       false,
       true,
       {at142},
       {}},
      {"True under both restores folder mode",
       {{u"Option1", u"True"}, {u"Option2", u"True"}},
       u"/home/ann/Desktop/",
       u"XML",
       1,
       true,
       false,
       true,
       {},
       {{u"Option1", u"True"}, {u"Option2", u"False"}}},
      {"False under both selects neither",
       {{u"Option1", u"false"}, {u"Option2", u"FALSE"}},
       u"/home/ann/Desktop/",
       u"XML",
       1,
       false,
       false,
       false,
       {},
       {{u"Option1", u"false"}, {u"Option2", u"FALSE"}}},
      {"an empty Text2 stays empty",
       {{u"Text2", u""}, {u"Text1", u"/data/out/"}},
       u"/data/out/",
       u"",
       1,
       true,
       false,
       true,
       {},
       {{u"Text2", u""}}},
      {"numeric texts",
       {{u"Check1", u"0"}, {u"Option1", u"0"}, {u"Option2", u"-1"}},
       u"/home/ann/Desktop/",
       u"XML",
       0,
       false,
       true,
       false,
       {},
       {{u"Check1", u"0"}, {u"Option1", u"False"}, {u"Option2", u"True"}}},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    memory.values = c.stored;
    Restart().Form_Load();
    EXPECT_EQ(view.text1, c.text1);
    EXPECT_EQ(view.text2, c.text2);
    EXPECT_EQ(view.check1, c.check1);
    EXPECT_EQ(view.option1, c.option1);
    EXPECT_EQ(view.option2, c.option2);
    EXPECT_EQ(view.frame3_enabled, c.frame3);
    std::vector<std::string> places;
    for (const Text& report : view.reports) places.push_back(WhereOf(report));
    EXPECT_EQ(places, c.report_places);
    for (const auto& [key, value] : c.stored_after) EXPECT_EQ(memory.values[key], value);
  }
}

// The whole report is the error text, the place, and the support line, separated by CR LF and then
// CR CR; WhereOf extracts the middle part.
TEST_F(MainFormTest, CheckBoxFailureReportIsTheStandardOne) {
  memory.values[u"Check1"] = u"abc";
  Form().Form_Load();
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(view.reports[0],
            u"Type mismatch\r\nin Tindrel2021/08/31.Form1.Form_Load at line 142\r\r"
            u"Please email screenshot of this message to support@korvalen.example");
}

TEST_F(MainFormTest, UnnamedDesktopFailsTheText1StepEvenWithAStoredValue) {
  // Without a desktop from the environment, the Text1 step fails before the stored value is used,
  // so Text1 stays empty while later steps still fill Text2 and the columns.
  environment.clear();
  memory.values[u"Text1"] = u"/data/out/";
  Form().Form_Load();
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(WhereOf(view.reports[0]), "in Tindrel2021/08/31.Form1.Form_Load at line 136");
  EXPECT_EQ(view.text1, u"");
  EXPECT_EQ(view.text2, u"XML");
  EXPECT_THAT(view.columns, ElementsAre(u"JSON File(s)"));
}

TEST_F(MainFormTest, OptionChangesComeBackAtTheNextStartUp) {
  Form().Form_Load();
  view.text2 = u"";
  Form().Text2_Change();
  view.text3 = u"item";
  Form().Text3_Change();
  view.check1 = 0;
  Form().Check1_Click();
  view.option1 = false;
  view.option2 = true;
  // Option2_Click disables Frame3 at once. After Restart, every value comes back from the store,
  // including an empty Text2, which is not replaced by the default.
  Form().Option2_Click();
  EXPECT_FALSE(view.frame3_enabled);
  EXPECT_EQ(memory.values[u"Option1"], u"False");
  EXPECT_EQ(memory.values[u"Option2"], u"True");
  EXPECT_EQ(memory.values[u"Check1"], u"0");

  Restart().Form_Load();
  EXPECT_EQ(view.text2, u"");
  EXPECT_EQ(view.text3, u"item");
  EXPECT_EQ(view.check1, 0);
  EXPECT_FALSE(view.option1);
  EXPECT_TRUE(view.option2);
  EXPECT_FALSE(view.frame3_enabled);
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(MainFormTest, StartUpStepsFailOnTheirOwnLabels) {
  // A hand cursor that cannot be loaded, and a samples folder that cannot be listed: the
  // record fails at 110 and, still empty, again at 130.
  exe.WriteFile("HAND-M.CUR", "not a cursor");
  exe.MakeFolder("Samples");
  view.custom_pointer_failure = RuntimeError{53, u"Bad cursor"};
  fs.FailUnder(FsOperation::kList, Exe("/Samples"), RuntimeError{70, u"Permission denied"});
  Form().Form_Load();
  std::vector<std::string> places;
  for (const Text& report : view.reports) places.push_back(WhereOf(report));
  EXPECT_THAT(places, ElementsAre("in Tindrel2021/08/31.Form1.Form_Load at line 106",
                                  "in Tindrel2021/08/31.Form1.Form_Load at line 110",
                                  "in Tindrel2021/08/31.Form1.Form_Load at line 130"));
  EXPECT_FALSE(memory.values.contains(u"Snapshot"));
  EXPECT_EQ(view.text1, u"/home/ann/Desktop/");
}

TEST_F(MainFormTest, HandCursorBesideTheExecutableBecomesTheCustomPointer) {
  exe.WriteFile("HAND-M.CUR", "cursor");
  Form().Form_Load();
  // A file with this name next to the executable is given to the view as the custom pointer.
  EXPECT_EQ(view.custom_pointer_file, Exe("/HAND-M.CUR"));
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(MainFormTest, MakerSiteOpensOnlyWhenTheDrawIsSeven) {
  struct Draw {
    double fraction;
    bool opens;
  };
  // Only fractions from 0.06 up to, but not including, 0.07 open the site, as the cases on both
  // sides of each edge show.
  for (const Draw draw : {Draw{0.06, true}, Draw{0.0699, true}, Draw{0.07, false},
                          Draw{0.0599, false}, Draw{0.0, false}, Draw{0.9999, false}}) {
    SCOPED_TRACE(draw.fraction);
    shell.opened_addresses.clear();
    random.fraction = draw.fraction;
    Form().OpenMakerSiteAtRandom();
    EXPECT_EQ(shell.opened_addresses.size(), draw.opens ? 1u : 0u);
    if (draw.opens) {
      EXPECT_EQ(shell.opened_addresses[0], u"https://korvalen.example/");
    }
  }
  // Seeded from the time of day.
  EXPECT_EQ(random.seeds.front(), 3600.25);
}

TEST(ApplicationTitleFor, DropsTheLastWordAndMoreUntilShortEnough) {
  // A single word is kept. With more words, the last one is always dropped. Further words are
  // dropped only while the title is over 40 characters, as long as more than one word remains.
  EXPECT_EQ(ApplicationTitleFor(u"Korvalen"), u"Korvalen");
  EXPECT_EQ(ApplicationTitleFor(u"Korvalen Batch Converter"), u"Korvalen Batch");
  // 45 characters: the last word goes, then more while over 40.
  EXPECT_EQ(ApplicationTitleFor(u"Korvalen Batch Converter For JSON Files Today"),
            u"Korvalen Batch Converter For JSON Files");
  // Dropping Too leaves 47 characters and dropping XML leaves 43, both over 40. Dropping And
  // leaves 39, which is short enough.
  EXPECT_EQ(ApplicationTitleFor(u"Korvalen Batch Converter For JSON Files And XML Too"),
            u"Korvalen Batch Converter For JSON Files");
  EXPECT_EQ(ApplicationTitleFor(u"Averyveryveryveryveryveryveryverylongname word"),
            u"Averyveryveryveryveryveryveryverylongname");
}

// Form_Unload ends the run without any settings write, so the store's write count stays the same.
TEST_F(MainFormTest, ClosingEndsTheRunAndWritesNothing) {
  Form().Form_Load();
  const int writes = memory.writes;
  Form().Form_Unload();
  EXPECT_TRUE(view.ended);
  EXPECT_EQ(memory.writes, writes);
}

TEST_F(MainFormTest, FailedSettingsWriteIsReportedOnceAndTheWindowGoesOn) {
  // Only the first failing write is reported; it is the Snapshot record at start-up. Later writes
  // fail silently, and the window still applies each change, as the disabled Frame3 shows.
  memory.write_failure = RuntimeError{70, u"Permission denied: /ro/Veltrane.ini"};
  Form().Form_Load();
  view.option1 = false;
  view.option2 = true;
  Form().Option2_Click();
  Form().Text2_Change();
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(view.reports[0],
            u"The setting \"Snapshot\" could not be saved, and later changes may not be saved "
            u"either: Permission denied: /ro/Veltrane.ini\r\n"
            u"in Tindrel2021/08/31.Main.WriteSetting at line 100\r\r"
            u"Please email screenshot of this message to support@korvalen.example");
  EXPECT_EQ(view.text1, u"/home/ann/Desktop/");
  EXPECT_FALSE(view.frame3_enabled);
}

}  // namespace
}  // namespace korvalen
