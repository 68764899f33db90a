// lift-split's command line for any words (NUL-separated in the input): it never throws, and
// either gives a batch that can run or an exit status with what was printed.

#include "CommandLine.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"lift-split"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(std::move(word));

    std::ostringstream out;
    std::ostringstream err;
    const ParsedCommandLine parsed = parseCommandLine(words, out, err);
    if (parsed.options) {
        FUZZ_CHECK(!parsed.options->files.empty());
        FUZZ_CHECK(parsed.options->jobs >= 1 && parsed.options->jobs <= 1024);
        FUZZ_CHECK(!parsed.options->decimalSeparator.empty());
        FUZZ_CHECK(err.str().empty());
    } else {
        FUZZ_CHECK(parsed.exitStatus == kAllConverted || parsed.exitStatus == kUsageError);
        FUZZ_CHECK(!(out.str() + err.str()).empty());
    }
    return 0;
}
