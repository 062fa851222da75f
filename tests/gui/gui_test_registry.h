// The Qt Test classes of this binary, each run by its own function.
#pragma once

namespace korvalen {

int RunMainWindowTests(int argc, char** argv);
int RunQtHelpersTests(int argc, char** argv);

}  // namespace korvalen
