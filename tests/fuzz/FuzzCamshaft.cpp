// A measured camshaft's table for any bytes (the first line, when it starts with '@', its options:
// "@FIRING ICL LSA [names]"): it reads and sheets the table, or says why, and every sheet's text
// and table are made without a fault.

#include "FuzzCheck.h"
#include "analysis/MeasuredCamshaft.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    profile::CamshaftOptions options;
    options.firing = {1, 3, 4, 2};
    options.icl = 106;
    options.lsa = 110;
    std::optional<std::vector<std::string>> names;
    if (text.starts_with("@")) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::istringstream words(text.substr(1, end - 1));
        std::string firing;
        std::string lobes;
        words >> firing >> options.icl >> options.lsa >> lobes;
        if (const auto order = profile::parseFiringOrder(firing)) {
            options.firing = *order;
        }
        if (!lobes.empty()) {
            names.emplace();
            std::istringstream list(lobes);
            for (std::string name; std::getline(list, name, ',');) {
                names->push_back(name);
            }
        }
        options.reverse = options.icl < 0;
        text.erase(0, end);
    }
    const auto table = profile::readCamshaftTable(text, ".", names);
    if (!table) {
        FUZZ_CHECK(*table.error().what() != '\0');
        return 0;
    }
    FUZZ_CHECK(table->angles.size() >= 2);
    for (const profile::MeasuredLobe& lobe : table->lobes) {
        FUZZ_CHECK(lobe.lifts.size() == table->angles.size());
    }
    const auto sheet = profile::camshaftSheet(*table, options, "fuzz");
    if (!sheet) {
        FUZZ_CHECK(!sheet.error().why.empty());
        return 0;
    }
    for (const profile::LobeSheet& lobe : sheet->lobes) {
        FUZZ_CHECK(!(lobe.error > 180) && !(lobe.error <= -180));
    }
    FUZZ_CHECK(!profile::camshaftText(*sheet, false).empty());
    FUZZ_CHECK(!profile::camshaftTable(*sheet).rows.empty());
    return 0;
}
