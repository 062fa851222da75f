/*
 * Runs both Qt Test classes under one QApplication and exits 1 when either reports a failure.
 */
#include <QApplication>

#include "gui/gui_test_registry.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failures = 0;
  failures += korvalen::RunQtHelpersTests(argc, argv);
  failures += korvalen::RunMainWindowTests(argc, argv);
  return failures == 0 ? 0 : 1;
}
