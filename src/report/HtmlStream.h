#pragma once

#include "platform/codec/MailEncoders.h"
#include "report/ExportFile.h"
#include "report/PageSink.h"

#include <QString>

#include <memory>
#include <vector>

namespace tarvo::report {

// HTML and MHTML written as the print makes the pages: all pages into one file, or a file a page
// (report.html, report2.html ...). Every file, the HTML's pictures beside it (report_picture1.jpg
// ...) as well, is written under a name of its own and put in place on commit, the pictures
// first; a stream dropped before that removes them and leaves the old files. What the job holds
// is the page in hand: the pictures of an MHTML of all pages wait in a file of their own until the
// text is written, and join it on commit.
class HtmlStream final : public PageSink {
  public:
    struct Options {
        QString title;
        int jpegQuality = 85;
        bool allInOne = true;
        bool mhtml = false;
    };

    ~HtmlStream() override;

    static Result<std::unique_ptr<HtmlStream>> open(const QString &file, const Options &options);
    Result<void> add(const ReportPage &page) override;
    Result<void> commit() override;
    QStringList files() const override;

  private:
    HtmlStream(const QString &file, const Options &options);
    // The file that takes the pages now: the one file, or the next page's.
    Result<void> startFile();
    Result<void> write(const QByteArray &bytes);
    // The HTML's text written as it is (HTML) or quoted-printable (MHTML).
    Result<void> writeText(const QString &html);
    Result<void> endFile();
    // The picture's src: a JPEG beside the HTML, or a part of the MHTML; empty when the file
    // holds no picture.
    QString pictureSource(const QString &picture);

    QString m_file;
    Options m_options;
    std::shared_ptr<const PendingFolder> m_folder;
    int m_pages = 0;
    int m_fileCount = 0; // the files of pages begun
    int m_pictures = 0;  // the HTML's pictures so far; the MHTML's in the file in hand
    std::unique_ptr<ExportTarget> m_current;
    std::vector<std::unique_ptr<ExportTarget>> m_done; // written, put in place on commit in order
    codec::QuotedPrintableEncoder m_quoted;
    // The MHTML's picture parts, after its text on commit: of one page in memory, of all pages in
    // a file of their own.
    QByteArray m_parts;
    std::unique_ptr<ExportTarget> m_partsFile;
    Result<void> m_pictureError;
    bool m_committed = false;
};

} // namespace tarvo::report
