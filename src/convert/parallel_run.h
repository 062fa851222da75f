// Converting a run's entries on several threads while the view sees every effect in list order.
#pragma once

#include "convert/conversion_run.h"
#include "platform/clock.h"

namespace korvalen {

// At most this many entries are converted at once; each holds about its input's size in memory.
inline constexpr int kMostJobs = 64;

// A runner for Converter::SetEntryRunner that converts up to `jobs` entries at once (1: one
// after another on the calling thread, exactly as without a runner).
//
// The outputs and refusals are those of a run in list order: refusals and collisions are decided
// in list order before any output is written. Each entry's caption, reports, notes and
// FileFinished reach `view` on the calling thread, in list order, once the entries before it are
// done: in batches of small files, or within 50 ms. The view is asked its values once, before the
// workers start, and is left alone by them. While it waits the calling thread calls the view's
// ProcessPendingEvents about twenty times a second.
//
// What runs on the workers, and must be safe to run on several threads at once: the file system
// (the native ones are), the per-file conversion (it keeps no state beyond the file; the lenient
// reader's problem account is per thread) and `clock`'s Sleep; its readings are serialized here.
Converter::EntryRunner ParallelEntries(ConversionView& view, Clock& clock, int jobs);

}  // namespace korvalen
