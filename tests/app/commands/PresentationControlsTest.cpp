/*
 * Drives the presentation commands through real widgets, with mouse clicks, triggered menu actions
 * and key presses, then checks the rows shown, the menu states and the stored settings. The Window
 * fixture wires a core, a hidden form, two menus and a four-row catalogue to one
 * PresentationControls object. Tests that need the list build their own Window, so sort order,
 * toggles and the settings file don't carry over between them. The font dialog is tested both on
 * its own and through its menu action, where a timer has to answer it while the triggering call is
 * still blocked.
 */
#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "grid/MainLayout.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "presentation/FontForm.h"
#include "presentation/FontRegistry.h"
#include "app/ActionState.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/commands/PresentationControls.h"
#include "settings/LevelColourTable.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace keys = settings::keys;

namespace {

// A window with the controls the presentation uses, over a small catalogue.
struct Window {
    QTemporaryDir dir;
    app::ProgramCore core;
    // This and the later reference members alias parts of core or menus. Members are initialised
    // in declaration order, so core and menus must stay above whatever refers to them, and form
    // above the widgets it parents.
    settings::SettingsStore& store = core.store;
    QWidget form;
    grid::PageListView* list = new grid::PageListView(nullptr, &form);
    QScrollBar* bar = new QScrollBar(Qt::Vertical, &form);
    grid::GridView* console = new grid::GridView(nullptr, &form);
    QScrollBar* consoleBar = new QScrollBar(Qt::Vertical, &form);
    QLabel* preview = new QLabel(&form);
    std::array<QLabel*, 3> sortButtons{new QLabel("ﾀｲﾄﾙ順", &form), new QLabel("日付順", &form),
                                       new QLabel("名前順", &form)};
    QLabel* levelButton = new QLabel("Level 1", &form);
    QMenu display{"表示(&D)"};
    QMenu options{"ｵﾌﾟｼｮﾝ(&O)"};
    app::MenuBar menus;
    QHash<QString, QAction*>& actions = menus.actions;
    catalogue::Catalogue& catalogue = core.texts.catalogue;
    std::array<int, 10>& colours = core.state.levelColours;
    bool& colouring = core.state.levelColouring;
    grid::MainLayout layout;
    app::ActionState actionState{menus};
    app::WindowContext context{.core = core,
                               .window = &form,
                               .GRIDDISP = *list,
                               .CONGRD = console,
                               .layout = &layout,
                               .menus = &menus,
                               .actions = &actionState};
    // Declared last so that it is destroyed first, while the context, layout, menus and widgets it
    // was built with still exist.
    std::unique_ptr<app::PresentationControls> controls;

