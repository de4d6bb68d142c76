#pragma once

#include "report/ReportTestSupport.h"
#include "reports/ReportOutputs.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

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
        return 0;
    }
    bool progress(const QString &, int percent) override
    {
        percents.append(percent);
        return true;
    }
    int print(const report::ReportDocument &document, const QString &) override
    {
        printedPages = int(document.pages.size());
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
    bool previewExisted = false;
    QString previewed;
    QStringList setupTexts;
    QList<int> percents;
};

// The PDF's text as pdftotext reads it, a line per text line, blank lines left out.
QByteArray pdfLines(const QString &pdf);
// Compares with tests/reports/golden/<name> (rewritten instead when TARVO_UPDATE_GOLDEN is set).
void expectPrintGolden(const QString &name, const QByteArray &actual);

} // namespace tarvo::test
