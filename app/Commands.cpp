/*
 * Builds the one set of actions that menus, windows and shortcuts share. makeCommands creates the
 * actions under a single owner, and the same pointers then go into the menu bar and into an event
 * filter on a text box. Label, key and enabled state live in the action, so a change made there
 * shows wherever it is used. No command is run or connected here.
 */
#include "Commands.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace {

QAction* command(QObject* owner, const char* text, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setShortcut(shortcut);
    return action;
}

// Leaves the commands' key sequences to their shortcuts rather than to the text box it watches.
class ShortcutPass : public QObject {
public:
    ShortcutPass(QObject* parent, std::vector<QAction*> actions)
        : QObject(parent), actions_(std::move(actions)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) {
            return QObject::eventFilter(watched, event);
        }
        // Takes the modifiers with the key: Ctrl+S and Ctrl+Shift+S differ only in them.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // An action without a key has an empty sequence and is passed over. The shortcuts are read
        // at every key press, so a changed one is followed.
        const bool ours = std::any_of(actions_.begin(), actions_.end(), [&](QAction* action) {
            return !action->shortcut().isEmpty() && action->shortcut() == pressed;
        });
        if (ours) {
            // Returning true keeps the event from the box, which would accept it and edit with the
            // key.
            event->ignore(); // not the box's: the shortcut runs
            return true;
        }
        return false;
    }

private:
    std::vector<QAction*> actions_;
};

} // namespace

std::vector<QAction*> Commands::all() const {
    return {openFile,        openTable,  saveFiles,        savePlot,     saveConverted, saveOutline,
            print,           savePdf,    copyFacts,        showLiftPlot, camshaft,      compare,
            clearComparison, designLobe, measuredCamshaft, guide,        about};
}

Commands makeCommands(QObject* owner) {
    // The values are positional and must keep the order of the struct's fields, which differs from
    // that of all(): Save Files comes before Open Table here. All fields have one type, so a swap
    // would compile and put a label on the wrong command.
    Commands commands{
        command(owner, "Open File", QKeySequence(Qt::CTRL | Qt::Key_O)),
        command(owner, "Save Files", QKeySequence(Qt::CTRL | Qt::Key_S)),
        command(owner, "Open Table...", QKeySequence(Qt::CTRL | Qt::Key_T)),
        command(owner, "Show Lift Plot", QKeySequence(Qt::CTRL | Qt::Key_L)),
        command(owner, "Camshaft...", QKeySequence(Qt::CTRL | Qt::Key_K)),
        command(owner, "Compare...", QKeySequence(Qt::CTRL | Qt::Key_R)),
        command(owner, "Clear comparison"),
        command(owner, "Save Plot...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
        command(owner, "Save Converted..."),
        command(owner, "Save Outline..."),
        command(owner, "Print...", QKeySequence(Qt::CTRL | Qt::Key_P)),
        command(owner, "Save PDF..."),
        command(owner, "Copy"),
        command(owner, "Design Lobe...", QKeySequence(Qt::CTRL | Qt::Key_D)),
        command(owner, "Measured Camshaft..."),
        command(owner, "Guide", QKeySequence(Qt::Key_F1)),
        command(owner, "About")};
    // These three start disabled because their handlers in the main window use the plot window
    // without creating it.
    commands.clearComparison->setEnabled(false);
    commands.saveConverted->setEnabled(false);
    commands.saveOutline->setEnabled(false);
    return commands;
}

void fillMenuBar(QMenuBar& bar, const Commands& commands) {
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    file->addActions({commands.openFile, commands.openTable, commands.saveFiles});
    file->addSeparator();
    file->addActions({commands.savePlot, commands.saveConverted, commands.saveOutline});
    file->addSeparator();
    file->addActions({commands.print, commands.savePdf});
    bar.addMenu(QStringLiteral("&Edit"))->addAction(commands.copyFacts);
    bar.addMenu(QStringLiteral("&View"))->addActions({commands.showLiftPlot, commands.camshaft});
    bar.addMenu(QStringLiteral("&Tools"))
        ->addActions({commands.compare, commands.clearComparison, commands.designLobe,
                      commands.measuredCamshaft});
    bar.addMenu(QStringLiteral("&Help"))->addActions({commands.guide, commands.about});
}

void passShortcuts(QWidget& box, const Commands& commands) {
    // The filter is a child of the box and is deleted with it. It only borrows the actions.
    box.installEventFilter(new ShortcutPass(&box, commands.all()));
}
