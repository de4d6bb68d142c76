#pragma once

#include "report/ReportJob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo::test {

// The engine's code of a call: 0 when it went through, else the error's code.
template <typename T> int codeOf(const Result<T> &result)
{
    return result.ok() ? 0 : result.error().code;
}
// Where a row went; an error fails the test (and counts as placed, so that no loop waits on it).
report::Fit fitOf(const Result<report::Fit> &result);

// Runs a program of the test machine (pdftotext, pdfinfo) and gives its standard output.
QByteArray runTool(const QString &program, const QStringList &arguments);
// The text of a PDF as pdftotext reads it, and its page count as pdfinfo tells it.
QString pdfText(const QString &pdf);
int pdfPages(const QString &pdf);
// Every line of text that starts with the prefix, in order.
QStringList linesStartingWith(const QString &text, const QString &prefix);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &contents);
// Compares with the golden file <folder>/<name> of the source tree (rewritten instead when
// TARVO_UPDATE_GOLDEN is set).
void expectGolden(const QString &name, const QByteArray &actual,
                  const QString &folder = QStringLiteral("tests/report/golden"));

// Sends rows through a list job the way the print module does: the variables with the first row,
// each row sent again on a new page when the page is full, the footer last.
int printRows(report::ReportJob &job, const QString &field, const QStringList &rows);

} // namespace tarvo::test
