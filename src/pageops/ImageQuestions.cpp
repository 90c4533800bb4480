/*
 * Puts image decisions to the user through the question view and acts on the reply.
 * askDoubtfulImage takes its candidates from the resolver and turns the reply into a file name;
 * copyOneImage copies one file and asks first when a different file already has the target name.
 * The two share the view but not the answers: the remembered replies and the standing All answer
 * belong to askDoubtfulImage. A caller clears both between batches, since they outlive a single
 * question.
 */
#include "pageops/ImageQuestions.h"

#include "pageops/FileTests.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageResolver.h"
#include "pageops/SaveUi.h"
#include "platform/FileSystem.h"
#include "util/FreeName.h"
#include "util/Paths.h"

namespace pageops {

namespace {

const QChar CR(13);

// A folder of that name does not count as a file.
bool fileExists(const QString& path) {
    const auto entry = platform::findEntry(path);
    return entry && !entry->isFolder();
}

} // namespace

ImageQuestions::ImageQuestions(const ImageResolver& resolver, const QString& viewFolder, ImageQuestionView& view)
    : m_resolver(resolver), m_viewFolder(viewFolder), m_view(view) {}

// Returns the accepted candidate, an empty string when the user refuses, or the name itself when
// there is no candidate to ask about. The number of candidates picks the question: one gives Yes,
// No and All, several give a row of pictures to click.
QString ImageQuestions::askDoubtfulImage(const QString& imageName, const QString& fullAddress, bool deleteListing) {
    QString name = imageName;
    if (!name.contains(u'.'))
        name += QLatin1String(".gif");
    const QStringList candidates = m_resolver.doubtfulCandidates(name, fullAddress);
    const QString word = deleteListing ? QStringLiteral("削除") : QStringLiteral("コピー");
    if (candidates.isEmpty())
        return name;

    if (candidates.size() == 1) {
        const QString& candidate = candidates.first();
        // The address is part of the key, so the same file wanted for another address is asked
        // about again. The copy or delete mode is not part of it, so an answer holds for both
        // until resetMemory.
        const QString key = candidate + QChar(8) + fullAddress;
        const auto remembered = m_memory.constFind(key);
        // Memory is looked at before the All answer: an image refused earlier in the batch stays
        // refused after the user presses All for another one.
        if (remembered != m_memory.constEnd())
            return remembered.value();
        // Nothing is stored here, so once clearAllAnswer has run this candidate is asked about
        // again.
        if (m_all)
            return candidate;
        ImageQuestion q;
        q.text = QStringLiteral("この画像は、アドレス情報がないため、正しい画像かどうかが判断できません。") + CR +
                 QStringLiteral("　（他のホームページで表示される画像の可能性もあります）") + CR +
                 QStringLiteral("実際の画像を見て、下のボタンを押して下さい。");
        q.fileName = candidate;
        q.pictures = {util::JoinPath(m_viewFolder, candidate)};
        q.yesCaption = word + QStringLiteral("する (&Y)");
        q.noCaption = word + QStringLiteral("しない (&N)");
        q.allCaption = QStringLiteral("総て") + word + QStringLiteral(" (&A)");
        m_all = false;
        const int reply = m_view.ask(q);
        if (reply == answer::All)
            m_all = true;
        const QString result = (reply == answer::Yes || reply == answer::All) ? candidate : QString();
        // A refusal is stored as an empty string, which is why the lookup above tests for the key
        // and not for an empty value.
        m_memory.insert(key, result);
        return result;
    }

    ImageQuestion q;
    q.text = QStringLiteral("この画像ファイルは、同名のファイルがいくつかあります。") + CR +
             QStringLiteral("実際の画像を見て、") +
             (deleteListing ? QStringLiteral("削除してもよい画像をクリックして下さい。")
                            : QStringLiteral("このホームページのものと思われる画像をクリックして下さい。"));
    q.fileName = candidates.last();
    for (const QString& c : candidates)
        q.pictures.append(util::JoinPath(m_viewFolder, c));
    q.noCaption = word + QStringLiteral("しない (&N)");
    // A question with several pictures ends a standing All, so the next single candidate is asked
    // about again.
    m_all = false;
    const int reply = m_view.ask(q);
    // A picture's index is the reply. With no Yes caption the No button answers 999 instead of 7,
    // so with eight pictures a reply of 7 is the last one and not a refusal.
    if (reply >= 0 && reply < candidates.size())
        return candidates.at(reply);
    return QString();
}

// Returns true only when a file was written; false also covers an identical file already in place
// and a cancelled question.
bool ImageQuestions::copyOneImage(const QString& source, const QString& target, SaveUi& ui) {
    // Folders are compared without regard to case, and the file names play no part: a copy under
    // another name in the same folder is refused too.
    if (util::ParentFolder(target).toLower() == util::ParentFolder(source).toLower()) {
        ui.message(QStringLiteral("転送元と転送先が同じフォルダーです"));
        return false;
    }
    const QString prefix = QStringLiteral(" ・画像: ");
    ui.addConsoleLine(QStringLiteral("● 画像ファイルのコピー"), 2);
    // The line's index is kept so that the outcome can replace this text later.
    const int line = ui.addConsoleLine(prefix + target, 1);
    QString to = target;
    bool copied = false;
    if (fileExists(target)) {
        if (filesIdentical(source, target)) {
            ui.setConsoleLine(line, prefix + target + QStringLiteral("（同一内容が既に存在）"));
            ui.redrawConsole();
            return false;
        }
        // The additional name is the first numbered name without a file. Past 99 the numbers
        // grow a digit, so "追加" never writes over an existing file.
        const QString additional = util::firstFreeName(target, QStringLiteral("～"), fileExists).value_or(QString());
        // The sizes serve only the hint in the question. Two pictures that cannot be read both
        // give an empty text, compare equal and bring no hint.
        const QString sourceSize = m_view.sizeText(source);
        const QString targetSize = m_view.sizeText(target);
        ImageQuestion q;
        q.text = QStringLiteral("同名のファイルが、保存先に存在します（右側の画像）。　上書き保存していいですか？") +
                 CR + (sourceSize != targetSize ? QStringLiteral("　※ 画像サイズが異なります") : QString()) + CR +
                 QStringLiteral("［上書き］を押すと、左側の画像を同じ名前で上書き保存します") + CR +
                 QStringLiteral("［追加」　を押すと、「") + additional + QStringLiteral("」という名前で保存します") +
                 CR + QStringLiteral("［ｷｬﾝｾﾙ］ を押すと、中止します");
        q.fileName = target;
        // The order matters: the question text calls the left picture the new one and the right
        // picture the existing one.
        q.pictures = {source, target};
        q.yesCaption = QStringLiteral("上書き (&S)");
        q.noCaption = QStringLiteral("ｷｬﾝｾﾙ (&N)");
        q.allCaption = QStringLiteral("追加 (&A)");
        const int reply = m_view.ask(q);
        if (reply == answer::All && additional.isEmpty()) {
            // Every numbered name is another file's: nothing is written.
            ui.setConsoleLine(line, prefix + target +
                                        QStringLiteral("（番号を付けた名前がすべて使われているため、保存しません）"));
            ui.redrawConsole();
            ui.setBusyPointer(false);
            return false;
        }
        if (reply == answer::All) {
            to = additional;
            ui.setConsoleLine(line, prefix + to);
        } else if (reply != answer::Yes) {
            // Any reply but Yes and All cancels, a click on one of the two pictures (0 or 1)
            // included.
            ui.redrawConsole();
            ui.setBusyPointer(false);
            return false;
        }
    }
    copied = platform::copyFile(source, to);
    if (copied) {
        // A copy that ends up read-only has its attributes cleared; the result of that does not
        // change the return value.
        const auto attributes = platform::fileAttributes(to);
        if (attributes && (*attributes & platform::AttrReadOnly))
            platform::clearAttributes(to);
    } else {
        // The old file, if any, is still there: the copy is written beside it and renamed.
        ui.addConsoleLine(QStringLiteral("　　… コピーできませんでした（保存先に書き込めません）"), 5);
    }
    ui.redrawConsole();
    ui.setBusyPointer(false);
    return copied;
}

} // namespace pageops
