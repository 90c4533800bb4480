/*
 * Gives the save tests a PageSaver wired to recorders in place of a window and a dialog. A test
 * fills the inherited folders and lists, then calls scanner(), questions() or saver(); the first
 * of these calls builds the three objects together and later calls return the same ones. What the
 * save reports lands in ui. What it asks lands in view, which answers from a list the test fills
 * beforehand.
 */
#pragma once

// A save set up on the small folders of PageOpsFixture: the scanner, the image questions with a
// dialog that answers from a queue, and a user interface that records what it was asked to show.

#include "PageOpsFixture.h"

#include "catalogue/CatalogueTexts.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"
#include "StopAfter.h"

#include <memory>

namespace pageops::test {

class RecordingSaveUi : public SaveUi {
public:
    util::LongWork* longWork() override { return work; }
    util::LongWork* work = nullptr;

    // The returned index is the line's place in lines, 0 for the first, and is what setConsoleLine
    // takes to overwrite that line.
    int addConsoleLine(const QString& text, int colour, bool) override {
        lines.append({text, colour});
        return int(lines.size()) - 1;
    }
    void setConsoleLine(int index, const QString& text) override {
        // An index handed out before clearConsole may lie past the end by now; such a call changes
        // nothing.
        if (index >= 0 && index < lines.size())
            lines[index].text = text;
    }
    void message(const QString& text) override { messages.append(text); }
    void beep() override { ++beeps; }
    void clearConsole() override { lines.clear(); }
    void focusDestinationBox() override { ++destinationFocus; }
    void rowMarkChanged(int row, QChar state) override { marks.append({row, state}); }
    void destinationSaved(const QString& folder) override { savedFolders.append(folder); }
    // Recorded among the console lines, so texts() shows it as "free " plus the path, in the order
    // it came.
    void showFreeSpace(const QString& path) override { lines.append({QStringLiteral("free ") + path, 2}); }

    QStringList texts() const {
        QStringList out;
        for (const ConsoleLine& l : lines)
            out.append(l.text);
        return out;
    }

    QList<ConsoleLine> lines;
    QStringList messages;
    QList<QPair<int, QChar>> marks;
    int beeps = 0;
    int destinationFocus = 0;
    QStringList savedFolders;
};

class QueuedQuestions : public ImageQuestionView {
public:
    int ask(const ImageQuestion& question) override {
        asked.append(question);
        // A question nobody prepared for gets NoAlone instead of a failure, so a test that cares
        // how often it was asked must look at asked.
        return answers.isEmpty() ? answer::NoAlone : answers.takeFirst();
    }
    QString sizeText(const QString& path) override { return sizes.value(util::FileNameOf(path)); }

    QList<int> answers;
    QList<ImageQuestion> asked;
    QHash<QString, QString> sizes; // file name -> size text
};

class SaveFixture : public PageOpsFixture {
protected:
    void SetUp() override {
        PageOpsFixture::SetUp();
        texts.scan = scan;
    }
    ReferenceScanner& scanner() {
        build();
        return *m_scanner;
    }
    PageSaver& saver() {
        build();
        return *m_saver;
    }
    ImageQuestions& questions() {
        build();
        return *m_questions;
    }
    // Builds the objects once the fixture's lists are filled.
    void build() {
        if (m_scanner)
            return;
        // Taken again although SetUp did so, because a test may change scan between SetUp and the
        // first build.
        texts.scan = scan;
        // The scanner comes first: the questions need its resolver, and the saver needs both.
        m_scanner = std::make_unique<ReferenceScanner>(folders, texts.scan);
        m_questions = std::make_unique<ImageQuestions>(m_scanner->resolver(), folders.viewFolder, view);
        m_scanner->setUi(&ui);
        m_scanner->setAsker(m_questions.get());
        m_saver = std::make_unique<PageSaver>(folders, texts, *m_scanner, *m_questions, ui);
    }
    // A page of the view folder and its row (catalogue row `row`).
    SaveRow page(const QString& name, const QByteArray& bytes, const QString& address, int row = -1) {
        writeFile(QStringLiteral("view/") + name, bytes);
        return SaveRow{row, QStringLiteral("title of ") + name, address, name, name};
    }

    catalogue::CatalogueTexts texts;
    RecordingSaveUi ui;
    QueuedQuestions view;
    // Declared in the order they are built and after texts, ui and view, so they are destroyed
    // saver first, while the objects they were handed still exist.
    std::unique_ptr<ReferenceScanner> m_scanner;
    std::unique_ptr<ImageQuestions> m_questions;
    std::unique_ptr<PageSaver> m_saver;
};

} // namespace pageops::test
