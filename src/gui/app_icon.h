// The application's own icon, built into the program.
#pragma once

#include <QIcon>

namespace korvalen {

QIcon ApplicationIcon();

}  // namespace korvalen
