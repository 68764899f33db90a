#pragma once

#include "Expected.h"
#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"

#include <optional>
#include <string>
#include <vector>

// The cam's outline as a drawing for CAD and CAM programs: the cam's surface closed into one
// outline, its base circle, the roller centre's and the grinding wheel centre's paths, each on a
// layer of its own, written as DXF.
namespace profile {

struct PreparedProfile;

struct DrawingPoint {
    double x = 0;
    double y = 0;
};

// The drawing, in the outline's frame (the cam's axis at the origin, the follower at cam angle t
// along (sin t, cos t), so that the surface's points run clockwise as the angle grows): the
// surface's points in the outline's order, closed as they are where the profile covers a turn,
// else by the base circle's arc from the last point to the first as one segment of bulge
// tan(arc / 4), negative (the vertices run clockwise); the base circle's radius; a roller
// centre's path (with a roller) and a grinding wheel centre's (with a wheel).
struct OutlineDrawing {
    std::vector<DrawingPoint> cam;
    std::optional<double> closingBulge; // none: the surface covers a turn and closes as it is
    double baseCircle = 0;
    std::vector<DrawingPoint> pitch;
    std::vector<DrawingPoint> wheel;
    std::optional<LiftUnit> unit;
};

// The drawing of a prepared profile (on its motion) under `follower`, its cam's outline `outline`
// (camOutline), with the wheel of radius `wheel` where there is one; or why not: no outline point,
// or a profile that covers less than a turn and does not start and end on its base circle (its
// lift there within the seat tolerance of 0).
Expected<OutlineDrawing, std::string> outlineDrawing(const PreparedProfile& profile,
                                                     const Follower& follower,
                                                     const std::vector<OutlinePoint>& outline,
                                                     std::optional<double> wheel);

// The DXF versions written: AutoCAD 2000 (AC1015, LWPOLYLINE) and R12 (AC1009, POLYLINE with
// VERTEX and SEQEND, which old CAM programs read).
enum class DxfVersion { R2000, R12 };

// The drawing as DXF text, lines ended by "\r\n": $INSUNITS from the unit (mm 4, in 1, m 6; 0
// without one); layers CAM, BASE (a CIRCLE), PITCH and WHEEL where they have points, each layer's
// description (a comment in R12) saying the cam turns counter-clockwise as the angle grows;
// numbers in their round-trip form.
std::string drawingDxf(const OutlineDrawing& drawing, DxfVersion version);

} // namespace profile
