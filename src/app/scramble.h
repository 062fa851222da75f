// The reversible shift that hides the sample record in the settings store. Characters are
// taken by their Windows-1252 codes (1 to 255); a character the code page lacks is taken as
// "?" (63), as the codec writes it, so only texts within the code page come back unchanged.
#pragma once

#include "platform/event_pump.h"
#include "platform/text.h"

namespace korvalen {

inline constexpr TextView kSampleRecordKey = u"vostrima";

// Pending events run once before each character, so a long record keeps the window live.
Text ScrambleText(TextView text, TextView key, EventPump& events);
Text UnscrambleText(TextView text, TextView key, EventPump& events);

// The sample record as stored: the scrambled text when Windows-1252 holds every character, as
// records always were; otherwise a marker character (outside the code page, so no plain
// record starts with it) and the scrambled UTF-8 bytes, one character per byte.
Text ScrambleSampleRecord(TextView record, EventPump& events);
// Reads either form back.
Text UnscrambleSampleRecord(TextView stored, EventPump& events);

}  // namespace korvalen
