#pragma once

#include "LiftPlot.h"
#include "QtFileDialog.h"
#include "design/DesignFields.h"
#include "ui_DesignLobe.h"

#include <QDialog>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

// "Design Lobe": the fields of a lobe made from its events, the lobe drawn as they change, its
// figures beside it with each limit green where it holds and red where it does not. OK hands the
// lobe's rows to the main window; "Save Design..." writes its table as the command prints it. It
// keeps nothing between runs.
class DesignLobeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DesignLobeDialog(QWidget* parent = nullptr);

    // Shows `texts` in the fields (every other field empty) and follows them.
    void setFields(const profile::DesignTexts& texts);
    // The fields as written, each empty one not given.
    profile::DesignTexts fields() const;
    // Redraws and recomputes from the fields now.
    void refresh();
    // The designed lobe's rows (angle and lift), and the comment line of its table; empty while
    // the fields make no lobe.
    const std::vector<profile::DesignRow>& rows() const { return rows_; }
    std::string commentLine() const { return profile::designCommand(fields()); }
    // Save Design...: asks for a name and writes the table, all or nothing; false where it was
    // not written (and why is shown).
    bool askAndSave();
    // The file dialog Save Design... asks with, for driving the window from a program.
    QtFileDialog& saveDialog() { return saveDialog_; }
    // Why the fields make no lobe; empty when they make one.
    QString problem() const;

private:
    void showFigures(const profile::FactTable& table, const std::optional<profile::LiftUnit>& unit);
    void showNoLobe(const QString& why);

    Ui::DesignLobe ui_;
    LiftPlotCanvas* canvas_;
    QtFileDialog saveDialog_;
    QTimer refreshSoon_;
    std::vector<profile::DesignRow> rows_;
};
