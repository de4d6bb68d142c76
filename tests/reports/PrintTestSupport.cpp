/*
 * Helpers the print tests share: the rows of a list, the text of a PDF as normalised lines, and
 * golden files compared under tests/reports/golden.
 */
#include "PrintTestSupport.h"

#include "listext/ViewRowSource.h"
#include "platform/data/Session.h"

namespace tarvo::test {

core::ReportRows listRows(data::Session &session, const QString &label, const QString &key)
{
    return listext::ViewRowSource(*session.file(label), key).reportRows();
}

QByteArray pdfLines(const QString &pdf)
{
    QByteArray out;
    for (const QByteArray &line :
         runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
             .split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Drops blank lines and the form feeds that pdftotext puts between pages, and collapses
        // the -layout spacing so comparisons do not depend on column widths.
        if (!trimmed.isEmpty() && trimmed != "\f") {
            out += trimmed.simplified() + '\n';
        }
    }
    return out;
}

void expectPrintGolden(const QString &name, const QByteArray &actual)
{
    expectGolden(name, actual, QStringLiteral("tests/reports/golden"));
}

} // namespace tarvo::test
