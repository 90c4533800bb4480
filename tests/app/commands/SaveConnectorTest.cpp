/*
 * Runs real saves through a SaveConnector and checks the copied files, the console lines and the
 * flags in the destination box. Each test builds its own window, core and controls, fills the page
 * list, marks rows in Selected and then hands everything to the connector in a WindowContext. A
 * save starts from the button, from a menu action or from a direct call of Save. Both tests share
 * one temporary folder and switch the message box test mode on at their start and off at their
 * end.
 */
#include "HostFiles.h"
#include "app/commands/SaveConnector.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/ImageConfirmForm.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "pageops/ImageQuestionView.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "settings/FolderRegistry.h"
#include "settings/FolderRegistryHost.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The registry takes its host by reference. This one needs no user: a folder pick comes back empty
// and the other calls do nothing.
struct QuietHost : settings::FolderRegistryHost {
    QString pickFolder(const QString&, const QString&) override { return QString(); }
    void showMessage(const QString&) override {}
    void saveChangedLists() override {}
    void clearPageGrid() override {}
};

// The connector drives a real save from the main window's controls: the selected rows of the
// page list, the folder of DIRLST, the console grid and the image confirmation dialog.
class SaveConnectorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& relative, const QByteArray& bytes) {
        return testfiles::writeHostFile(m_dir.path(), relative, bytes);
    }
    // Reads column 0 from top to bottom, so an index in the result is the console row number.
    static QStringList consoleLines(grid::GridView& console) {
        QStringList out;
        for (int r = 0; r < console.rec().RowCount; ++r)
            out.append(grid::GridCell(console.rec(), 0, r));
        return out;
    }

