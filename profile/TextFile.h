#pragma once

#include <cstddef>
#include <string>

namespace profile {

// The most text one text list takes from a file: 32 MiB, twice a million-line profile, while the
// window's box, which holds the text in UTF-16 with its layout, stays within a few hundred MiB.
inline constexpr std::size_t kTextListCapacity = std::size_t{32} * 1024 * 1024;

// Reads a text file up to its first NUL, holding a shared lock so that no other program writes it
// meanwhile. Throws ProfileError "Cannot open file <path>" when the file is missing, a directory,
// unreadable or write-locked by another program, and "Text exceeds memo capacity" when the text is
// longer than kTextListCapacity.
std::string loadTextFile(const std::string& path);

} // namespace profile
