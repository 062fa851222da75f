/*
 * Checks DispatchEvent, which runs a handler on the given form. A RuntimeError, standard exception
 * or bad_alloc that escapes becomes one report of its text, and ShutdownRequested ends the handler
 * silently. Events without a form, or after the window ended, are dropped, and other exception
 * types pass through.
 */
#include "app/event_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "app/main_form.h"
#include "main_form_fixture.h"
#include "platform/runtime_error.h"
#include "support/recording_reporter.h"

namespace korvalen {
namespace {

using EventDispatchTest = MainFormTest;

TEST_F(EventDispatchTest, WhatAHandlerLetsEscapeIsReportedOnceOrEndsQuietly) {
  struct Case {
    const char* name;
    std::function<void()> escape;
    std::vector<Text> reports;
  };
  // bad_alloc's what() text is up to the library, so the expected report for it is derived from
  // that text.
  const std::vector<Case> cases = {
      {"nothing escapes", [] {}, {}},
      {"an untrapped failure shows its description",
       [] {
         throw RuntimeError{kFileNotFound, u"File not found"};
       },
       {u"File not found"}},
      {"a standard exception shows its text, read as UTF-8",
       [] { throw std::length_error("Zeile zu lang: \xc3\xa4"); },
       {u"Zeile zu lang: \u00e4"}},
      {"out of memory is reported, not fatal",
       [] { throw std::bad_alloc(); },
       {TextFromUtf8Lossy(std::bad_alloc().what())}},
      {"a closed window ends the handler silently", [] { throw ShutdownRequested{}; }, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh reporter, so one case's reports cannot leak into the next.
    RecordingReporter reporter;
    MainForm* ran_on = nullptr;
    DispatchEvent(&Form(), false, reporter, [&](MainForm& form) {
      ran_on = &form;
      c.escape();
    });
    EXPECT_EQ(ran_on, &Form()) << c.name;
    EXPECT_EQ(reporter.reports, c.reports) << c.name;
  }
}

TEST_F(EventDispatchTest, EventsWithoutAFormOrAfterTheWindowEndedAreDropped) {
  RecordingReporter reporter;
  int runs = 0;
  DispatchEvent(nullptr, false, reporter, [&](MainForm&) { ++runs; });
  // The true argument marks the window as ended.
  DispatchEvent(&Form(), true, reporter, [&](MainForm&) { ++runs; });
  EXPECT_EQ(runs, 0);
  DispatchEvent(&Form(), false, reporter, [&](MainForm&) { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(EventDispatchTest, ExceptionsOfForeignTypesPassOn) {
  RecordingReporter reporter;
  EXPECT_THROW(DispatchEvent(&Form(), false, reporter, [](MainForm&) { throw 42; }), int);
  EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace korvalen
