/*
 * Turns a cam's outline into plane curves, then into the text of a DXF drawing in one of two
 * versions. outlineDrawing gathers the surface, the base circle and, where they apply, the paths
 * of the roller's and the grinding wheel's centres; it fails when there are no points or a partial
 * turn cannot be closed. drawingDxf writes that result through a DxfWriter, which appends tags to
 * one string and hands out handles. The tables must be written before the blocks and entities,
 * since they yield the handles those name as owners.
 */
#include "analysis/OutlineDrawing.h"

#include "analysis/CamMotion.h"
#include "analysis/FollowerConversion.h"
#include "analysis/PreparedProfile.h"
#include "analysis/ProfileFacts.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace profile {

namespace {

// The point at `distance` from the cam's axis along the follower's axis at cam angle `degrees`.
DrawingPoint along(double distance, double degrees) {
    // Sine goes to x and cosine to y, so angle 0 lies on the +y axis and growing angles run
    // clockwise: distance 10 at 90 degrees gives (10, 0).
    const double t = degrees / kDegreesPerRadian;
    return {distance * std::sin(t), distance * std::cos(t)};
}

} // namespace

// Each point's `line` is used as a row index into the profile's lifts and positions, so `outline`
// must come from this same profile.
Expected<OutlineDrawing, std::string> outlineDrawing(const PreparedProfile& profile,
                                                     const Follower& follower,
                                                     const std::vector<OutlinePoint>& outline,
                                                     std::optional<double> wheel) {
    using Drawn = Expected<OutlineDrawing, std::string>;
    const CamMotion& motion = profile.turning();
    if (outline.empty()) {
        return Drawn::failure(std::string(kNoOutlinePoints));
    }
    OutlineDrawing drawing;
    drawing.unit = profile.conventions.unit;
    drawing.baseCircle = follower.baseCircle;
    for (const OutlinePoint& point : outline) {
        drawing.cam.push_back({point.x, point.y});
    }
    if (!coversATurn(motion, profile.lifts.size())) {
        // Closed by the base circle: the surface must start and end on it.
        double largest = 0;
        for (const double lift : profile.lifts) {
            largest = std::max(largest, std::fabs(lift));
        }
        // The tolerance is derived from the largest lift by magnitude, so negative lifts count
        // towards it too.
        const double tolerance = seatTolerance(profile.conventions, largest);
        for (const std::size_t line : {outline.front().line, outline.back().line}) {
            // Written as a negated <= so that a NaN lift is refused too. The row index counts from
            // 0, hence the + 1 in the message.
            if (!(std::fabs(profile.lifts[line]) <= tolerance)) {
                return Drawn::failure("the profile covers less than a turn and its lift on line " +
                                      std::to_string(line + 1) + " is " +
                                      formatFact(profile.lifts[line]) +
                                      ", off its base circle: its outline cannot be closed by the "
                                      "base circle");
            }
        }
        const double covered =
            motion.positions.at(outline.back().line) - motion.positions.at(outline.front().line);
        const double arc = (360 - covered) / kDegreesPerRadian;
        // A DXF bulge is the tangent of a quarter of the arc's angle, negative for a clockwise
        // arc. With 300 degrees covered, 60 remain, and the bulge is -tan(15 degrees), about
        // -0.268. Setting it also marks the drawing as less than a full turn for drawingDxf.
        drawing.closingBulge = -std::tan(arc / 4); // clockwise, as the points run
    }
    if (follower.roller) {
        // The roller's centre stands off the cam's axis by base radius, roller radius and lift: 15
        // + 5 with a lift of 2 puts it at 22, in the direction of that row's angle.
        const double pitch = follower.baseCircle + *follower.roller;
        for (const OutlinePoint& point : outline) {
            drawing.pitch.push_back(
                along(pitch + profile.lifts[point.line], motion.positions.at(point.line)));
        }
    }
    if (wheel) {
        const ConversionTarget target{ConversionTarget::Kind::Wheel, *wheel};
        for (const ConvertedRow& row : convertFollower(profile, follower, target)) {
            // The converted value is plotted as the wheel centre's distance from the cam's axis,
            // at the angle of the row it was converted from.
            drawing.wheel.push_back(along(row.value, motion.positions.at(row.line)));
        }
    }
    return drawing;
}

namespace {

// DXF's group codes and values, written one per line, with the handles an R2000 drawing needs.
class DxfWriter {
public:
    explicit DxfWriter(DxfVersion version) : version_(version) {}

    bool r2000() const { return version_ == DxfVersion::R2000; }

