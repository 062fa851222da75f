// Turning stored option texts back into control values. Numeric text is an optional sign,
// digits with an optional "." fraction and an optional exponent, blanks around it allowed.
#pragma once

#include "platform/text.h"

namespace korvalen {

// "True"/"False" in any letter case, or numeric text (zero is false, any other number true).
// Anything else raises run-time error 13 (type mismatch).
bool TruthValueOf(TextView text);

// Numeric text rounded to the nearest whole number, halves to the even neighbour. Raises 13
// for anything else and 6 (overflow) outside -32768..32767.
int WholeNumberOf(TextView text);

// A check box value: a whole number that must be 0, 1 or 2, else run-time error 5.
int CheckBoxValueOf(TextView text);

}  // namespace korvalen
