#pragma once

#include "BatchOptions.h"
#include "ProfileError.h"

#include <string>

// How the command tells a file's failure: its message with a full stop, after the line it was
// found on where that is known, with a hint at the usual causes of a line that is no number (a
// table read as one column, the other decimal separator).
namespace batch {

std::string failureText(const profile::ProfileError& error, const BatchOptions& options);

} // namespace batch
