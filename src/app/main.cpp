#include "app/ListForm.h"
#include "app/SignalBridge.h"
#include "app/SingleWindow.h"
#include "app/StartUp.h"
#include "app/TestCommands.h"
#include "catalogue/CatalogueExport.h"
#include "platform/Desktop.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // "quilb export ...": the catalogue printed without a window, so no display is needed.
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        QCoreApplication application(argc, argv);
        return catalogue::runExportCommand(application.arguments().mid(2), stdout, stderr);
    }
    // SIGTERM and SIGINT wait until the signal bridge can turn them into the close sequence.
    app::SignalBridge::holdSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilb"));
    // Ties the windows to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quilb.Quilb"));
    platform::installFontSubstitutions();
    platform::installJapaneseTranslations();

    // One window per program folder: a second start brings the first window to the front.
    const QString programHost = platform::programHostFolder();
    app::SingleWindow single(programHost);
    if (!single.acquire()) {
        if (single.handOver())
            return 0;
        std::fprintf(stderr, "quilb: another Quilb holds %s and does not answer\n", qPrintable(programHost));
        return 1;
    }
    app::ProgramState state = app::startUp(programHost);
    state.twipsPerPixelX = platform::twipsPerPixelX();
    state.twipsPerPixelY = platform::twipsPerPixelY();

    app::ListForm form(state);
    single.serve(&form);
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
