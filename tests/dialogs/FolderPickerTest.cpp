/*
 * Exercises the folder picker against a small directory tree mapped to drive letters, both as a
 * form used directly and through the blocking PickFolder call. The tests keep two things apart:
 * the folder that is shown, which follows the highlight, and the current folder, which changes
 * when a folder is opened. The drive map and the tree are set up once and shared by the test
 * functions. Where PickFolder blocks, a timer queued beforehand finds the visible picker and
 * operates it from inside its loop.
 */
#include "dialogs/FolderForm.h"
#include "dialogs/PickFolder.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using dialogs::FolderForm;

namespace {

// Gives the names in list order. A null item gives an empty list, so a folder that was not found
// shows up as a failed comparison and not as a crash.
QStringList childNames(QTreeWidgetItem* item) {
    QStringList names;
    for (int i = 0; item && i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item, bool twice = false) {
    // The item must be in view first, since visualItemRect gives an empty rectangle for an item
    // that is not visible and the click would then miss it.
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    if (twice) {
        // The double click is delivered as such: QTest's own double click is paired with the
        // click before it by the window system's timing and then not seen as one.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &dbl);
        // Completes the press that the double click event stands for, so that the button does not
        // stay down for the view.
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
}

// PickFolder creates its form itself and returns just the path, so a test has to look for the form
// among the top level windows. The visibility check skips forms that exist but are closed. Null
// means that no picker is up.
FolderForm* shownPicker() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<FolderForm*>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

class FolderPickerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        // The tree gives D: two ordinary folders, one of them with a subfolder, and a hidden
        // folder that has a subfolder of its own.
        for (const char* sub : {"prog/drive_c/WINDOWS", "d/Alpha/beta", "d/cache", "d/.hidden/inner"})
            QVERIFY(root.mkpath(sub));
        // The map is reset before the drives are added, and the path cache is cleared last, so
        // that no path resolved under an earlier map is used.
        platform::resetDriveMap(m_dir.path() + "/prog");
        platform::mapDrive(u'D', m_dir.path() + "/d");
        platform::mapDrive(u'E', m_dir.path() + "/no-disk"); // a drive that cannot be used
        platform::clearPathCache();
        // Lets the text of a message box be read back with shownMessages, which the test of the
        // unusable drive relies on.
        platform::setMessageBoxTestMode(true);
    }

    void showsTenRowsAndWholePathsAndTakesATypedPath() {
        QDir root(m_dir.path());
        const QString deep = "long/a rather long folder name/another folder with a long name/and a third one";
        QVERIFY(root.mkpath(deep));
        // F: starts at "long", so that folder's name is not part of the drive path checked further
        // down.
        platform::mapDrive(u'F', m_dir.path() + "/long");
        platform::clearPathCache();
        FolderForm form;
        form.prepare(QStringLiteral("キャッシュ・フォルダーの選択"), QStringLiteral("D:\\Alpha"));
        form.show();
        QTreeWidget* tree = form.folderBox();
        QTreeWidgetItem* first = tree->topLevelItem(0);
        // The height is measured in rows of the actual font, so the check holds whatever the row
        // height is.
        QVERIFY(tree->viewport()->height() >= 10 * tree->visualItemRect(first).height());

        // A typed path opens with Enter, a host path as well as a drive path; one that does not
        // exist beeps and opens nothing.
        const struct {
            QString typed;
            QString opened;
            int beeps;
        } cases[] = {
            {QStringLiteral("d:\\cache"), QStringLiteral("D:\\cache"), 0},
            {m_dir.path() + "/d/Alpha/beta/", QStringLiteral("D:\\Alpha\\beta"), 0},
            {QStringLiteral("D:\\missing"), QStringLiteral("D:\\Alpha\\beta"), 1},
        };
        for (const auto& c : cases) {
            // The beep count keeps running over the cases, so the difference is compared and not
            // the total.
            const int beeps = platform::beepCount();
            form.folderDisplay()->setText(c.typed);
            QTest::keyClick(form.folderDisplay(), Qt::Key_Return);
            QCOMPARE(form.currentFolder(), c.opened);
            QCOMPARE(platform::beepCount() - beeps, c.beeps);
            QVERIFY(form.isVisible()); // Enter does not close the picker
        }

        // A long path shows whole: the picker widens for it.
        const QString deepFolder =
            QStringLiteral("F:\\a rather long folder name\\another folder with a long name\\and a third one");
        QVERIFY(form.openFolder(deepFolder));
        const QLineEdit* display = form.folderDisplay();
        QVERIFY(display->fontMetrics().horizontalAdvance(form.folderText()) < display->width());
        QVERIFY(form.rect().contains(display->geometry()));
        form.reject();
    }

    void startsAtTheStartFolderAndClickShowsWithoutOpening() {
        FolderForm form;
        // The start folder is given in another case than on disk. The picker must find it all the
        // same and report it with the spelling of the disk, D:\Alpha.
        form.prepare(QStringLiteral("保存先フォルダーの選択"), QStringLiteral("d:\\ALPHA"));
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("保存先フォルダーの選択"));
        QCOMPARE(form.driveBox()->currentData().toString(), QStringLiteral("D"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha"));
        QCOMPARE(form.folderText(), QStringLiteral("D:\\Alpha"));
        QTreeWidgetItem* root = form.folderBox()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("D:\\"));
        QCOMPARE(childNames(root), QStringList({"Alpha", "cache"})); // hidden folders are not listed
        QCOMPARE(childNames(form.itemForFolder("D:\\Alpha")), QStringList({"beta"}));

        clickItem(form.folderBox(), form.itemForFolder("D:\\cache"));
        QCOMPARE(form.folderText(), QStringLiteral("D:\\cache"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha")); // shown, not opened
        // The mark stays empty until OK is pressed. That is how a confirmed choice is told from a
        // cancelled one.
        QCOMPARE(form.resultMark(), QString());
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(form.resultMark(), QStringLiteral("OK"));
        QVERIFY(!form.isVisible());
        // The chosen folder must still be readable after the form has closed.
        QCOMPARE(form.folderText(), QStringLiteral("D:\\cache"));
    }

    void enterAndDoubleClickOpenFolders() {
        FolderForm form;
        form.prepare(QStringLiteral("c"), QStringLiteral("D:\\"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget* tree = form.folderBox();
        // The arrow key moves the highlight (and DIRDSP) from the root to the first folder.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(form.folderText(), QStringLiteral("D:\\Alpha"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\"));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha"));
        QVERIFY(form.isVisible()); // Enter opens, it does not close the picker
        clickItem(tree, form.itemForFolder("D:\\Alpha\\beta"), true);
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha\\beta"));
        QCOMPARE(form.folderText(), QStringLiteral("D:\\Alpha\\beta"));
        // A path through a hidden folder still opens.
        QVERIFY(form.openFolder("D:\\.hidden\\inner"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\.hidden\\inner"));
        // A missing folder opens its nearest existing ancestor.
        QVERIFY(form.openFolder("D:\\Alpha\\gone\\deeper"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha"));
    }

    void unusableDriveShowsErrorAndGoesBack() {
        FolderForm form;
        form.prepare(QStringLiteral("c"), QStringLiteral("D:\\Alpha\\beta"));
        form.show();
        // Reading the messages also empties the list, so this drops what earlier steps left and
        // the count of 1 below belongs to the drive change alone.
        platform::shownMessages();
        QComboBox* drives = form.driveBox();
        // The entries are found by their drive letter, which is kept as item data, so the test
        // does not depend on their order or visible text. The error is handled within this call,
        // as the message is read right after it.
        drives->setCurrentIndex(drives->findData(QStringLiteral("E")));
        const QStringList shown = platform::shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("デバイスの準備ができていません。")));
        // The list goes back to D as well. If it stayed on E, it would name a drive that the
        // folder tree does not show.
        QCOMPARE(drives->currentData().toString(), QStringLiteral("D"));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha\\beta"));

        // Each drive keeps its own current folder.
        drives->setCurrentIndex(drives->findData(QStringLiteral("C")));
        // C: has not been opened before in this form, so it starts at its root. D: then returns to
        // the folder it was left in.
        QCOMPARE(form.currentFolder(), QStringLiteral("C:\\"));
        drives->setCurrentIndex(drives->findData(QStringLiteral("D")));
        QCOMPARE(form.currentFolder(), QStringLiteral("D:\\Alpha\\beta"));
        QVERIFY(platform::shownMessages().isEmpty());
    }

    void keysOfTheDriveListAndEsc() {
        FolderForm form;
        form.prepare(QStringLiteral("c"), QStringLiteral("D:\\Alpha"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QComboBox* drives = form.driveBox();

        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(form.folderBox()->hasFocus());
        QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(drives->hasFocus());

        // The first arrow drops the list down and leaves the drive as it is.
        QTest::keyClick(drives, Qt::Key_Down);
        QTRY_VERIFY(drives->view()->isVisible());
        QCOMPARE(drives->currentData().toString(), QStringLiteral("D"));
        // Esc in a list dropped that way only closes it.
        QTest::keyClick(drives->view(), Qt::Key_Escape);
        QTRY_VERIFY(!drives->view()->isVisible());
        QVERIFY(form.isVisible());
        QVERIFY(drives->hasFocus());
        // The next Esc cancels the picker.
        QTest::keyClick(drives, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.resultMark(), QString());
    }

    void pickFolderReturnsTheShownFolderOnlyWithTheOkMark() {
        // Queued before the call, because PickFolder does not return until the picker closes. The
        // timer fires once the picker's event loop runs.
        QTimer::singleShot(0, this, [] {
            if (FolderForm* form = shownPicker()) {
                clickItem(form->folderBox(), form->itemForFolder("D:\\Alpha\\beta"));
                QTest::mouseClick(form->okButton(), Qt::LeftButton);
            }
        });
        QCOMPARE(dialogs::PickFolder(QStringLiteral("表示フォルダーの選択"), QStringLiteral("D:\\Alpha")),
                 QStringLiteral("D:\\Alpha\\beta"));

        QTimer::singleShot(0, this, [] {
            if (FolderForm* form = shownPicker()) {
                clickItem(form->folderBox(), form->itemForFolder("D:\\Alpha\\beta"));
                // The subfolder is already shown when the form closes, yet the answer must be
                // empty: a shown folder counts only with the OK mark.
                form->close(); // the close box
            }
        });
        QCOMPARE(dialogs::PickFolder(QStringLiteral("c"), QStringLiteral("D:\\Alpha")), QString());
        QVERIFY(!shownPicker());

        // Discards the requests recorded so far, so that exactly one is found after the next call.
        dialogs::pickFolderRequests();
        // With an answer queued, PickFolder returns it without waiting for a user, but still
        // records the caption and the start folder it was given.
        dialogs::setNextPickFolderAnswers({QStringLiteral("D:\\cache")});
        QCOMPARE(dialogs::PickFolder(QStringLiteral("cap"), QStringLiteral("D:\\")), QStringLiteral("D:\\cache"));
        const auto requests = dialogs::pickFolderRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].caption, QStringLiteral("cap"));
        QCOMPARE(requests[0].startFolder, QStringLiteral("D:\\"));
    }
};

QTEST_MAIN(FolderPickerTest)
#include "FolderPickerTest.moc"
