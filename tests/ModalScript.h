#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers, in order, the modal dialogs that a click opens: started before the click, it polls for
// the active modal widget on a timer owned by the window.
class ModalScript {
public:
    explicit ModalScript(QWidget* window);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Types `name` into the file dialog's name field and accepts it.
    ModalScript& chooseFile(const QString& name);
    // Cancels the file dialog.
    ModalScript& cancelFileDialog();
    // Notes the error box's look and text, then presses OK.
    ModalScript& closeErrorBox();
    // Picks the columns (from 1) in the "Read Table" dialog, then presses OK.
    ModalScript& chooseColumns(int angle, int lift);
    // Types `step` into the "Read Table" dialog's even step and picks the interpolation by its
    // place in the list, then presses OK.
    ModalScript& readTable(const QString& step = {}, int interpolation = 0);
    // Presses Cancel in a dialog with OK and Cancel buttons that is still open.
    ModalScript& cancelDialog();

    // True when every step ran and no modal widget had to be forced shut.
    bool finished() const { return steps_.empty() && !stuck_; }

    QStringList nameFilters; // of the last file dialog
    QString shownFileName;   // selected in the last file dialog when it opened
    QString errorText;       // of the last error box, without its added break points
    QString errorTitle;
    QSize errorBoxSize;
    QMessageBox::Icon errorIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons errorButtons;
    bool errorModalToApplication = false;

private:
    // Acts on the modal widget when it is the one the next step expects; true when it did.
    using Step = std::function<bool(QWidget*)>;

    // Notes the file dialog's filters and selection, then lets `answer` close it.
    ModalScript& onFileDialog(std::function<void(QFileDialog*)> answer);
    void tick();

    std::deque<Step> steps_;
    QPointer<QTimer> timer_;
    int idleTicks_ = 0;
    bool stuck_ = false;
};