private slots:
    void savesTheSelectedPagesAskingAboutDoubtfulImages() {
        QVERIFY(m_dir.isValid());
        platform::setMessageBoxTestMode(true);
        QWidget window;
        app::ProgramCore core;
        catalogue::FolderState& folders = core.folders;
        catalogue::CatalogueTexts& texts = core.texts;
        QDir(m_dir.path()).mkpath(QStringLiteral("dest"));
        folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
        const QString destination = platform::windowsPath(m_dir.path() + QStringLiteral("/dest"));
        // The page refers to img/logo.gif, but both images lie directly in the view folder, so no
        // file stands at the written path and the match is left in doubt.
        write(QStringLiteral("view/p.htm"), "<img src=\"img/logo.gif\">");
        write(QStringLiteral("view/q.htm"), "<p>q</p>");
        write(QStringLiteral("view/logo.gif"), "GIF89a-1");
        write(QStringLiteral("view/logo(2).gif"), "GIF89a-2");
        // The order matters: logo.gif is candidate 0 and logo(2).gif candidate 1, the numbers that
        // the dialog's answer and the save without questions depend on.
        texts.scan.imageList.append(QStringLiteral("\\logo.gif"));
        texts.scan.imageList.append(QStringLiteral("\\logo(2).gif"));

        auto* list = new grid::PageListView(nullptr, &window);
        auto* console = new grid::GridView(nullptr, &window);
        auto* box = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, &window);
        auto* button = new QPushButton(&window);
        box->selectEntry(box->addEntry(destination));
        grid::GridRec& g = list->rec();
        // Character 2 separates the cells of a row: title, address and file name.
        const QChar c2(2);
        grid::GridAddRow(g, QStringLiteral("P") + c2 + QStringLiteral("host/p.htm") + c2 + QStringLiteral("p.htm"));
        grid::GridAddRow(g, QStringLiteral("Q") + c2 + QStringLiteral("host/q.htm") + c2 + QStringLiteral("q.htm"));
        // The last cell is empty, so this row has an address but no file to copy.
        grid::GridAddRow(g, QStringLiteral("R") + c2 + QStringLiteral("host/r.htm") + c2);
        // Rows 0 and 2 are marked and Q between them is not, so rows[1] below must be R.
        g.Selected[0] = -1;
        g.Selected[2] = -1;
        auto* withoutQuestions = new QAction(&window);
        app::MenuBar menus;
        menus.actions.insert(QStringLiteral("MENUFSAVN"), withoutQuestions);
        app::WindowContext context{
            .core = core, .window = &window, .GRIDDISP = *list, .CONGRD = console, .DIRLST = box, .menus = &menus};
        // The context refers to the locals above, so the connector is declared last and destroyed
        // first.
        app::SaveConnector save(context, button);

        const QList<pageops::SaveRow> rows = save.selectedRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].fileName, QStringLiteral("p.htm"));
        QCOMPARE(rows[1].address, QStringLiteral("host/r.htm"));

        // Two files may be the image: the dialog shows both and the second is clicked.
        dialogs::ImageConfirmForm::setNextAnswers({1});
        button->click();
        // A failed read becomes "<missing>", so the comparison fails with a readable text.
        const QString saved = QString::fromLatin1(
            platform::readFile(util::JoinPath(destination, QStringLiteral("p.htm"))).value_or("<missing>"));
        // The page and its image land side by side in dest, so the reference loses img/ and takes
        // the name of the chosen file.
        QCOMPARE(saved, QStringLiteral("<img src=\"logo(2).gif\">"));
        QCOMPARE(platform::readFile(util::JoinPath(destination, QStringLiteral("logo(2).gif"))).value_or(""),
                 QByteArray("GIF89a-2"));
        const QStringList lines = consoleLines(*console);
        QCOMPARE(lines.value(0), QStringLiteral("コピー中：p.htm"));
        // Two rows were selected but the count is 1, because R has no file.
        QVERIFY(lines.contains(QStringLiteral(" 1個のホームページをコピーしました")));

        // Without questions the doubtful image is the first candidate; the page is identical to
        // nothing there (its reference differs), so it is numbered.
        withoutQuestions->trigger();
        QCOMPARE(
            QString::fromLatin1(
                platform::readFile(util::JoinPath(destination, QStringLiteral("p～01.htm"))).value_or("<missing>")),
            QStringLiteral("<img src=\"logo.gif\">"));
        platform::setMessageBoxTestMode(false);
    }

    void flagsTheFolderSavedInto() {
        // A save through the destination panel into a folder DIRLST does not show flags that
        // folder, not the one DIRLST shows.
        platform::setMessageBoxTestMode(true);
        QDir(m_dir.path()).mkpath(QStringLiteral("prog"));
        QDir(m_dir.path()).mkpath(QStringLiteral("a"));
        QDir(m_dir.path()).mkpath(QStringLiteral("b"));
        // This must come before the store is made, as the INI path is built from
        // util::ProgramFolder().
        util::setProgramFolder(platform::windowsPath(m_dir.path() + QStringLiteral("/prog")));
        const QString a = platform::windowsPath(m_dir.path() + QStringLiteral("/a"));
        const QString b = platform::windowsPath(m_dir.path() + QStringLiteral("/b"));
        QWidget window;
        app::ProgramCore core;
        catalogue::FolderState& folders = core.folders;
        folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
        write(QStringLiteral("view/s.htm"), "<p>s</p>");
        auto* list = new grid::PageListView(nullptr, &window);
        auto* box = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, &window);
        auto* views = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::ViewFolders, &window);
        auto* button = new QPushButton(&window);
        box->addEntry(a);
        box->addEntry(b);
        // The box shows a while the save below goes to b, which keeps the two folders apart in the
        // checks.
        box->selectEntry(box->findText(a));
        grid::GridAddRow(list->rec(), QStringLiteral("S") + QChar(2) + QStringLiteral("host/s.htm") + QChar(2) +
                                          QStringLiteral("s.htm"));
        list->rec().Selected[0] = -1;
        // The store is replaced before the registry is constructed with it.
        core.store = settings::SettingsStore(util::JoinPath(util::ProgramFolder(), QStringLiteral("Quilb.INI")));
        QuietHost host;
        settings::FolderRegistry registry(core.store, *box, *views, host);
        app::WindowContext context{
            .core = core, .window = &window, .GRIDDISP = *list, .DIRLST = box, .registry = &registry};
        app::SaveConnector save(context, button);

        save.Save(b);
        QVERIFY(platform::findEntry(util::JoinPath(b, QStringLiteral("s.htm"))).has_value());
        // The lowest bit of the entry number is the flag; the mask ignores the other bits.
        QCOMPARE(box->entryNumber(box->findText(b)) & 1, 1);
        QCOMPARE(box->entryNumber(box->findText(a)) & 1, 0);
        // The flag also reaches the list file, where the folder is followed by a bar and 001.
        QVERIFY(QString::fromUtf8(platform::readFile(settings::FolderRegistry::destinationListPath()).value_or(""))
                    .contains(b + QStringLiteral("|001")));

        // The button saves into the folder DIRLST shows. The flag of a was 0 just before, so this
        // click must have set it.
        button->click();
        QCOMPARE(box->entryNumber(box->findText(a)) & 1, 1);
        platform::setMessageBoxTestMode(false);
    }
};

// QTEST_MAIN creates the application object that widgets need. The moc include follows because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SaveConnectorTest)
#include "SaveConnectorTest.moc"
