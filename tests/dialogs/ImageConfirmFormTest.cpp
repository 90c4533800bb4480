/*
 * Checks the picture question dialog: how a picture is fitted into its box, which answers the
 * buttons and pictures give, and how the form is laid out and destroyed. Test pictures are written
 * to a temporary directory and passed on as Windows paths. An answer comes either from a queue
 * filled before ask is called, or from a zero timer started before it, whose click arrives once
 * ask is running its event loop. The tests share one main window that is also the dialog owner, so
 * a test that changes the owner has to put it back.
 */
#include "dialogs/ImageConfirmForm.h"
#include "dialogs/TextFit.h"
#include "dialogs/DialogOwner.h"
#include "pageops/ImageQuestionView.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using dialogs::ImageConfirmForm;
namespace answer = pageops::answer;

class ImageConfirmFormTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Created in initTestCase and deleted in cleanupTestCase. The forms that tests build on the
    // stack are its children, so they are gone before it is.
    QWidget* m_main = nullptr;

    // A picture file of the given size; returns its Windows path.
    QString picture(const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before it is saved.
        image.fill(Qt::red);
        const QString host = m_dir.path() + u'/' + name;
        image.save(host, "PNG");
        // The cache is cleared after the file is written, so that path lookups do not rest on
        // entries from before it existed.
        platform::clearPathCache();
        return platform::windowsPath(host);
    }
    // Builds a question with one picture and the three captions set. The word コピー gives コピーする
    // (&Y), コピーしない (&N) and 総てコピー (&A).
    pageops::ImageQuestion single(const QString& word) {
        pageops::ImageQuestion q;
        q.fileName = QStringLiteral("a.png");
        q.text = QStringLiteral("question");
        q.pictures = {picture(QStringLiteral("a.png"), 40, 30)};
        q.yesCaption = word + QStringLiteral("する (&Y)");
        q.noCaption = word + QStringLiteral("しない (&N)");
        q.allCaption = QStringLiteral("総て") + word + QStringLiteral(" (&A)");
        return q;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_main = new QWidget;
        m_main->show();
        dialogs::setDialogOwner(m_main);
    }
    void cleanupTestCase() { delete m_main; }

    void fitsPicturesWithoutEnlarging_data() {
        QTest::addColumn<QSize>("natural"); // pixels
        QTest::addColumn<QRect>("box");     // twips
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("natural_size");
        QTest::newRow("small stays centred") << QSize(10, 10) << QRect(0, 1650, 7000, 1935) << 1.0 << true;
        // 4000 x 100 pixels in a box 3000 twips wide: the width becomes 3000 and the height 3000 /
        // 40 = 75, so the ratio stays 40.
        QTest::newRow("wide is shrunk to the width") << QSize(4000, 100) << QRect(0, 1650, 3000, 1935) << 40.0 << false;
        QTest::newRow("tall is shrunk to the height")
            << QSize(100, 4000) << QRect(3000, 1650, 3000, 1935) << 0.025 << false;
    }
    void fitsPicturesWithoutEnlarging() {
        QFETCH(QSize, natural);
        QFETCH(QRect, box);
        QFETCH(double, ratio);
        QFETCH(bool, natural_size);
        const QRect r = ImageConfirmForm::fitRect(natural, box.left(), box.top(), box.width(), box.height());
        QVERIFY(r.width() <= box.width() && r.height() <= box.height());
        QVERIFY(box.contains(r));
        // Half of the space left over goes before the picture. The integer division puts an odd
        // twip after it.
        QCOMPARE(r.left() - box.left(), (box.width() - r.width()) / 2);
        QCOMPARE(r.top() - box.top(), (box.height() - r.height()) / 2);
        // Whole twips cannot keep the ratio exactly, hence the 5 percent margin. The tall picture
        // is 1935 high and about 48 wide, which is 0.0248 against 0.025.
        QVERIFY(qAbs(double(r.width()) / r.height() - ratio) / ratio < 0.05);
        // A picture that fits keeps its pixel size converted to twips; one that had to shrink must
        // touch the box in at least one direction.
        if (natural_size)
            QCOMPARE(r.size(), QSize(natural.width() * platform::twipsPerPixelX(),
                                     natural.height() * platform::twipsPerPixelY()));
        else
            QVERIFY(r.width() == box.width() || r.height() == box.height());
    }

    void yesKeepsTheDialogUpForOneSecond() {
        ImageConfirmForm form(m_main);
        // The queue is used up in order: the first ask below takes Yes, the second takes No.
        ImageConfirmForm::setNextAnswers({answer::Yes, answer::No});
        QCOMPARE(form.ask(single(QStringLiteral("コピー"))), answer::Yes);
        QVERIFY(form.isVisible());
        // Between two questions the form stays visible but disabled, while the main window is
        // usable again. The running RATTIM is what marks this waiting time.
        QVERIFY(!form.isEnabled());
        QVERIFY(form.RATTIM->isActive());
        QVERIFY(m_main->isEnabled());
        // A second question within the second reuses the visible dialog.
        QCOMPARE(form.ask(single(QStringLiteral("コピー"))), answer::No);
        QVERIFY(form.isVisible());
        // The wait needs a running event loop for the timer to fire, which QTRY supplies. Three
        // seconds leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 3000);
        QVERIFY(!form.RATTIM->isActive());
    }

    void deleteWordingPutsTheFocusOnNo() {
        ImageConfirmForm form(m_main);
        // ShowDialog is called directly and not through ask, so the test sets the caption and
        // shows the buttons itself.
        form.YESBTN->setText(QStringLiteral("削除する (&Y)"));
        form.YESBTN->show();
        form.NOBTN->show();
        form.ShowDialog();
        // With 削除 in the Yes caption, a stray Enter must not delete anything, so No has the focus.
        // focusWidget names the form's focus child even when the window is not active.
        QCOMPARE(form.focusWidget(), form.NOBTN);
        form.YESBTN->setText(QStringLiteral("コピーする (&Y)"));
        form.ShowDialog();
        QCOMPARE(form.focusWidget(), form.YESBTN);
        form.HideDialog();
    }

    void buttonsAndPicturesAnswerWhileWaiting() {
        ImageConfirmForm form(m_main);
        // Several candidates: the main window is disabled while waiting; a click on the second
        // picture answers 1 and hides the dialog.
        pageops::ImageQuestion q;
        q.text = QStringLiteral("several");
        q.pictures = {picture(QStringLiteral("p0.png"), 20, 20), picture(QStringLiteral("p1.png"), 30, 20),
                      picture(QStringLiteral("p2.png"), 40, 20)};
        q.noCaption = QStringLiteral("コピーしない (&N)");
        bool mainDisabled = false;
        QString sizeShown;
        // Queued before ask, the lambda runs inside its loop. What it sees is kept in locals,
        // because the dialog is hidden again when ask returns.
        QTimer::singleShot(0, this, [&] {
            mainDisabled = !m_main->isEnabled();
            // The question sets no yesCaption, and the form hides Yes for it.
            QVERIFY(form.YESBTN->isHidden());
            QCOMPARE(int(form.QRYVIW.size()), 3);
            sizeShown = form.SIZDSP[1]->text();
            QTest::mouseClick(form.QRYVIW[1], Qt::LeftButton);
        });
        QCOMPARE(form.ask(q), 1);
        QVERIFY(mainDisabled);
        QCOMPARE(sizeShown, QStringLiteral("30×20"));
        QVERIFY(!form.isVisible());
        QVERIFY(m_main->isEnabled());
        QVERIFY(form.QRYVIW[1]->isHidden());

        // No while Yes is hidden answers 999; with Yes shown, No answers 7 and All 100.
        QTimer::singleShot(0, this, [&] { QTest::mouseClick(form.NOBTN, Qt::LeftButton); });
        QCOMPARE(form.ask(q), answer::NoAlone);
        QTimer::singleShot(0, this, [&] { QTest::mouseClick(form.NOBTN, Qt::LeftButton); });
        QCOMPARE(form.ask(single(QStringLiteral("コピー"))), answer::No);
        QTimer::singleShot(0, this, [&] { QTest::mouseClick(form.ALLBTN, Qt::LeftButton); });
        QCOMPARE(form.ask(single(QStringLiteral("コピー"))), answer::All);
        QVERIFY(!form.isVisible());
    }

    void theFormGoesWithItsMainWindow() {
        auto* first = new QWidget;
        dialogs::setDialogOwner(first);
        // The QPointer turns null when the form is destroyed, which shows that deleting the owner
        // deletes the form as its child.
        QPointer<ImageConfirmForm> form = &ImageConfirmForm::instance();
        QCOMPARE(form->parentWidget(), first);
        QCOMPARE(&ImageConfirmForm::instance(), form.data());
        delete first;
        QVERIFY(form.isNull());
        QWidget second;
        dialogs::setDialogOwner(&second);
        QCOMPARE(ImageConfirmForm::instance().parentWidget(), &second);
        // The owner is put back while second still exists. The instance created under second is
        // destroyed with it at the end of the block.
        dialogs::setDialogOwner(m_main);
    }

    void overwriteQuestionIsShownWhole() {
        // The question of a copy onto an existing file of another size: five lines, one with a
        // full path, above the two pictures and the three buttons.
        const QString target = QStringLiteral("Z:\\home\\user\\saved pages\\a long destination folder\\images");
        const QString question =
            QStringLiteral("同名のファイルが、保存先に存在します（右側の画像）。　上書き保存していいですか？\r"
                           "　※ 画像サイズが異なります\r［上書き］を押すと、左側の画像を同じ名前で上書き保存します\r"
                           "［追加」　を押すと、「") +
            target + QStringLiteral("\\picture～01.gif」という名前で保存します\r［ｷｬﾝｾﾙ］ を押すと、中止します");
        ImageConfirmForm form(m_main);
        pageops::ImageQuestion q = single(QStringLiteral("コピー"));
        q.text = question;
        q.pictures = {picture(QStringLiteral("left.png"), 40, 30), picture(QStringLiteral("right.png"), 50, 30)};
        q.yesCaption = QStringLiteral("上書き (&S)");
        q.noCaption = QStringLiteral("ｷｬﾝｾﾙ (&N)");
        q.allCaption = QStringLiteral("追加 (&A)");
        QRect pictureBox;
        QTimer::singleShot(0, this, [&] {
            pictureBox = form.QRYVIW[1]->geometry();
            form.NOBTN->click();
        });
        QCOMPARE(form.ask(q), answer::No);
        const QRect label = form.QRYDSP->geometry();
        const QFontMetrics metrics(form.QRYDSP->font());
        QString shown = question;
        // The question separates its lines with carriage returns; the metrics need line feeds to
        // break at the same places.
        shown.replace(u'\r', u'\n');
        // Wrapped where the screen is too narrow for the path's line, but never cut off.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label.width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, shown);
        // Word wrap cannot split a run without a break point, so the measured width can exceed the
        // label. This check finds text cut at the side, the next one text cut at the bottom.
        QVERIFY2(needed.width() <= label.width(), qPrintable(QString::number(needed.width())));
        QVERIFY2(needed.height() <= label.height(), qPrintable(QString::number(needed.height())));
        QVERIFY(form.frameGeometry().width() <= dialogs::availableScreen(&form).width());
        QVERIFY(pictureBox.top() > label.bottom());
        for (const QPushButton* b : {form.YESBTN, form.NOBTN, form.ALLBTN}) {
            QVERIFY(b->geometry().top() > label.bottom());
            QVERIFY(form.rect().contains(b->geometry()));
        }
    }

    void sizeTextOfPicturesAndOfOtherFiles() {
        ImageConfirmForm form(m_main);
        QCOMPARE(form.sizeText(picture(QStringLiteral("s.png"), 120, 60)), QStringLiteral("120×60"));
        QFile broken(m_dir.path() + QStringLiteral("/broken.gif"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        platform::clearPathCache();
        // A file that does not decode as a picture gives an empty size text. The comparison treats
        // a null and an empty string as equal.
        QCOMPARE(form.sizeText(platform::windowsPath(broken.fileName())), QString());
        // A picture that cannot be shown still gets its question answered.
        pageops::ImageQuestion q = single(QStringLiteral("コピー"));
        q.pictures = {platform::windowsPath(broken.fileName())};
        ImageConfirmForm::setNextAnswers({answer::All});
        QCOMPARE(form.ask(q), answer::All);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(ImageConfirmFormTest)
#include "ImageConfirmFormTest.moc"
