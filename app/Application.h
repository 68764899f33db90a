#pragma once

#include <QApplication>
#include <string>

// The application object: the title shown on error boxes and the user's decimal separator, kept
// current when the system announces a locale change (on Windows, a change of the regional
// settings).
class Application : public QApplication {
    Q_OBJECT
public:
    // Qt keeps `argc` and `argv`: they must outlive the application.
    Application(int& argc, char** argv);

    // The one application object.
    static Application& instance() {
        return *static_cast<Application*>(QCoreApplication::instance());
    }

    // The program's own title, which the entry sets.
    static QString programTitle() { return QStringLiteral("Ostrik lift conversion"); }
    // The application title: names the program to the desktop and captions every error box.
    static QString title();
    static void setTitle(const QString& title);

    // The first character of the user's decimal symbol in the text encoding the boxes' lines are
    // converted in (profile::userDecimalSeparator).
    const std::string& decimalSeparator() const { return decimalSeparator_; }

protected:
    bool event(QEvent* event) override;

private:
    void readDecimalSeparator();

    std::string decimalSeparator_;
};
