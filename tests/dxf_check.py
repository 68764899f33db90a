"""The cam outline's DXF drawings, read back by an independent reader (ezdxf): entity types,
layers, vertex counts, the closed flag, the closing bulge, $INSUNITS, and the eccentric disc's
area and centroid in closed form.

    dxf_check.py LIFT_SPLIT
"""
import math
import os
import subprocess
import sys
import tempfile

import ezdxf

PROGRAM = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def run(directory, *arguments):
    return subprocess.run([PROGRAM, "-d", ".", *arguments], cwd=directory, capture_output=True,
                          text=True)


def drawing(directory, name, text):
    path = os.path.join(directory, name + ".dxf")
    with open(path, "w", newline="") as file:
        file.write(text)
    return ezdxf.readfile(path)


def polygon(points):
    """Area and centroid of a closed polygon by the shoelace rule."""
    area = cx = cy = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        cross = x0 * y1 - x1 * y0
        area += cross
        cx += (x0 + x1) * cross
        cy += (y0 + y1) * cross
    area /= 2
    return abs(area), cx / (6 * area), cy / (6 * area)


with tempfile.TemporaryDirectory() as work:
    # A flat face on a disc of radius 20 about a point 5 off the axis: lift 5 + 5 cos t, base 15.
    with open(os.path.join(work, "disc.tsv"), "w") as file:
        for k in range(360):
            file.write("%d\t%.12f\n" % (k, 5 + 5 * math.cos(math.radians(k))))
    for flag, version, polyline in (("--dxf", "AC1015", "LWPOLYLINE"),
                                    ("--dxf-r12", "AC1009", "POLYLINE")):
        made = run(work, "--outline", "disc.tsv", "--table", "--unit", "mm", "--base-circle", "15",
                   flag)
        check(made.returncode == 0, flag + ": " + made.stderr)
        doc = drawing(work, "disc" + flag, made.stdout)
        check(doc.dxfversion == version, flag + ": version " + doc.dxfversion)
        check(doc.header.get("$INSUNITS") == 4, flag + ": $INSUNITS")
        space = doc.modelspace()
        kinds = sorted((entity.dxftype(), entity.dxf.layer) for entity in space)
        check(kinds == sorted([(polyline, "CAM"), ("CIRCLE", "BASE")]), flag + ": %s" % kinds)
        cam = space.query(polyline)[0]
        if polyline == "LWPOLYLINE":
            points = [(x, y) for x, y in cam.get_points("xy")]
        else:
            points = [(v.dxf.location.x, v.dxf.location.y) for v in cam.vertices]
        check(cam.is_closed, flag + ": the cam's outline is closed")
        check(len(points) == 360, flag + ": %d vertices" % len(points))
        off = max(abs(math.hypot(x, y - 5) - 20) for x, y in points)
        check(off < 1e-8, flag + ": a vertex %g off the disc" % off)
        area, cx, cy = polygon(points)
        check(abs(area - 180 * 400 * math.sin(math.radians(1))) < 1e-5, flag + ": area %r" % area)
        check(abs(cx) < 1e-6 and abs(cy - 5) < 1e-6, flag + ": centroid %r, %r" % (cx, cy))
        circle = space.query("CIRCLE")[0]
        check(abs(circle.dxf.radius - 15) < 1e-12, flag + ": base circle %r" % circle.dxf.radius)

    # A lobe over +-60 degrees, its rows from -61 to 61 on the base circle beyond: the outline
    # runs from -60 to 60 and the base circle's arc of 240 degrees closes it, clockwise.
    with open(os.path.join(work, "lobe.tsv"), "w") as file:
        for angle in range(-61, 62):
            lift = 4 * math.cos(math.pi * angle / 120) ** 2 if abs(angle) < 60 else 0
            file.write("%d\t%.12f\n" % (angle, lift))
    made = run(work, "--outline", "lobe.tsv", "--table", "--unit", "in", "--base-circle", "15",
               "--roller", "3", "--wheel", "100", "--dxf")
    check(made.returncode == 0, "lobe: " + made.stderr)
    doc = drawing(work, "lobe", made.stdout)
    check(doc.header.get("$INSUNITS") == 1, "lobe: $INSUNITS")
    space = doc.modelspace()
    layers = sorted(entity.dxf.layer for entity in space)
    check(layers == ["BASE", "CAM", "PITCH", "WHEEL"], "lobe: layers %s" % layers)
    cam = [entity for entity in space if entity.dxf.layer == "CAM"][0]
    check(cam.is_closed, "lobe: closed")
    bulges = [b for _, _, b in cam.get_points("xyb")]
    check(abs(bulges[-1] + math.tan(math.radians(60))) < 1e-9, "lobe: bulge %r" % bulges[-1])
    check(all(b == 0 for b in bulges[:-1]), "lobe: the other segments straight")
    check(len(bulges) == 121, "lobe: %d vertices" % len(bulges))

    # A profile that does not end on its base circle cannot be closed: refused, nothing printed.
    with open(os.path.join(work, "open.tsv"), "w") as file:
        for angle in range(0, 91):
            file.write("%d\t%.6f\n" % (angle, angle / 10))
    made = run(work, "--outline", "open.tsv", "--table", "--base-circle", "15", "--dxf")
    check(made.returncode == 1 and made.stdout == "", "open: refused")
    check("off its base circle" in made.stderr, "open: " + made.stderr)

if failures:
    sys.exit("%d checks failed" % len(failures))
print("dxf_check: every check passed")
