#pragma once

// The questions about images that only the user can answer by looking at them, put to the image
// confirmation dialog (ImageQuestionView):
//
//  - the doubtful-image question (askDoubtfulImage), asked by the scans when an image was found
//    by its name alone: one candidate is confirmed with Yes, No or All, several candidates are
//    shown side by side and the user clicks the right one. Single-candidate answers are
//    remembered for the batch; an All answer holds until the next tag kind, page or question.
//  - Copy one image (copyOneImage): copies one image file into a folder and, when a different
//    file of that name is already there, asks whether to overwrite it, add the image under a
//    numbered name or cancel.

#include "pageops/DoubtfulImageAsker.h"

#include <QHash>
#include <QString>

namespace pageops {

class ImageQuestionView;
class ImageResolver;
class PageOpsUi;
class SaveUi;

class ImageQuestions : public DoubtfulImageAsker {
public:
    // The resolver gives the candidates (and must outlive this object); `viewFolder` is read at
    // every question, so it may change between batches.
    ImageQuestions(const ImageResolver& resolver, const QString& viewFolder, ImageQuestionView& view);

    QString askDoubtfulImage(const QString& imageName, const QString& fullAddress, bool deleteListing) override;
    void clearAllAnswer() override { m_all = false; }

    // Starts a batch: the remembered answers are forgotten.
    void resetMemory() { m_memory.clear(); }

    // Copies `source` to `target` (full paths), reporting in the console of `ui`. Returns true
    // when the image was copied (under `target` or its numbered name).
    bool copyOneImage(const QString& source, const QString& target, SaveUi& ui);

private:
    const ImageResolver& m_resolver;
    const QString& m_viewFolder;
    ImageQuestionView& m_view;
    bool m_all = false;
    // candidate C8 full address -> the remembered answer (the candidate, or empty for No).
    QHash<QString, QString> m_memory;
};

} // namespace pageops
