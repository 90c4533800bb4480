/*
 * Checks a folder combo box in its two roles: as a sorted list of entries with numbers, and as a
 * control whose loading is held back while a key is down. Key presses and releases are sent
 * separately, so that the state between them can be examined. Signals are counted with spies, and
 * the suppression flag is read both inside the signal and after it.
 */
#include "dialogs/FolderComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using dialogs::FolderComboBox;

class FolderComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Entries sort without regard to case, so "d:\a" goes before "D:\b" and addEntry returns its
    // row, 0. Numbers move with their entries: 5 is found at row 1 after the insertion.
    void keepsListBoxOrderWithNumbers() {
        FolderComboBox box(FolderComboBox::Role::Destinations);
        box.addEntry("D:\\b", 5);
        box.selectEntry(0);
        box.addEntry("D:\\C");
        QCOMPARE(box.addEntry("d:\\a", 2), 0);
        QCOMPARE(box.entryText(0), QStringLiteral("d:\\a"));
        QCOMPARE(box.entryText(1), QStringLiteral("D:\\b"));
        QCOMPARE(box.entryText(2), QStringLiteral("D:\\C"));
        QCOMPARE(box.entryNumber(1), 5);
        QCOMPARE(box.entryNumber(0), 2);
        QCOMPARE(box.selectedText(), QStringLiteral("D:\\b")); // the selection follows its entry
        QCOMPARE(box.findEntry("D:\\A"), 0);
        QCOMPARE(box.findEntry("D:\\x"), -1);
        box.setEntryNumber(2, 7);
        QCOMPARE(box.entryNumber(2), 7);

        box.removeEntry(1);
        QCOMPARE(box.selectedIndex(), -1); // removing the selected entry leaves none selected
        QCOMPARE(box.entryCount(), 2);
    }

    void viewListSuppressesLoadingWhileAKeyIsDown() {
        QWidget window;
        auto* box = new FolderComboBox(FolderComboBox::Role::ViewFolders, &window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        for (const char* folder : {"D:\\a", "D:\\b", "D:\\c"})
            box->addEntry(folder);
        QSignalSpy chosenSpy(box, &FolderComboBox::chosen);
        box->selectEntry(0);
        QCOMPARE(chosenSpy.count(), 0); // the program's own selection is no choice of the user
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();

        // The flag is recorded while the signal is being delivered, because a listener decides at
        // that moment whether to load. Reading it afterwards would not show that it was set in
        // time.
        QList<bool> suppressedAtChoice;
        connect(box, &FolderComboBox::chosen, this, [&] { suppressedAtChoice << box->isLoadSuppressed(); });
        QTest::keyPress(box, Qt::Key_Down);
        QCOMPARE(box->selectedIndex(), 1);
        QCOMPARE(suppressedAtChoice, QList<bool>({true}));
        QVERIFY(box->isLoadSuppressed());
        QTest::keyRelease(box, Qt::Key_Down);
        QVERIFY(!box->isLoadSuppressed());

        QSignalSpy leaveSpy(box, &FolderComboBox::leaveRequested);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(leaveSpy.count(), 2);

        // Focus leaving while a key is down ends the suppression and is reported.
        QSignalSpy lostSpy(box, &FolderComboBox::focusLost);
        // The key is left pressed on purpose, so the loss of focus is what has to end the
        // suppression.
        QTest::keyPress(box, Qt::Key_Up);
        other->setFocus();
        QTRY_COMPARE(lostSpy.count(), 1);
        QVERIFY(!box->isLoadSuppressed());
    }

    // In this role a held arrow key suppresses nothing, and Enter from the keypad asks to leave as
    // well.
    void destinationListLeavesOnEnterWithoutSuppressing() {
        FolderComboBox box(FolderComboBox::Role::Destinations);
        box.addEntry("D:\\a");
        box.addEntry("D:\\b");
        box.selectEntry(0);
        QSignalSpy leaveSpy(&box, &FolderComboBox::leaveRequested);
        QTest::keyPress(&box, Qt::Key_Down);
        QVERIFY(!box.isLoadSuppressed());
        QTest::keyRelease(&box, Qt::Key_Down);
        QTest::keyClick(&box, Qt::Key_Enter);
        QCOMPARE(leaveSpy.count(), 1);
    }

    void openListDropsDownAndAChoiceThereLoads() {
        QWidget window;
        auto* box = new FolderComboBox(FolderComboBox::Role::ViewFolders, &window);
        box->addEntry("D:\\a");
        box->addEntry("D:\\b");
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Only the press is sent. Without a release, openList itself has to leave the suppression
        // off, or a choice made in the open list would not load.
        QTest::keyPress(box, Qt::Key_F4); // the key that opens the list never comes back released
        box->openList();
        QTRY_VERIFY(box->view()->isVisible());
        QVERIFY(!box->isLoadSuppressed());
        box->hidePopup();
    }
};

QTEST_MAIN(FolderComboBoxTest)
#include "FolderComboBoxTest.moc"
