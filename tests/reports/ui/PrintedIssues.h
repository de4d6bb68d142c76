#pragma once

#include "core/services/IssueStandIn.h"

#include <QProcess>
#include <QString>

#include <vector>

namespace tarvo::test {

// The issue browse as a print sees it: the issues it has tagged.
class TaggedIssues final : public core::IssueStandIn {
  public:
    std::vector<qint64> taggedIssues() const override { return tagged; }
    std::vector<qint64> tagged;
};

// The text of a printed PDF in reading order (pdftotext without -layout); empty when it cannot be read.
inline QString pdfPlainText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    return text.waitForFinished(60000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

} // namespace tarvo::test
