#pragma once

#include <vector>

class QAction;
class QMenuBar;
class QObject;
class QWidget;

// The program's commands as actions with their shortcuts, made once by the main window: its two
// buttons and its own commands, the plot window's, and help. A window that holds an action runs it
// by its shortcut; the plot window shows them all in its menu bar, each with its shortcut.
struct Commands {
    QAction* openFile;        // Ctrl+O: the main window's "Open File"
    QAction* saveFiles;       // Ctrl+S: its "Save Files"
    QAction* openTable;       // Ctrl+T
    QAction* showLiftPlot;    // Ctrl+L
    QAction* camshaft;        // Ctrl+K
    QAction* compare;         // Ctrl+R
    QAction* clearComparison; // while there is a comparison
    QAction* savePlot;        // Ctrl+Shift+S
    QAction* saveConverted;   // while there is a converted lift
    QAction* saveOutline;     // while there is a cam outline
    QAction* print;           // Ctrl+P: the plot window's page, or the camshaft's card
    QAction* savePdf;         // the same page as a PDF
    QAction* copyFacts;       // the facts table, as the panel's Copy
    QAction* designLobe;      // Ctrl+D
    QAction* measuredCamshaft;
    QAction* guide; // F1
    QAction* about;

    // Every action, in the menus' order.
    std::vector<QAction*> all() const;
};

// The commands, owned by `owner`, each named and with its shortcut; none is connected yet.
Commands makeCommands(QObject* owner);

// Fills `bar` with the commands under File, Edit, View, Tools and Help.
void fillMenuBar(QMenuBar& bar, const Commands& commands);

// Lets the commands' shortcuts reach their actions while `box` has the focus, where a text box
// would take the keys for itself (Ctrl+K deletes to the line's end there).
void passShortcuts(QWidget& box, const Commands& commands);