    void tag(int code, const std::string& value) {
        text_ += std::to_string(code) + "\r\n" + value + "\r\n";
    }
    void number(int code, double value) { tag(code, roundTripFact(value)); }
    void whole(int code, long value) { tag(code, std::to_string(value)); }
    // A new handle (R2000 only), its hexadecimal text.
    std::string handle() {
        // Twenty characters hold the 16 hexadecimal digits of a 64-bit value and its terminator.
        // The counter advances on every call, so no handle is given out twice by one writer; the
        // first is "20".
        char buffer[20];
        std::snprintf(buffer, sizeof buffer, "%lX", next_++);
        return buffer;
    }
    // An entity's or table record's head: its type, its handle and owner (R2000), the subclass
    // markers.
    void head(const char* type, const std::string& owner,
              std::initializer_list<const char*> classes) {
        // Without R2000 only the type is written, and `owner` and `classes` are ignored, so
        // callers can pass them for either version.
        tag(0, type);
        if (r2000()) {
            tag(5, handle());
            if (!owner.empty()) {
                tag(330, owner);
            }
            for (const char* name : classes) {
                tag(100, name);
            }
        }
    }
    void section(const char* name) {
        tag(0, "SECTION");
        tag(2, name);
    }
    void end(const char* what) { tag(0, what); }
    // The next handle not yet given out, which is what the header's seed needs once the body is
    // complete.
    unsigned long handles() const { return next_; }
    // Moves the text out, so it is the last call to make on a writer.
    std::string take() { return std::move(text_); }

private:
    DxfVersion version_;
    std::string text_;
    unsigned long next_ = 0x20;
};

struct Layer {
    const char* name;
    int colour;
    const char* description;
};

// Opens a table of `count` records; returns the table's handle.
std::string openTable(DxfWriter& dxf, const char* name, int count) {
    // The caller writes exactly `count` records and then ENDTAB. Outside R2000 the returned handle
    // is empty.
    dxf.tag(0, "TABLE");
    dxf.tag(2, name);
    std::string handle;
    if (dxf.r2000()) {
        handle = dxf.handle();
        dxf.tag(5, handle);
        dxf.tag(330, "0");
        dxf.tag(100, "AcDbSymbolTable");
    }
    dxf.whole(70, count);
    return handle;
}

// Sets `modelSpace` and `paperSpace` to the handles of their block records in R2000 and leaves
// them untouched otherwise.
void writeTables(DxfWriter& dxf, const std::vector<Layer>& layers, std::string& modelSpace,
                 std::string& paperSpace) {
    dxf.section("TABLES");
    if (dxf.r2000()) {
        for (const char* empty : {"VPORT", "VIEW", "UCS", "DIMSTYLE"}) {
            openTable(dxf, empty, 0);
            if (std::string(empty) == "DIMSTYLE") {
                // This table takes a further subclass marker of its own, after the count.
                dxf.tag(100, "AcDbDimStyleTable");
            }
            dxf.end("ENDTAB");
        }
    }
    const std::vector<const char*> linetypes =
        dxf.r2000() ? std::vector<const char*>{"ByBlock", "ByLayer", "Continuous"}
                    : std::vector<const char*>{"CONTINUOUS"};
    const std::string ltypes = openTable(dxf, "LTYPE", static_cast<int>(linetypes.size()));
    for (const char* name : linetypes) {
        dxf.head("LTYPE", ltypes, {"AcDbSymbolTableRecord", "AcDbLinetypeTableRecord"});
        dxf.tag(2, name);
        dxf.whole(70, 0);
        dxf.tag(3, std::string(name) == "ByBlock" || std::string(name) == "ByLayer" ? ""
                                                                                    : "Solid line");
        dxf.whole(72, 65);
        // No dash elements and a pattern length of zero make the line continuous.
        dxf.whole(73, 0);
        dxf.number(40, 0.0);
    }
    dxf.end("ENDTAB");
    // One more than the drawing's own layers, for layer "0", which is written first.
    const std::string layerTable = openTable(dxf, "LAYER", static_cast<int>(layers.size()) + 1);
    const auto layer = [&](const char* name, int colour) {
        dxf.head("LAYER", layerTable, {"AcDbSymbolTableRecord", "AcDbLayerTableRecord"});
        dxf.tag(2, name);
        dxf.whole(70, 0);
        dxf.whole(62, colour);
        dxf.tag(6, dxf.r2000() ? "Continuous" : "CONTINUOUS");
        if (dxf.r2000()) {
            dxf.tag(390, "0");
        }
    };
    layer("0", 7);
    for (const Layer& each : layers) {
        layer(each.name, each.colour);
    }
    dxf.end("ENDTAB");
    const std::string styles = openTable(dxf, "STYLE", 1);
    dxf.head("STYLE", styles, {"AcDbSymbolTableRecord", "AcDbTextStyleTableRecord"});
    dxf.tag(2, "STANDARD");
    dxf.whole(70, 0);
    dxf.number(40, 0.0);
    dxf.number(41, 1.0);
    dxf.number(50, 0.0);
    dxf.whole(71, 0);
    dxf.number(42, 2.5);
    dxf.tag(3, "txt");
    dxf.tag(4, "");
    dxf.end("ENDTAB");
    const std::string apps = openTable(dxf, "APPID", 1);
    dxf.head("APPID", apps, {"AcDbSymbolTableRecord", "AcDbRegAppTableRecord"});
    dxf.tag(2, "ACAD");
    dxf.whole(70, 0);
    dxf.end("ENDTAB");
    if (dxf.r2000()) {
        const std::string records = openTable(dxf, "BLOCK_RECORD", 2);
        for (auto [name, handle] :
             {std::pair{"*Model_Space", &modelSpace}, std::pair{"*Paper_Space", &paperSpace}}) {
            // Written tag by tag rather than through head(), because the handle has to be kept for
            // the caller: the blocks and entities name it as their owner.
            dxf.tag(0, "BLOCK_RECORD");
            *handle = dxf.handle();
            dxf.tag(5, *handle);
            dxf.tag(330, records);
            dxf.tag(100, "AcDbSymbolTableRecord");
            dxf.tag(100, "AcDbBlockTableRecord");
            dxf.tag(2, name);
        }
        dxf.end("ENDTAB");
    }
    dxf.end("ENDSEC");
}

// Both blocks are empty, as the geometry goes in the ENTITIES section. Their names must match
// those of the block records, whose handles are passed in as owners.
void writeBlocks(DxfWriter& dxf, const std::string& modelSpace, const std::string& paperSpace) {
    dxf.section("BLOCKS");
    for (auto [name, owner] :
         {std::pair{"*Model_Space", &modelSpace}, std::pair{"*Paper_Space", &paperSpace}}) {
        dxf.head("BLOCK", *owner, {"AcDbEntity"});
        dxf.tag(8, "0");
        if (dxf.r2000()) {
            // Follows the layer tag because the layer belongs to the AcDbEntity part; that is why
            // head() is given only the first marker.
            dxf.tag(100, "AcDbBlockBegin");
        }
        dxf.tag(2, name);
        dxf.whole(70, 0);
        for (const int code : {10, 20, 30}) {
            dxf.number(code, 0.0);
        }
        dxf.tag(3, name);
        dxf.tag(1, "");
        dxf.head("ENDBLK", *owner, {"AcDbEntity"});
        dxf.tag(8, "0");
        if (dxf.r2000()) {
            dxf.tag(100, "AcDbBlockEnd");
        }
    }
    dxf.end("ENDSEC");
}

// One polyline through `points` on `layer`, closed where `closed`, the last segment's bulge
// `bulge` where there is one.
void writePolyline(DxfWriter& dxf, const std::string& owner, const char* layer,
                   const std::vector<DrawingPoint>& points, bool closed,
                   std::optional<double> bulge) {
    // R2000 holds all vertices in one entity that states their count up front. The other version
    // writes a POLYLINE, a VERTEX entity for each point and a closing SEQEND.
    if (dxf.r2000()) {
        dxf.head("LWPOLYLINE", owner, {"AcDbEntity"});
        dxf.tag(8, layer);
        dxf.tag(100, "AcDbPolyline");
        dxf.whole(90, static_cast<long>(points.size()));
        dxf.whole(70, closed ? 1 : 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            dxf.number(10, points[i].x);
            dxf.number(20, points[i].y);
            // A bulge belongs to the segment that starts at its vertex, so on the last vertex it
            // shapes the segment back to the first.
            if (bulge && i + 1 == points.size()) {
                dxf.number(42, *bulge);
            }
        }
        return;
    }
    dxf.tag(0, "POLYLINE");
    dxf.tag(8, layer);
    dxf.whole(66, 1);
    for (const int code : {10, 20, 30}) {
        dxf.number(code, 0.0);
    }
    dxf.whole(70, closed ? 1 : 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        dxf.tag(0, "VERTEX");
        dxf.tag(8, layer);
        dxf.number(10, points[i].x);
        dxf.number(20, points[i].y);
        dxf.number(30, 0.0);
        if (bulge && i + 1 == points.size()) {
            dxf.number(42, *bulge);
        }
    }
    dxf.tag(0, "SEQEND");
    dxf.tag(8, layer);
}

// The codes of $INSUNITS: 0 for no unit, 1 for inches, 4 for millimetres, 6 for metres. Metres
// leave the switch and reach the final return.
int insertionUnits(const std::optional<LiftUnit>& unit) {
    if (!unit) {
        return 0;
    }
    switch (*unit) {
    case LiftUnit::Millimetre:
        return 4;
    case LiftUnit::Inch:
        return 1;
    case LiftUnit::Metre:
        break;
    }
    return 6;
}

} // namespace

