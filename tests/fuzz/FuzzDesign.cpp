// A lobe design for any fields (NUL-separated words in the input, one per field in the comment
// line's order, an empty word for one not given, a last word for the full turn): it makes a lobe
// whose figures and rows are finite and whose rows rise in angle, or says why not.

#include "FuzzCheck.h"
#include "design/DesignFields.h"
#include "design/DesignRows.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    profile::DesignTexts texts;
    std::size_t field = 0;
    std::string word;
    const auto give = [&] {
        if (field < std::size(profile::kDesignFields)) {
            if (!word.empty()) {
                texts.*profile::kDesignFields[field].text = word;
            }
        } else {
            texts.fullTurn = !word.empty();
        }
        ++field;
        word.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            give();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    give();

    const auto plan = profile::designPlan(texts);
    if (!plan) {
        FUZZ_CHECK(!plan.error().message.empty());
        return 0;
    }
    const auto lobe = profile::designLobe(plan->request);
    if (!lobe) {
        FUZZ_CHECK(!lobe.error().empty());
        return 0;
    }
    FUZZ_CHECK(lobe->openingSeat() <= 0 && lobe->closingSeat() >= 0);
    const profile::DesignFigures figures = profile::designFigures(*lobe, plan->request);
    FUZZ_CHECK(!profile::designTable(figures).rows.empty());
    // Rows within the fuzzer's time: a coarse enough step.
    if ((lobe->closingSeat() - lobe->openingSeat()) / plan->step > 1e5) {
        return 0;
    }
    const auto rows = profile::designRows(*lobe, plan->step, plan->fullTurn);
    if (!rows) {
        FUZZ_CHECK(!rows.error().empty());
        return 0;
    }
    for (std::size_t i = 0; i < rows->size(); ++i) {
        FUZZ_CHECK(std::isfinite((*rows)[i].lift) && (*rows)[i].lift >= 0);
        FUZZ_CHECK(i == 0 || (*rows)[i].at > (*rows)[i - 1].at);
    }
    return 0;
}
