/*
 * Gathers the lift plot window's controls into one struct of typed pointers, so that a test can
 * look them up once and then work them directly. plotControls fills the struct through child, one
 * lookup for each field, and complete tells whether all of them succeeded; it should be asked
 * before any pointer is used. The window keeps ownership, so the pointers are good only while it
 * lives.
 */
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
    QLabel* warnings;
    QPushButton* copy;
    QComboBox* unit;
    QLineEdit* rocker;
    QLineEdit* lash;
    QLineEdit* seat;
    QComboBox* degrees;
    QComboBox* report;
    QLineEdit* baseCircle;
    QLineEdit* roller;

    // Every control was found.
    bool complete() const {
        // A new control has to be added here too, or its absence goes unnoticed.
        return canvas && facts && status && compare && alignment && clearComparison && savePlot &&
               step && start && heights && smoothing && message && comparison && resolution &&
               warnings && copy && unit && rocker && lash && seat && degrees && report &&
               baseCircle && roller;
    }
};

// The child of `plot` of type `Widget` named `name`, or null.
template <typename Widget> Widget* child(const QWidget& plot, const char* name) {
    // Searches the whole tree below `plot`, not its direct children alone. A widget with the right
    // name but another type is not found either.
    return plot.findChild<Widget*>(QString::fromLatin1(name));
}

inline PlotControls plotControls(const QWidget& plot) {
    // The entries fill the fields by position, so they must keep the order of the declarations.
    // Two neighbours of one type, such as step and start, would change places without a compile
    // error, and a field left out at the end would be null.
    return {child<LiftPlotCanvas>(plot, "canvas"),
            child<LiftFactsPanel>(plot, "facts"),
            child<QLabel>(plot, "status"),
            child<QPushButton>(plot, "compareButton"),
            child<QComboBox>(plot, "alignmentChoice"),
            child<QPushButton>(plot, "clearComparisonButton"),
            child<QPushButton>(plot, "savePlotButton"),
            child<QLineEdit>(plot, "stepField"),
            child<QLineEdit>(plot, "startField"),
            child<QLineEdit>(plot, "heightsField"),
            child<QLineEdit>(plot, "smoothingField"),
            child<QLabel>(plot, "factsMessage"),
            child<QLabel>(plot, "comparisonSummary"),
            child<QLabel>(plot, "resolutionWarning"),
            child<QLabel>(plot, "factsWarnings"),
            child<QPushButton>(plot, "copyButton"),
            child<QComboBox>(plot, "unitChoice"),
            child<QLineEdit>(plot, "rockerField"),
            child<QLineEdit>(plot, "lashField"),
            child<QLineEdit>(plot, "seatField"),
            child<QComboBox>(plot, "degreesChoice"),
            child<QComboBox>(plot, "reportChoice"),
            child<QLineEdit>(plot, "baseCircleField"),
            child<QLineEdit>(plot, "rollerField")};
}
