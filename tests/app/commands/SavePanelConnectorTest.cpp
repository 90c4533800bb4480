#include "HostFiles.h"
#include "app/WindowContext.h"
#include "app/commands/SaveConnector.h"
#include "app/commands/SavePanelConnector.h"
#include "dialogs/FolderComboBox.h"
#include "grid/PageListView.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/FolderRegistry.h"
#include "settings/FolderRegistryHost.h"
#include "settings/SettingKeys.h"
#include "util/Files.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace keys = settings::keys;
using panel::SaveForm;

namespace {

struct QuietHost : settings::FolderRegistryHost {
    QString pickFolder(const QString&, const QString&) override { return QString(); }
    void showMessage(const QString&) override {}
    void saveChangedLists() override {}
    void clearPageGrid() override {}
};

} // namespace

// A program folder D:\prog on a drive mapped to a temporary folder, with destination folders
// D:\dNN that the folder registry lists.
class SavePanelConnectorTest : public QObject {
    Q_OBJECT

private:
    // Not released in cleanup but replaced by the next init, so the directory outlives the objects
    // that use paths inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<app::ProgramCore> m_core;
    // Parent and owner of the two folder boxes; the registry and the context refer to those boxes,
    // so this has to outlive both.
    std::unique_ptr<QWidget> m_lists;
    // Like the directory, it is replaced in init rather than released in cleanup, after the
    // registry that refers to it has gone.
    std::unique_ptr<QuietHost> m_host;
    std::unique_ptr<settings::FolderRegistry> m_registry;
    std::unique_ptr<app::WindowContext> m_context;
    std::unique_ptr<app::SaveConnector> m_save;

    // The registry's destination list becomes D:\d00 ... for `count` folders that exist, plus
    // the folders of `extra`; the older settings key is read once the list file is gone.
    void setDestinations(int count, const QString& extra = QString()) {
        // A count of 3 gives "D:\d00|D:\d01|D:\d02|". The extra text is appended unchanged, so it
        // must bring its own closing bar.
        QString list;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
            // Just the counted folders are created. A folder named in the extra text stays absent
            // from the disk, which lets a test check that the panel leaves it out.
            QDir(m_dir->path()).mkpath(name);
            list += QStringLiteral("D:\\") + name + u'|';
        }
        util::RemoveFile(settings::FolderRegistry::destinationListPath());
        m_core->store.writeText(keys::TransDir, list + extra);
    }

private slots:
    void initTestCase() { platform::setMessageBoxTestMode(true); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        testfiles::mapProgramDrive(m_dir->path());
        util::setProgramFolder(QStringLiteral("D:\\prog"));
        app::ProgramState start;
        start.programFolder = QStringLiteral("D:\\prog");
        start.settingsFile = QStringLiteral("D:\\prog\\Quilb.INI");
        start.displayColourCount = qint64(1) << 24;
        m_core = std::make_unique<app::ProgramCore>(start);
        m_lists = std::make_unique<QWidget>();
        auto* destinations = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, m_lists.get());
        auto* views = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::ViewFolders, m_lists.get());
        auto* list = new grid::PageListView(nullptr, m_lists.get()); // empty: the panel saves no rows
        m_host = std::make_unique<QuietHost>();
        m_registry = std::make_unique<settings::FolderRegistry>(m_core->store, *destinations, *views, *m_host);
        m_context = std::make_unique<app::WindowContext>(app::WindowContext{
            .core = *m_core, .GRIDDISP = *list, .DIRLST = destinations, .registry = m_registry.get()});
        m_save = std::make_unique<app::SaveConnector>(*m_context, nullptr);
        setDestinations(3);
    }

    // Reverse order of use: the save connector refers to the context, the context to the registry,
    // and the registry to the boxes and the core's store.
    void cleanup() {
        m_save.reset();
        m_context.reset();
        m_registry.reset();
        m_lists.reset();
        m_core.reset();
    }

    void createsOnceAndStoresThePlaceOnlyThen() {
        app::SavePanelConnector connector(*m_context, *m_save);
        connector.writePlace();
        QCOMPARE(m_core->store.readNumber(keys::SavePosX, -7), -7);
        QVERIFY(!connector.form());
        connector.show();
        SaveForm* form = connector.form();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("保存先"));
        QCOMPARE(form->entries().size(), 3);
        // Without an image console the target is the pages with their images (HTMDSP); a change
        // of the console's target lights PICDSP.
        QCOMPARE(form->HTMDSP->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
        connector.saveTargetChanged(false);
        QCOMPARE(form->PICDSP->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(form->HTMDSP->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
        // Closing hides; the next show reuses the panel with the current destinations.
        form->close();
        QVERIFY(!form->isVisible());
        setDestinations(4, QStringLiteral("D:\\missing|"));
        connector.show();
        QCOMPARE(connector.form(), form);
        QCOMPARE(form->entries().size(), 4);
        connector.writePlace();
        QCOMPARE(m_core->store.readNumber(keys::SavePosX, -7), form->frameGeometry().x() * platform::twipsPerPixelX());
        QCOMPARE(m_core->store.readNumber(keys::SavePosY, -7), form->frameGeometry().y() * platform::twipsPerPixelY());
        // The size was stored by the panel's layout.
        QCOMPARE(m_core->store.readNumber(keys::SaveSizeX, 0), form->width() * platform::twipsPerPixelX());
    }

    void labelsTakeANewSortButtonColourAtOnce() {
        app::SavePanelConnector connector(*m_context, *m_save);
        connector.coloursChanged(); // before the panel exists: nothing to do
        connector.show();
        SaveForm* form = connector.form();
        QCOMPARE(form->LOCBTN->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF)); // 0xFF0000
        // Stored colours hold red in the lowest byte: 0x0000C0 becomes QColor(0xC0, 0, 0), just as
        // the 0xFF0000 above shows as blue.
        m_core->store.writeNumber(keys::SortButtonCol, 0x0000C0);
        connector.coloursChanged();
        for (const QLabel* label : {form->SRTBTN, form->FLDBTN, form->LOCBTN})
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xC0, 0x00, 0x00));
    }

    // The panel is a child of the main window and is also tracked by the connector. Here the
    // window goes first, and the connector, destroyed at the end of the test, must not delete the
    // panel again.
    void thePanelIsDeletedOnceWhicheverOwnerGoesFirst() {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(50, 60, 400, 300);
        m_context->window = window.get();
        app::SavePanelConnector connector(*m_context, *m_save);
        connector.show();
        QVERIFY(connector.form());
        QCOMPARE(connector.form()->parentWidget(), window.get());
        // Having a parent settles ownership only; the panel must still be a top-level window.
        QVERIFY(connector.form()->isWindow());
        // Without a stored size it stands to the right of the main window.
        QVERIFY(connector.form()->x() > window->geometry().right());
        // Deletes the panel as a child, after which the connector must report no form instead of a
        // stale pointer.
        window.reset();
        // The context holds a raw pointer that the reset does not clear, so it is set to null by
        // hand.
        m_context->window = nullptr;
        QVERIFY(!connector.form());
        connector.writePlace(); // nothing left to store
        QCOMPARE(m_core->store.readNumber(keys::SavePosX, -7), -7);
    }
};

// Provides main() with an application object and runs the slots, with init and cleanup around each
// test.
QTEST_MAIN(SavePanelConnectorTest)
#include "SavePanelConnectorTest.moc"
