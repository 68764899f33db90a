#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

// The most text one text list takes from a file: 32 MiB, twice a million-line profile, while the
// window's box, which holds the text in UTF-16 with its layout, stays within a few hundred MiB.
inline constexpr std::size_t kTextListCapacity = std::size_t{32} * 1024 * 1024;

// Reads a text file up to its first NUL, holding a shared lock so that no other program writes it
// meanwhile. Throws ProfileError "Cannot open file <path>" when the file is missing, a directory,
// unreadable or write-locked by another program, and "Text exceeds memo capacity" when the text is
// longer than kTextListCapacity.
std::string loadTextFile(const std::string& path);

// Creates `path` for reading and writing, or empties it if it exists, holding an exclusive lock,
// and writes `text` byte for byte. Throws ProfileError "Cannot create file <path>" when the file
// cannot be created or another program holds a lock on it, and "Stream write error" when the
// write comes out short (for example a full disk); what was written then stays.
void writeTextFile(const std::string& path, std::string_view text);

} // namespace profile
