#pragma once

#include "platform/runtime/Result.h"
#include "report/ExportFile.h"
#include "report/PageRenderer.h"
#include "report/PageSink.h"
#include "report/ReportDocument.h"
#include "report/TextLayouts.h"

#include <QPainter>
#include <QString>

#include <memory>

class QPdfWriter;

namespace tarvo::report {

// A PDF written a page at a time as the print makes them, so that no page is held longer than it
// takes to draw it. The pages go to a file of the export's own beside the target that replaces the
// old file only on commit; a stream dropped before that removes it and leaves the old file as it was.
class PdfStream final : public PageSink {
  public:
    struct Options {
        QSizeF pageSize; // mm
        QString title;
        PictureOptions pictures;
        int resolution = 300; // dots per inch of the writer
    };

    ~PdfStream() override;

    static Result<std::unique_ptr<PdfStream>> open(const QString &path, const Options &options);
    Result<void> add(const ReportPage &page) override;
    // Ends the PDF (a blank page when none was added) and puts it in place.
    Result<void> commit() override;
    QStringList files() const override { return {m_path}; }
    const QString &path() const { return m_path; }

  private:
    explicit PdfStream(const QString &path);

    QString m_path;
    ExportTarget m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PictureOptions m_pictures;
    TextLayouts m_texts;
    double m_dotsPerMm = 0;
    int m_pages = 0;
};

} // namespace tarvo::report
