#pragma once

#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWidget;

// Where a window of `wanted` size (its smallest `smallest`, a border of `border` around it) opens
// beside the window framed by `next`, within the available area `area`: its size cut to the area
// (never below its smallest); to the right of `next`, narrowed to the room there where it must
// and may be, else to its left the same way, else as far right as the area allows; its top at
// `next`'s, moved up as far as it must to fit. The top left is its border's, the size the
// window's without it.
QRect besidePlace(const QRect& area, const QRect& next, QSize border, QSize wanted, QSize smallest);

// Sizes and places `window` by besidePlace beside `beside`, on the screen `beside` is on.
void placeBeside(QWidget& window, const QWidget& beside, QSize wanted);

// `content`, of a fixed width, in a scroll area of its own on `parent` that scrolls it up and
// down where the window is shorter than it: as wide as it and its scroll bar, never sideways.
QScrollArea* scrolledDown(QWidget* content, QWidget* parent);