std::string drawingDxf(const OutlineDrawing& drawing, DxfVersion version) {
    std::vector<Layer> layers{{"CAM", 7, "the cam's surface"}, {"BASE", 8, "its base circle"}};
    // A layer is declared only when its curve has points, the same condition under which the curve
    // is drawn below.
    if (!drawing.pitch.empty()) {
        layers.push_back({"PITCH", 3, "the roller centre's path"});
    }
    if (!drawing.wheel.empty()) {
        layers.push_back({"WHEEL", 1, "the grinding wheel centre's path"});
    }
    DxfWriter dxf(version);
    std::string modelSpace;
    std::string paperSpace;
    if (dxf.r2000()) {
        dxf.section("CLASSES");
        dxf.end("ENDSEC");
    }
    writeTables(dxf, layers, modelSpace, paperSpace);
    writeBlocks(dxf, modelSpace, paperSpace);
    dxf.section("ENTITIES");
    // Over a partial turn the cam is still closed, by its bulged segment, but the pitch and wheel
    // paths stay open: a straight closing segment would cut across the gap.
    const bool turn = !drawing.closingBulge;
    writePolyline(dxf, modelSpace, "CAM", drawing.cam, true, drawing.closingBulge);
    dxf.head("CIRCLE", modelSpace, {"AcDbEntity"});
    dxf.tag(8, "BASE");
    if (dxf.r2000()) {
        dxf.tag(100, "AcDbCircle");
    }
    for (const int code : {10, 20, 30}) {
        dxf.number(code, 0.0);
    }
    dxf.number(40, drawing.baseCircle);
    for (const auto& [layer, points] :
         {std::pair{"PITCH", &drawing.pitch}, std::pair{"WHEEL", &drawing.wheel}}) {
        if (!points->empty()) {
            writePolyline(dxf, modelSpace, layer, *points, turn, std::nullopt);
        }
    }
    dxf.end("ENDSEC");
    if (dxf.r2000()) {
        dxf.section("OBJECTS");
        const std::string root = dxf.handle();
        // Both handles are drawn before either dictionary is written, since the root refers to the
        // group dictionary that follows it.
        const std::string groups = dxf.handle();
        dxf.tag(0, "DICTIONARY");
        dxf.tag(5, root);
        dxf.tag(330, "0");
        dxf.tag(100, "AcDbDictionary");
        dxf.whole(281, 1);
        dxf.tag(3, "ACAD_GROUP");
        dxf.tag(350, groups);
        dxf.tag(0, "DICTIONARY");
        dxf.tag(5, groups);
        dxf.tag(330, root);
        dxf.tag(100, "AcDbDictionary");
        dxf.whole(281, 1);
        dxf.end("ENDSEC");
    }
    dxf.end("EOF");
    // The header last, once the handles are counted.
    DxfWriter header(version);
    header.tag(999, "cam outline: the cam's axis at the origin, the cam turning counter-clockwise "
                    "as the angle grows");
    for (const Layer& layer : layers) {
        header.tag(999, std::string("layer ") + layer.name + ": " + layer.description);
    }
    header.section("HEADER");
    header.tag(9, "$ACADVER");
    header.tag(1, dxf.r2000() ? "AC1015" : "AC1009");
    if (dxf.r2000()) {
        char seed[20];
        // The seed must exceed every handle in use, so it is read from the body's writer; the
        // header's own writer gives out none.
        std::snprintf(seed, sizeof seed, "%lX", dxf.handles());
        header.tag(9, "$HANDSEED");
        header.tag(5, seed);
    }
    header.tag(9, "$INSUNITS");
    header.whole(70, insertionUnits(drawing.unit));
    header.end("ENDSEC");
    // The body already ends with EOF, so the header goes in front of it.
    return header.take() + dxf.take();
}

} // namespace profile
