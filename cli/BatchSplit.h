#pragma once

#include "BatchOptions.h"
#include "platform/FileReplacement.h"

#include <iosfwd>

namespace batch {

// Splits each file as the window's "Open File" does and writes its halves as "Save Files" would
// right after it: a line per file on `out` (or its facts), a message per failed file on `err`
// ("lift-split: FILE: MESSAGE"). A failed file writes nothing and the run goes on. A file's
// message comes from the program's own failures (ProfileError); any exception is a fault of the
// program, reported as "lift-split: FILE: internal error: WHAT." and never let out of a worker.
// Up to `options.jobs` files are worked on at once; what is printed comes in the order of the
// files all the same. A reference profile is read once, before any file: when it fails, its
// message is printed and nothing else runs. `beforeStep` is for tests (see BeforeStep).
BatchResult splitFiles(const BatchOptions& options, std::ostream& out, std::ostream& err,
                       const profile::BeforeStep& beforeStep = {});

// Prints the cam outline of the one file of `options` (which has its facts options and follower),
// or with `convert` its conversion to another follower, as CSV on `out`; a message on `err` and
// nothing printed when the file cannot be split or gives no point or row.
BatchResult printCamCsv(const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace batch
