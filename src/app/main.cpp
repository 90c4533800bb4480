#include "app/ListForm.h"
#include "app/SignalBridge.h"
#include "app/StartUp.h"
#include "app/TestCommands.h"
#include "platform/Desktop.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // SIGTERM and SIGINT wait until the signal bridge can turn them into the close sequence.
    app::SignalBridge::holdSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilb"));
    platform::installFontSubstitutions();

    app::ProgramState state = app::startUp(app::programHostFolder());
    state.twipsPerPixelX = platform::twipsPerPixelX();
    state.twipsPerPixelY = platform::twipsPerPixelY();

    app::ListForm form(state);
    app::SignalBridge signalBridge(&form);
    app::SignalBridge::releaseSignals();
    form.load();
    // A close that arrived while the first catalogue was being built is carried out now.
    if (form.state().closeRequested) {
        form.queryUnload();
        return 0;
    }
    if (form.ended())
        return 0;
    app::scheduleTestCommands(form);
    return application.exec();
}
