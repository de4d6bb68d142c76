#pragma once

#include "report/ExportFile.h"
#include "report/PageSink.h"
#include "report/ReportDocument.h"

#include <QByteArray>
#include <QSizeF>

#include <memory>

namespace tarvo::report {

// The RTF target: the report's texts as paragraphs, its tables as RTF tables, its pictures as
// JPEG pictures, a page break between pages. Each page is written as the print makes it into a
// file beside the target under a name of its own, which takes the target's place on commit.
class RtfExport final : public PageSink {
  public:
    static Result<std::unique_ptr<RtfExport>> open(const QString &file, const QSizeF &pageSize);
    Result<void> add(const ReportPage &page) override;
    Result<void> commit() override;
    QStringList files() const override { return {m_file}; }

    // The whole RTF of a document.
    static QByteArray rtf(const ReportDocument &document);

  private:
    explicit RtfExport(const QString &file);
    static QByteArray head(const QSizeF &pageSize);
    static QByteArray body(const ReportPage &page);
    Result<void> write(const QByteArray &bytes);

    QString m_file;
    ExportTarget m_target;
    int m_pages = 0;
};

} // namespace tarvo::report
