/*
 * Checks how a doubtful image is settled by asking the user and how one image is copied to another
 * folder, with a scripted view in place of the dialog. A test queues its replies in view.answers,
 * calls askDoubtfulImage or copyOneImage, and then looks at the result, the files and the
 * questions recorded in view.asked. The size of view.asked shows whether a dialog came up at all.
 * The calls of one test build on each other, because remembered answers last from call to call
 * until they are cleared.
 */
#include "SaveFixture.h"

using namespace pageops;
using namespace pageops::test;

namespace {

class ImageQuestionsTest : public SaveFixture {};

TEST_F(ImageQuestionsTest, SingleCandidateAnswersAreRememberedAndAllHoldsUntilCleared) {
    addImage(QStringLiteral("a.gif"));
    addImage(QStringLiteral("b.gif"));
    addImage(QStringLiteral("c.gif"));

    view.answers = {answer::Yes};
    // The name comes without its extension and is completed to a.gif. The repeated call further
    // down passes a.gif, so the memory has to go by the completed name and not by the name as
    // given.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("a"), QStringLiteral("host/a.gif"), false),
              QStringLiteral("a.gif"));
    ASSERT_EQ(view.asked.size(), 1);
    // Refers into the list of questions, which grows with the next question, so q is read before
    // anything more is asked.
    const ImageQuestion& q = view.asked.first();
    EXPECT_EQ(q.fileName, QStringLiteral("a.gif"));
    EXPECT_EQ(q.yesCaption, QStringLiteral("コピーする (&Y)"));
    EXPECT_EQ(q.noCaption, QStringLiteral("コピーしない (&N)"));
    EXPECT_EQ(q.allCaption, QStringLiteral("総てコピー (&A)"));
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("この画像は、アドレス情報がないため")));
    // The same image at the same address again: the remembered answer, no dialog.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("a.gif"), QStringLiteral("host/a.gif"), false),
              QStringLiteral("a.gif"));
    EXPECT_EQ(view.asked.size(), 1);

    // All: later single-candidate questions are answered without the dialog until cleared.
    view.answers = {answer::All, answer::No};
    // This call takes All from the queue. The next one is answered without the view, so No is
    // still waiting for the question after clearAllAnswer.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("b.gif"), QString(), false), QStringLiteral("b.gif"));
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("c.gif"), QString(), false), QStringLiteral("c.gif"));
    EXPECT_EQ(view.asked.size(), 2);
    questions().clearAllAnswer();
    // The address differs from the earlier call for c.gif, so a remembered answer cannot stand in
    // for the question. No gives an empty name.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("c.gif"), QStringLiteral("other/c.gif"), false), QString());
    EXPECT_EQ(view.asked.size(), 3);

    // A delete listing words the buttons for deleting; a new batch forgets the answers.
    questions().resetMemory();
    view.answers = {answer::No};
    // Same image and address as the very first question, which was answered Yes; without
    // resetMemory a.gif would come back unasked.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("a.gif"), QStringLiteral("host/a.gif"), true), QString());
    EXPECT_EQ(view.asked.last().yesCaption, QStringLiteral("削除する (&Y)"));
}

TEST_F(ImageQuestionsTest, SeveralCandidatesAreShownSideBySide) {
    addImage(QStringLiteral("logo.gif"));
    addImage(QStringLiteral("logo(2).gif"));

    // The 1 is the place of the clicked picture, counted from 0: logo.gif is 0, logo(2).gif is 1.
    view.answers = {1, answer::NoAlone};
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("logo.gif"), QString(), false),
              QStringLiteral("logo(2).gif"));
    const ImageQuestion& q = view.asked.first();
    EXPECT_EQ(q.pictures.size(), 2);
    EXPECT_EQ(q.fileName, QStringLiteral("logo(2).gif"));
    // With several pictures the click is the answer, so the Yes and All buttons have no caption.
    EXPECT_TRUE(q.yesCaption.isEmpty());
    EXPECT_TRUE(q.allCaption.isEmpty());
    EXPECT_TRUE(q.text.endsWith(QStringLiteral("このホームページのものと思われる画像をクリックして下さい。")));
    // Nothing is remembered: the second question is asked again, and No gives nothing.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("logo.gif"), QString(), false), QString());
    EXPECT_EQ(view.asked.size(), 2);
    // No candidate at all: the image name itself, no question.
    EXPECT_EQ(questions().askDoubtfulImage(QStringLiteral("none"), QString(), false), QStringLiteral("none.gif"));
    EXPECT_EQ(view.asked.size(), 2);
}

