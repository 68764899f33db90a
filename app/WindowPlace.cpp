/*
 * Works out where a second window opens next to an existing one, and wraps tall content in a
 * vertical scroller. The placement arithmetic uses plain rectangles, apart from the step that
 * reads the screen and moves the window.
 */
#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

QRect besidePlace(const QRect& area, const QRect& next, QSize border, QSize wanted,
                  QSize smallest) {
    QSize size = wanted.boundedTo(area.size() - border).expandedTo(smallest);
    // QRect's right() is the last pixel inside, so these differences are exact pixel counts.
    const int right = area.right() - next.right(); // the room on each side of `next`
    const int left = next.left() - area.left();
    const int frame = border.width();
    int x = 0;
    if (size.width() + frame <= right || smallest.width() + frame <= right) {
        // With 1020 pixels free, a frame of 10 and 1200 wanted, the width becomes 1010 and the
        // framed window ends exactly at the area's edge.
        size.setWidth(std::min(size.width(), right - frame));
        x = next.right() + 1;
    } else if (size.width() + frame <= left || smallest.width() + frame <= left) {
        size.setWidth(std::min(size.width(), left - frame));
        x = next.left() - size.width() - frame;
    } else {
        // Neither side holds even the smallest width, so the window may overlap `next`; the
        // maximum keeps its left edge inside the area.
        x = std::max(area.left(), area.right() + 1 - size.width() - frame);
    }
    const int height = size.height() + border.height();
    // The inner maximum keeps clamp's bounds in order when the window is taller than the area; its
    // top then sits at the area's top.
    const int y =
        std::clamp(next.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height));
    return {QPoint(x, y), size};
}

void placeBeside(QWidget& window, const QWidget& beside, QSize wanted) {
    const QScreen* screen =
        beside.screen() != nullptr ? beside.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window.resize(wanted);
        return;
    }
    // The window system's border, as it is around the window beside (this one is not mapped yet).
    const QSize border = beside.frameGeometry().size() - beside.size();
    const QRect place = besidePlace(screen->availableGeometry(), beside.frameGeometry(), border,
                                    wanted, window.minimumSizeHint());
    window.resize(place.size());
    // move() counts the frame and resize() does not, matching what besidePlace returns.
    window.move(place.topLeft());
}

QScrollArea* scrolledDown(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    // Relies on the content's maximum width being its fixed width. The scroll bar's width is
    // always added, so the content is not covered when the bar appears.
    const int width = content->maximumWidth();
    area->setWidget(content);
    area->setFixedWidth(width + area->verticalScrollBar()->sizeHint().width());
    return area;
}
