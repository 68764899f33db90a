#include "Application.h"
#include "ErrorBox.h"
#include "Lift1.h"

#include <memory>

// Starts the application with its title and main window and runs until the window closes. The
// command line is ignored; the program always returns 0.
int main(int /*argc*/, char* argv[]) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application application(qtArgc, qtArgv);
    runGuarded([] {
        Application::setTitle(Application::programTitle());
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        Application::exec();
        Form1 = nullptr;
    });
    return 0;
}
