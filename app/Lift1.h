#pragma once

#include "QtFileDialog.h"
#include "QtTextList.h"
#include "ui_Lift1.h"

#include <QWidget>

// The main window: the source box, the opening and closing boxes with their labels, the two
// buttons and the two file dialogs. Its controls come from the form file Lift1.ui.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QtFileDialog open1;
    QtFileDialog save1;

    // "Open File": asks for a lift file and splits it into the opening and closing boxes.
    void Button1Click(QObject* Sender);
    // "Save Files": asks for a name and writes the two boxes to NAME.OPN and NAME.CLS.
    void Button2Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitOuterFrame();

    QtTextList sourceList_;
    QtTextList openingList_;
    QtTextList closingList_;
    bool frameFitted_ = false;
};

// The one main window.
extern TForm1* Form1;
