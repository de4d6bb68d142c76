#pragma once

#include "core/services/ReportServices.h"
#include "report/ReportTestSupport.h"
#include "reports/ReportOutputs.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace tarvo::data {
class Session;
}

namespace tarvo::test {

// Answers the print job's windows: no set-up, no abort; the printer answers with `printerResult`,
// the file choices with the names set here, the question before a file is replaced with
// `replaceAnswer`.
class AnsweringOutputs final : public reports::ReportOutputs {
  public:
    int design(report::ReportJob &, const QString &, report::ProjectType, const QString &) override
    {
        return 0;
    }
    int printerSetup(report::ReportJob &, const QString &text, bool &) override
    {
        setupTexts.append(text);
        return setupAnswer;
    }
    bool progress(const QString &, int percent) override
    {
        percents.append(percent);
        pagesAtProgress = std::max(pagesAtProgress, pagesAlong);
        return abortAfter < 0 || percents.size() <= abortAfter;
    }
    // With printerTakesPages, a printer that counts the pages it gets as they are made.
    std::unique_ptr<report::PageSink> printer(QSizeF, const QString &) override
    {
        class Counting final : public report::PageSink {
          public:
            explicit Counting(AnsweringOutputs &outputs) : m_outputs(outputs) {}
            ~Counting() override { m_outputs.printerDropped = !m_outputs.printerCommitted; }
            Result<void> add(const report::ReportPage &) override
            {
                ++m_outputs.pagesAlong;
                return {};
            }
            QStringList files() const override { return {}; }
            Result<void> commit() override
            {
                m_outputs.printerCommitted = true;
                return {};
            }

          private:
            AnsweringOutputs &m_outputs;
        };
        if (!printerTakesPages) {
            return nullptr;
        }
        return std::make_unique<Counting>(*this);
    }
    int print(const report::ReportDocument &document, const QString &) override
    {
        printedPages = int(document.pageCount());
        return printerResult;
    }
    void preview(const QString &pdfFile, const QString &) override
    {
        previewExisted = QFile::exists(pdfFile);
        previewed = pdfFile;
    }
    QString printerFile(const QString &) override { return chosenFile; }
    QString exportFile(const QString &, const QString &target) override
    {
        exportAsked.append(target);
        return chosenExport;
    }
    bool replaceFile(const QString &file) override
    {
        replaceAsked.append(file);
        return replaceAnswer;
    }
    void showResult(const QString &) override {}

    QString chosenFile;
    QString chosenExport;
    QStringList exportAsked;
    QStringList replaceAsked;
    bool replaceAnswer = false;
    int printerResult = 0;
    int printedPages = -1;
    bool printerTakesPages = false;
    int pagesAlong = 0;
    int pagesAtProgress = 0;
    bool printerCommitted = false;
    bool printerDropped = false;
    qsizetype abortAfter = -1; // progress answers "abort" after that many steps
    bool previewExisted = false;
    QString previewed;
    QStringList setupTexts;
    int setupAnswer = 0; // the printer setup dialog's: 0 (OK) or report::ResultCode::Cancelled
    QList<int> percents;
};

// A print's result as a code: 0, or the error's code (report::ResultCode::Cancelled for a cancel).
inline int resultCode(const Result<void> &result)
{
    return result.ok() ? 0 : result.error().code;
}

// The rows of a list of that file in that key's order, unfiltered, as the list hands them over.
core::ReportRows listRows(data::Session &session, const QString &label, const QString &key);

// The PDF's text as pdftotext reads it, a line per text line, blank lines left out.
QByteArray pdfLines(const QString &pdf);
// Compares with tests/reports/golden/<name> (rewritten instead when TARVO_UPDATE_GOLDEN is set).
void expectPrintGolden(const QString &name, const QByteArray &actual);

} // namespace tarvo::test
