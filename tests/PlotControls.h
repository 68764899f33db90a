#pragma once

#include "LiftFacts.h"
#include "LiftPlot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The lift plot window's controls, found by their object names as a person finds them by sight;
// null where one is missing.
struct PlotControls {
    LiftPlotCanvas* canvas;
    LiftFactsPanel* facts;
    QLabel* status;
    QPushButton* compare;
    QComboBox* alignment;
    QPushButton* clearComparison;
    QPushButton* savePlot;
    QLineEdit* step;
    QLineEdit* start;
    QLineEdit* heights;
    QLineEdit* smoothing;
    QLabel* message;
    QLabel* comparison;
    QLabel* resolution;
    QPushButton* copy;

    // Every control was found.
    bool complete() const {
        return canvas && facts && status && compare && alignment && clearComparison && savePlot &&
               step && start && heights && smoothing && message && comparison && resolution && copy;
    }
};

inline PlotControls plotControls(const QWidget& plot) {
    const auto find = [&plot]<typename Widget>(Widget*, const char* name) {
        return plot.findChild<Widget*>(QString::fromLatin1(name));
    };
    return {find(static_cast<LiftPlotCanvas*>(nullptr), "canvas"),
            find(static_cast<LiftFactsPanel*>(nullptr), "facts"),
            find(static_cast<QLabel*>(nullptr), "status"),
            find(static_cast<QPushButton*>(nullptr), "compareButton"),
            find(static_cast<QComboBox*>(nullptr), "alignmentChoice"),
            find(static_cast<QPushButton*>(nullptr), "clearComparisonButton"),
            find(static_cast<QPushButton*>(nullptr), "savePlotButton"),
            find(static_cast<QLineEdit*>(nullptr), "stepField"),
            find(static_cast<QLineEdit*>(nullptr), "startField"),
            find(static_cast<QLineEdit*>(nullptr), "heightsField"),
            find(static_cast<QLineEdit*>(nullptr), "smoothingField"),
            find(static_cast<QLabel*>(nullptr), "factsMessage"),
            find(static_cast<QLabel*>(nullptr), "comparisonSummary"),
            find(static_cast<QLabel*>(nullptr), "resolutionWarning"),
            find(static_cast<QPushButton*>(nullptr), "copyButton")};
}
