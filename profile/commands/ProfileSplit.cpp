#include "commands/ProfileSplit.h"

#include "lift/LiftLines.h"
#include "lift/LiftText.h"

namespace profile {

namespace {

constexpr std::size_t kInitialLiftSlots = 4000;

} // namespace

std::vector<double> LiftValues(kInitialLiftSlots);

std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator) {
    lists.source.clear();
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return std::nullopt;
    }
    lists.source.loadFromFile(dialog.fileName());
    const std::size_t lineCount = lists.source.count();
    if (LiftValues.size() < lineCount) {
        LiftValues.resize(lineCount);
    }
    std::size_t read = 0;
    std::size_t stored = 0;
    if (Failure failure = convertLines(
            [&] {
                return read < lineCount ? std::optional(lists.source.line(read++)) : std::nullopt;
            },
            decimalSeparator, [&](double value) { LiftValues[stored++] = value; })) {
        throw *failure;
    }
    const std::span<const double> values(LiftValues.data(), lineCount);
    const Result<std::size_t> peak = splitPoint(values);
    if (!peak) {
        throw peak.error();
    }
    lists.opening.clear();
    lists.closing.clear();
    lists.opening.appendLines(printedHalf(values, *peak, Half::Opening));
    lists.closing.appendLines(printedHalf(values, *peak, Half::Closing));
    return *peak;
}

} // namespace profile
