#include "ProfileSplit.h"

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

// An empty block with room for `lines` printed values as long as the peak's: no other value of
// the file prints longer unless it is negative.
std::string blockFor(std::span<const double> values, std::size_t peak, std::size_t lines) {
    std::string block;
    block.reserve(lines * (printLift(values[peak]).size() + 2));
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
    std::string block = blockFor(values, peak, peak);
    for (std::size_t i = peak; i > 0; --i) {
        appendLiftLine(block, values[i]);
    }
    return block;
}

std::string closingHalf(std::span<const double> values, std::size_t peak) {
    std::string block = blockFor(values, peak, values.size() - peak);
    for (std::size_t i = peak; i < values.size(); ++i) {
        appendLiftLine(block, values[i]);
    }
    return block;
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