    Window() {
        // Drive D is mapped onto the temporary directory before setFile is called, because the
        // settings path is written as a D: path. Each Window thus gets its own settings file,
        // which goes away with dir.
        platform::resetDriveMap(dir.path());
        platform::mapDrive(u'D', dir.path());
        platform::clearPathCache();
        store.setFile(QStringLiteral("D:\\Quilb.INI"));
        colours = settings::levelColourTable(1);
        colouring = true;
        core.state.displayColourCount = qint64(1) << 24;
        menus.menus.insert(QStringLiteral("MENUDISP"), &display);
        menus.menus.insert(QStringLiteral("MENUOPT"), &options);
        // The actions are keyed by the same names the tests use. QHash's operator[] inserts a null
        // pointer for an unknown key, so a name used in a test but absent here would crash on
        // trigger() or isChecked().
        for (const char* name : {"MENUSRTT", "MENUDSRT0", "MENUDSRT1", "MENUDSRT2", "MENUDSRT3", "MENUDTOP", "MENUDTRE",
                                 "MENUDCOL", "MENUDCSFT", "MENUDKEV", "MENUDKEH", "MENUDKE3"})
            actions.insert(name, display.addAction(name));
        for (const char* name :
             {"MENUFONT", "MENUONURL", "MENUOJPG", "MENUOQRY", "MENUOCON", "MENUOPRV", "MENUOPFX", "MENUODLS"})
            actions.insert(name, options.addAction(name));
        // The titles are out of order and mixed in case, so a case-insensitive sort (alpha, Beta,
        // Zeta, zeta page) differs visibly from catalogue order. Only Zeta and alpha have level 1,
        // which makes them the whole first-level view.
        const QStringList titles = {"Zeta", "zeta page", "alpha", "Beta"};
        const int levels[] = {1, 2, 1, 2};
        for (int i = 0; i < titles.size(); ++i) {
            // Row 0 becomes character 8, "Zeta", character 2, "host/0", character 2, "0.htm". The
            // levels, states, dates and serials are parallel to the rows, so each pass must append
            // exactly one entry to every one of them.
            catalogue.rowText += QChar(8) + titles[i] + QChar(2) + QStringLiteral("host/%1").arg(i) + QChar(2) +
                                 QStringLiteral("%1.htm").arg(i);
            catalogue.levels += QChar(levels[i]);
            catalogue.states += QChar(10);
            catalogue.fileDates << 0;
            catalogue.fileSerials << i;
        }
        // A single zero character closes the text after the last row, not after each row.
        catalogue.rowText += QChar(0);
        list->setGeometryPx(QRect(0, 0, 300, 200));
        list->attachScrollBar(bar);
        console->attachScrollBar(consoleBar);
        preview->setObjectName(QStringLiteral("PICVIW"));
        layout.attach(&form, &form);
        list->rec().ColCount = 3;
        list->rec().TreeLines = true;
        form.resize(600, 400);
        layout.tx = 15;
        layout.ty = 15;
        controls = std::make_unique<app::PresentationControls>(context, sortButtons, levelButton);
        // Comes last because it needs the catalogue filled, the scroll bars and layout attached,
        // and the controls built.
        controls->showLoadedCatalogue();
    }

    // Reads column 0 from top to bottom as the list currently stands, so the result reflects both
    // the sort order and any level filter.
    QStringList titles() const {
        QStringList out;
        for (int r = 0; r < list->rec().RowCount; ++r)
            out << grid::GridCell(list->rec(), 0, r);
        return out;
    }
};

} // namespace

class PresentationControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, before the first test function.
    void initTestCase() { platform::setMessageBoxTestMode(true); }

    void labelPressesSortAndTheMenuShowsIt() {
        Window w;
        QTest::mouseClick(w.sortButtons[0], Qt::LeftButton);
        QVERIFY(w.controls->sortButtonPressed(0));
        QCOMPARE(w.titles(), QStringList({"alpha", "Beta", "Zeta", "zeta page"}));
        w.controls->updateDisplayMenu();
        QVERIFY(w.actions["MENUDSRT1"]->isChecked());
        QVERIFY(!w.actions["MENUDSRT0"]->isChecked());
        QVERIFY(!w.actions["MENUDTRE"]->isEnabled()); // greyed while sorted

        // A second press of the same label turns the sort off and brings back catalogue order, and
        // sortButtonPressed(0) goes back to false.
        QTest::mouseClick(w.sortButtons[0], Qt::LeftButton);
        QVERIFY(!w.controls->sortButtonPressed(0));
        QCOMPARE(w.titles(), QStringList({"Zeta", "zeta page", "alpha", "Beta"}));
        w.controls->updateDisplayMenu();
        QVERIFY(w.actions["MENUDTRE"]->isEnabled());
        QVERIFY(w.actions["MENUDSRT0"]->isChecked());

        // The level label keeps only the level 1 rows, in catalogue order.
        QTest::mouseClick(w.levelButton, Qt::LeftButton);
        QCOMPARE(w.titles(), QStringList({"Zeta", "alpha"}));
        w.controls->updateDisplayMenu();
        QVERIFY(w.actions["MENUDTOP"]->isChecked());
        QVERIFY(!w.actions["MENUDTRE"]->isEnabled()); // greyed in the first-level view

        // A right press also leaves the first-level view: all four rows return, sorted by title.
        // It is reported under MENUSRTT, where the left press was reported under MENUDSRT1.
        QTest::mouseClick(w.sortButtons[0], Qt::RightButton);
        QCOMPARE(w.titles(), QStringList({"alpha", "Beta", "Zeta", "zeta page"}));
        w.controls->updateDisplayMenu();
        QVERIFY(w.actions["MENUSRTT"]->isChecked());
        QVERIFY(!w.actions["MENUDTOP"]->isChecked());
    }

    void menuTogglesAreStoredAndChecked() {
        Window w;
        w.list->surface().setBackColour(0xFFFFFF);
        // Both flags start off, so one trigger of MENUDKE3 has to turn on the two together. A set
        // flag reads back as -1.
        w.store.writeFlag(keys::KeiDispH, false);
        w.store.writeFlag(keys::KeiDispV, false);
        w.actions["MENUDKE3"]->trigger();
        QCOMPARE(w.store.readNumber(keys::KeiDispH, 0), -1);
        QCOMPARE(w.store.readNumber(keys::KeiDispV, 0), -1);
        // The list was given a white background above, so this grey can only come from the toggle.
        QCOMPARE(w.list->surface().backColour(), 0xF0F0F0u);
        QVERIFY(w.actions["MENUDKE3"]->isChecked());

        w.actions["MENUOJPG"]->trigger();
        QCOMPARE(w.store.readNumber(keys::UseJPGonly, 0), -1);
        w.controls->updateOptionsMenu();
        QVERIFY(w.actions["MENUOJPG"]->isChecked());
        QVERIFY(w.actions["MENUOPRV"]->isEnabled());

        // The console leaves the right side: the window shrinks, the internal preview goes off.
        w.layout.state.consoleWidth = 1500;
        // With layout.tx at 15, a console width of 1500 is 100 pixels, and 8 more go with it: a
        // 600 pixel form would shrink to 492. The second trigger must give back exactly the same
        // amount.
        const int width = w.form.width();
        w.actions["MENUOCON"]->trigger();
        // The fallback of -1 differs from the expected 0, so a key that was never written fails
        // the check instead of passing by default.
        QCOMPARE(w.store.readNumber(keys::ConsoleRight, -1), 0);
        QCOMPARE(w.store.readNumber(keys::PrevInternal, -1), 0);
        QCOMPARE(w.form.width(), width - (1500 / 15 + 8));
        QVERIFY(!w.actions["MENUOPRV"]->isEnabled());
        w.actions["MENUOCON"]->trigger();
        QCOMPARE(w.form.width(), width);

        // MENUDCOL stores the switch; MENUDCSFT is usable only with the level colours.
        w.actions["MENUDCOL"]->trigger();
        QCOMPARE(w.store.readText(keys::COLOR), QStringLiteral("OFF"));
        QVERIFY(!w.list->rec().LevelColors);
        QVERIFY(!w.actions["MENUDCSFT"]->isEnabled());
    }

    void fontDialogSizesKeysAndList() {
        // The form gets its font names from this list, so the result doesn't depend on the fonts
        // installed. "Other" is not offered, and the two accepted names appear in the form's own
        // order, with Arial second.
        const QStringList screen = {"Arial", "ＭＳ Ｐゴシック", "Other"};
        presentation::FontForm form(nullptr, &screen);
        QCOMPARE(form.FONLST->count(), 2);
        QCOMPARE(form.FONLST->item(0)->text(), QStringLiteral("ＭＳ Ｐゴシック"));
        QFont font(QStringLiteral("arial"));
        font.setPointSizeF(16.5);
        form.setSample(font, QStringLiteral("t") + QChar(13) + QStringLiteral("u"));
        QCOMPARE(form.FONLST->currentRow(), 1); // matched ignoring case
        QCOMPARE(form.COLDSP->text(), QStringLiteral("16.5 Point"));
        QCOMPARE(form.sampleFont().family(), QStringLiteral("arial")); // selecting did not change it

        const int beeps = platform::beepCount();
        // One size step is 0.75 point. Going up from 16.5 is refused with a beep and leaves the
        // size alone; the keypad minus below goes down to 15.75.
        form.changeSize(1); // 17.25 is refused
        QCOMPARE(platform::beepCount(), beeps + 1);
        QCOMPARE(form.sampleFont().pointSizeF(), 16.5);
        QTest::keyClick(form.FONLST, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(form.sampleFont().pointSizeF(), 15.75);
        QCOMPARE(form.COLDSP->text(), QStringLiteral("15.75 Point"));
        QTest::keyClick(form.FONLST, Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(form.BLDSEL->isChecked());
        QVERIFY(form.sampleFont().bold());
        form.chooseFont(0);
        QCOMPARE(form.sampleFont().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QTest::keyClick(form.FONLST, Qt::Key_Return);
        QCOMPARE(form.tag(), QStringLiteral("OK"));
        // The tag carries the dialog's outcome: "OK" after Return, and empty after a cancel, even
        // when an OK came before it.
        form.pressCancel();
        QCOMPARE(form.tag(), QString());
        // Whole sizes are shown with one decimal, while 15.75 above keeps both of its digits.
        QCOMPARE(presentation::FontForm::sizeText(9), QStringLiteral("9.0 Point"));
    }

    void fontChangeKeepsTheSortOrderAndIsStored() {
        Window w;
        w.controls->presentation().pressSortButton(0, false);
        const QStringList sorted = w.titles();
        // Answers the dialog once it is shown modally: one step smaller, then OK.
        std::function<void()> answer = [&w, &answer] {
            // The form may not exist or be visible yet when the timer fires, so the function
            // reschedules itself every 10 ms until it is. It captures itself by reference, so
            // answer must stay in scope until the dialog has been closed.
            presentation::FontForm* form = w.controls->fontForm();
            if (!form || !form->isVisible()) {
                QTimer::singleShot(10, answer);
                return;
            }
            form->changeSize(0);
            form->pressOk();
        };
        // Must be started before MENUFONT is triggered, since trigger() doesn't return until the
        // modal dialog is closed.
        QTimer::singleShot(10, answer);
        QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
        // The dialog starts from the list's font, so one step down gives 9.75 - 0.75 = 9.0. The
        // setting stores this as "9", without the decimal that the dialog label shows.
        font.setPointSizeF(9.75);
        w.list->setGridFont(font);
        w.actions["MENUFONT"]->trigger();
        QCOMPARE(w.titles(), sorted);
        QCOMPARE(w.store.readText(keys::FontSize), QStringLiteral("9"));
        QCOMPARE(w.store.readText(keys::FontName), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(w.list->surface().font().pointSizeF(), 9.0);
    }

    void substitutedDesktopNamesAreOffered() {
        platform::installFontSubstitutions();
        const QStringList families = QFontDatabase::families();
        bool installed = false;
        // Looks only at the registered substitutes, ignoring case. If none of them is installed
        // the test is skipped, because the result would then depend on the machine and not on the
        // code.
        for (const QString& s : QFont::substitutes(QStringLiteral("ＭＳ Ｐゴシック")))
            installed = installed || families.contains(s, Qt::CaseInsensitive);
        if (!installed)
            QSKIP("no substitute font for the desktop names is installed here");
        QVERIFY(presentation::screenFontNames().contains(QStringLiteral("ＭＳ Ｐゴシック")));
    }
};

// Supplies main() with the application object that widgets need. The moc include must follow
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PresentationControlsTest)
#include "PresentationControlsTest.moc"
