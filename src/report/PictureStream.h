#pragma once

#include "report/PageSink.h"
#include "report/PendingFolder.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace tarvo::report {

// A picture a page (JPEG, BMP or EMF) written as the print makes the pages: page k goes to a file
// of its own beside the target under a name marked as the export's (ExportFile::pendingName), which
// takes the page's file name on commit (report.jpg, report2.jpg ...). What an export killed before
// then left is removed by the next export of the same file (ExportFile::removeLeftNames); what a
// stream dropped or failed leaves goes from the folder it was made in, wherever that was moved.
// Drawing and encoding a page takes longer than making it, so a worker of the stream's own does
// that: add hands it the page's items and returns at once unless two pages already wait for it, so
// the print goes on while the pictures are written and holds at most two pages' items besides the
// one being drawn. Commit waits for the last page; a stream dropped before stops after the page in
// hand and removes its files.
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
    class Writer;

    PictureStream(const QString &file, const Options &options);
    Result<void> openNext();
    // Waits until every page handed over is written; the first page that could not be, if any.
    Result<void> finishWriting();

    QString m_file;
    Options m_options;
    // The folder the pages wait in until commit.
    std::shared_ptr<const PendingFolder> m_folder;
    // The pages written, under the names they have until commit.
    std::vector<QString> m_pending;
    // The next page's file, opened before its page comes.
    QString m_next;
    bool m_committed = false;
    std::unique_ptr<Writer> m_writer;
};

} // namespace tarvo::report
