#pragma once

#include "Camshaft.h"
#include "ColumnChoice.h"
#include "Commands.h"
#include "DesignLobe.h"
#include "Guide.h"
#include "LiftPlot.h"
#include "MeasuredCamshaft.h"
#include "QtFileDialog.h"
#include "QtTextList.h"
#include "ui_Lift1.h"

#include <QWidget>
#include <memory>

// The controls of the form file Lift1.ui, made on `form` as a base of the window, so that they
// exist before any of the window's own members.
class TForm1Controls : public Ui::TForm1 {
protected:
    explicit TForm1Controls(QWidget* form) { setupUi(form); }
};

// The main window: the source box, the opening and closing boxes with their labels, the two
// buttons and the two file dialogs. Its controls come from the form file Lift1.ui.
class TForm1 : public QWidget, public TForm1Controls {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QtFileDialog open1;
    QtFileDialog save1;
    // Beside the form's own: the dialogs of "Open Table...".
    QtFileDialog openTable1;
    QtTableChooser columns1;

    // "Open File": asks for a lift file and splits it into the opening and closing boxes.
    void Button1Click(QObject* Sender);
    // "Save Files": asks for a name and writes the two boxes to NAME.OPN and NAME.CLS.
    void Button2Click(QObject* Sender);

    // Opens the lift plot window, or raises it when it is open already (Ctrl+L, or "Show Lift
    // Plot" in a box's context menu).
    void showLiftPlot();
    // The lift plot window once it was opened, else null.
    LiftPlotWindow* liftPlot() const { return liftPlot_.get(); }
    // Opens the camshaft window, or raises it when it is open already ("Show Camshaft" in a box's
    // context menu, or the lift plot's "Camshaft...").
    void showCamshaft();
    // The camshaft window once it was opened, else null.
    CamshaftWindow* camshaft() const { return camshaft_.get(); }
    // Opens the guide (F1, or Help > Guide), or raises it when it is open already.
    void showGuide();
    // The guide once it was opened, else null.
    GuideWindow* guide() const { return guide_.get(); }
    // The program's commands with their shortcuts: this window runs them by their keys (its
    // buttons' too), the plot window shows them in its menus.
    const Commands& commands() const { return commands_; }
    // "Open Table..." in a box's context menu: asks for a lift table (and its columns when it has
    // more than two), puts its lift cells into the source box and splits them as "Open File"
    // does; the plot and its facts then use the table's angles while the source box holds them.
    void openTable();
    // "Design Lobe..." (Ctrl+D): opens the design dialog, its fields those of the design the
    // source box holds where it was opened from a design's table; OK puts the designed lobe's
    // lifts into the source box and splits them, the plot and its facts on the design's angles.
    void designLobe();
    // The design dialog once it was opened, else null.
    DesignLobeDialog* design() const { return design_.get(); }
    // "Measured Camshaft..." (the Tools menu): opens the window of a whole camshaft's table, or
    // raises it.
    void showMeasuredCamshaft();
    // The measured camshaft's window once it was opened, else null.
    MeasuredCamshaftWindow* measuredCamshaft() const { return measured_.get(); }
    // Opens a file dropped on the window: a lift table as Open Table... opens it (its columns
    // asked as there), any other file as Open File does.
    void openDropped(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitOuterFrame();
    void fitCaptions();
    void showBoxMenu(QPlainTextEdit& box, const QPoint& position);
    void connectCommands();
    // Open File and Open Table... with the file `chooser` gives.
    void openFrom(profile::FileDialog& chooser);
    void openTableFrom(profile::FileDialog& chooser);
    // The design dialog's lobe into the boxes (its OK).
    void useDesign();
    // Tells the plot window a new profile came into the source box.
    void newProfile();
    // Hands the table the source box was opened from (or none) to the plot window.
    void linkTable(std::optional<PlotTable> table);

    QtTextList sourceList_;
    QtTextList openingList_;
    QtTextList closingList_;
    bool frameFitted_ = false;
    std::unique_ptr<LiftPlotWindow> liftPlot_;
    std::unique_ptr<CamshaftWindow> camshaft_;
    std::unique_ptr<GuideWindow> guide_;
    std::unique_ptr<DesignLobeDialog> design_;
    std::unique_ptr<MeasuredCamshaftWindow> measured_;
    // The comment line of the design the source box holds; empty for any other profile.
    std::string designComment_;
    std::optional<PlotTable> table_;
    Commands commands_;
};

// The one main window.
extern TForm1* Form1;
