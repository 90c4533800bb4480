#include "app/ListForm.h"
#include "app/SignalBridge.h"
#include "app/SingleWindow.h"
#include "app/StartUp.h"
#include "app/TestCommands.h"
#include "app/core/CommandLine.h"
#include "catalogue/CatalogueExport.h"
#include "platform/Desktop.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Help, version and the command-line errors are settled before any application object, so
    // that none of them needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::StartRequest request = app::parseStartRequest(arguments, app::displayEnvironmentOfProcess());
    // "quilb export ...": the catalogue printed without a window, so no display is needed.
    if (request.action == app::StartAction::Export) {
        QCoreApplication application(argc, argv);
        return catalogue::runExportCommand(request.exportArguments, stdout, stderr);
    }
    if (request.action != app::StartAction::OpenWindow)
        return app::runWithoutWindow(request);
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
    app::installBenchLog(form);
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
