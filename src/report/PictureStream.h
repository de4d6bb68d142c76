#pragma once

#include "report/PageSink.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace tarvo::report {

// A picture a page (JPEG, BMP or EMF) written as the print makes the pages: page k goes to a file
// of its own beside the target, named after the page's file and a dot and six letters or digits,
// which the page's file name takes on commit (report.jpg, report2.jpg ...). What an export killed
// before then left is removed by the next export of the same file (ExportFile::removeLeftNames).
class PictureStream final : public PageSink {
  public:
    struct Options {
        QString format;  // "JPEG", "BMP" or "EMF"
        QSizeF pageSize; // mm
        int dpi = 150;
        int bitsPerPixel = 0; // 0 as drawn; see PageRenderer::inDepth
        int jpegQuality = 85;
    };

    ~PictureStream() override;

    // Opens the first page's file, so that a target that cannot be written says so at once.
    static Result<std::unique_ptr<PictureStream>> open(const QString &file, const Options &options);
    Result<void> add(const ReportPage &page) override;
    // Ends the pictures (a blank page when none was added) and gives each its name.
    Result<void> commit() override;
    QStringList files() const override;

  private:
    PictureStream(const QString &file, const Options &options);
    Result<void> openNext();

    QString m_file;
    Options m_options;
    // The pages written, under the names they have until commit.
    std::vector<QString> m_pending;
    // The next page's file, opened before its page comes.
    QString m_next;
    bool m_committed = false;
};

} // namespace tarvo::report