TEST_F(ImageQuestionsTest, CopyOneImageIdenticalSameFolderAndClash) {
    const QString source = writeFile(QStringLiteral("view/pic.gif"), "GIF89a-new");
    const QString target = dest(QStringLiteral("pic.gif"));

    // Into the folder it comes from.
    EXPECT_FALSE(questions().copyOneImage(source, util::JoinPath(folders.viewFolder, QStringLiteral("x.gif")), ui));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("転送元と転送先が同じフォルダーです")});

    // Nothing there yet: copied.
    EXPECT_TRUE(questions().copyOneImage(source, target, ui));
    EXPECT_EQ(ui.texts().mid(0, 2),
              (QStringList{QStringLiteral("● 画像ファイルのコピー"), QStringLiteral(" ・画像: ") + target}));
    // Identical copy there: only the line is marked.
    ui.lines.clear();
    // False means that nothing was copied; it is the result for an identical file as well as for a
    // refusal or a cancel.
    EXPECT_FALSE(questions().copyOneImage(source, target, ui));
    EXPECT_EQ(ui.texts().value(1), QStringLiteral(" ・画像: ") + target + QStringLiteral("（同一内容が既に存在）"));
    EXPECT_TRUE(view.asked.isEmpty());

    // A different picture of the same size: no size note; "追加" stores it under the next free
    // numbered name.
    writeFile(QStringLiteral("dest/pic.gif"), "GIF89a-old");
    // Takes the first numbered name, which makes pic～02.gif the next free one.
    writeFile(QStringLiteral("dest/pic～01.gif"), "GIF89a-older");
    // The sizes go by file name, and source and target are both pic.gif, so both count as 10×10.
    view.sizes = {{QStringLiteral("pic.gif"), QStringLiteral("10×10")}};
    // In this question All is the button that stores the picture under a new name, not a reply for
    // later images.
    view.answers = {answer::All};
    EXPECT_TRUE(questions().copyOneImage(source, target, ui));
    ASSERT_EQ(view.asked.size(), 1);
    EXPECT_FALSE(view.asked.first().text.contains(QStringLiteral("画像サイズが異なります")));
    EXPECT_TRUE(view.asked.first().text.contains(QStringLiteral("「") + dest(QStringLiteral("pic～02.gif")) +
                                                 QStringLiteral("」という名前で保存します")));
    EXPECT_EQ(view.asked.first().yesCaption, QStringLiteral("上書き (&S)"));
    EXPECT_EQ(readBack(dest(QStringLiteral("pic～02.gif"))), QByteArray("GIF89a-new"));
    EXPECT_EQ(readBack(target), QByteArray("GIF89a-old"));

    // Cancel copies nothing; overwrite replaces the file.
    writeFile(QStringLiteral("view/pic.gif"), "GIF89a-newer");
    view.sizes.clear();
    // One reply for each of the two calls below: the first is cancelled, the second overwrites.
    view.answers = {answer::No, answer::Yes};
    EXPECT_FALSE(questions().copyOneImage(source, target, ui));
    EXPECT_EQ(readBack(target), QByteArray("GIF89a-old"));
    EXPECT_TRUE(questions().copyOneImage(source, target, ui));
    EXPECT_EQ(readBack(target), QByteArray("GIF89a-newer"));
}

TEST_F(ImageQuestionsTest, SizeNoteOnlyWhenSizesDiffer) {
    // The two files differ in content, or the copy would end as identical before any question was
    // asked.
    const QString source = writeFile(QStringLiteral("view/a.gif"), "GIF89a-1");
    writeFile(QStringLiteral("dest/b.gif"), "GIF89a-2");
    view.sizes = {{QStringLiteral("a.gif"), QStringLiteral("10×10")},
                  {QStringLiteral("b.gif"), QStringLiteral("20×10")}};
    view.answers = {answer::No};
    questions().copyOneImage(source, dest(QStringLiteral("b.gif")), ui);
    ASSERT_EQ(view.asked.size(), 1);
    EXPECT_TRUE(view.asked.first().text.contains(QStringLiteral("　※ 画像サイズが異なります")));
    EXPECT_EQ(view.asked.first().pictures, (QStringList{source, dest(QStringLiteral("b.gif"))}));
}

} // namespace
