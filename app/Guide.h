#pragma once

#include <QTextBrowser>

// The designer's guide, read in a window of its own: what the program is for, a walk through a
// task with the sample files, and each window's commands and shortcuts.
class GuideWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent);
};

// "About": the program's name, version and licence, in a box over `parent`.
void showAbout(QWidget* parent);
