#include "ProfileSplit.h"

#include "ExactDecimal.h"
#include "LiftText.h"
#include "ProfileError.h"

namespace profile {

namespace {

constexpr std::size_t kInitialLiftSlots = 4000;

void convertSourceLines(const TextList& source, std::size_t lineCount,
                        std::string_view decimalSeparator) {
    if (LiftValues.size() < lineCount) {
        LiftValues.resize(lineCount);
    }
    for (std::size_t i = 0; i < lineCount; ++i) {
        LiftValues[i] = convertLift(source.line(i), decimalSeparator);
    }
}

// The printed values[from], values[from + step], ... (`count` of them), each line ending with
// CR LF, written straight into one block sized up front for lines as long as the first one; no
// other value of the file prints longer unless it is negative, and then the block grows.
std::string printedLines(std::span<const double> values, std::size_t from, std::size_t count,
                         std::ptrdiff_t step) {
    constexpr std::size_t kLongestLine = kFixed10MaxLength + 2;
    const std::size_t usual = count == 0 ? 0 : printLift(values[from]).size() + 2;
    std::string block(count * usual + kLongestLine, '\0');
    std::size_t used = 0;
    for (std::size_t n = 0, i = from; n < count; ++n, i += static_cast<std::size_t>(step)) {
        if (block.size() - used < kLongestLine) {
            block.resize(block.size() * 2);
        }
        char* end = printFixed10(values[i], block.data() + used);
        *end++ = '\r';
        *end++ = '\n';
        used = static_cast<std::size_t>(end - block.data());
    }
    block.resize(used);
    return block;
}

} // namespace

std::vector<double> LiftValues(kInitialLiftSlots);

std::optional<std::size_t> findPeak(std::span<const double> values) {
    double MaxLift = 0.0;
    for (const double value : values) {
        if (value > MaxLift) {
            MaxLift = value;
        }
    }
    std::optional<std::size_t> PeakIndex;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == MaxLift) {
            PeakIndex = i;
        }
    }
    return PeakIndex;
}

std::string openingHalf(std::span<const double> values, std::size_t peak) {
    return printedLines(values, peak, peak, -1);
}

std::string closingHalf(std::span<const double> values, std::size_t peak) {
    return printedLines(values, peak, values.size() - peak, 1);
}

std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator) {
    lists.source.clear();
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return std::nullopt;
    }
    lists.source.loadFromFile(dialog.fileName());
    const std::size_t lineCount = lists.source.count();
    convertSourceLines(lists.source, lineCount, decimalSeparator);
    const std::span<const double> values(LiftValues.data(), lineCount);
    const std::optional<std::size_t> peak = findPeak(values);
    if (!peak) {
        throw ProfileError("No lift value of 0 or more in the file");
    }
    lists.opening.clear();
    lists.closing.clear();
    lists.opening.appendLines(openingHalf(values, *peak));
    lists.closing.appendLines(closingHalf(values, *peak));
    return peak;
}

} // namespace profile
