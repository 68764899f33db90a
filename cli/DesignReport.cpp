/*
 * Designs the lobe first and then prints it in one form: the table's rows come straight from the
 * lobe, while JSON and text share one fact table built from its figures. Both failures return
 * before `out` is written to.
 */
#include "DesignReport.h"

#include "CommandLine.h"
#include "ProfileError.h"
#include "RowJson.h"
#include "analysis/FactText.h"
#include "design/DesignRows.h"
#include "platform/Platform.h"

#include <ostream>

namespace batch {

int printDesign(const DesignRun& run, std::ostream& out, std::ostream& err) {
    const profile::DesignRequest& request = run.plan.request;
    const profile::Expected<profile::Lobe, std::string> lobe = profile::designLobe(request);
    if (!lobe) {
        err << "lift-split: " << profile::withFullStop(lobe.error()) << "\n";
        return kUsageError;
    }
    if (run.output == DesignRun::Output::Table) {
        const auto rows = profile::designRows(*lobe, run.plan.step, run.plan.fullTurn);
        if (!rows) {
            err << "lift-split: " << profile::withFullStop(rows.error()) << "\n";
            return kUsageError;
        }
        // Comes after the check of the rows, so a failed table leaves the output mode as it was.
        profile::useBinaryStandardOutput();
        out << profile::designCsv(*rows, profile::designCommand(run.texts));
        return kAllConverted;
    }
    const profile::FactTable table = profile::designTable(profile::designFigures(*lobe, request));
    if (run.output == DesignRun::Output::Json) {
        out << rowMembers(table).body.dump() << "\n";
        return kAllConverted;
    }
    // An unset unit compares unequal to Inch and so passes false.
    out << profile::linesText(table, table.lines,
                              request.conventions.unit == profile::LiftUnit::Inch);
    return kAllConverted;
}

} // namespace batch
