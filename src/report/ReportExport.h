#pragma once

#include "platform/runtime/Result.h"
#include "report/HtmlStream.h"
#include "report/PdfStream.h"
#include "report/PictureStream.h"
#include "report/ReportDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::report {

// Writes a finished report to a file target: PDF, HTML, MHTML, RTF, JPEG, BMP or EMF, by the
// job's export parameters (keys in capitals). Pages after the first of a target that writes a file
// per page are named with their number after the file's stem (report.jpg, report2.jpg ...); the
// list of written files holds the names as finally written, the first page first.
class ReportExport final {
  public:
    ReportExport(const ReportDocument &document, const QHash<QString, QString> &parameters);

    Result<QStringList> write(const QString &target) const;
    // Every page as a PDF into that file.
    Result<void> writePdf(const QString &path) const;
    // How a PDF of these parameters is written (the job streams its pages with them).
    PdfStream::Options pdfOptions() const;

    // How a picture export ("PICTURE_JPEG", "PICTURE_BMP", "PICTURE_EMF") of these parameters is
    // written; none for another target.
    std::optional<PictureStream::Options> pictureOptions(const QString &target) const;
    // How an HTML or MHTML export of these parameters is written; none for another target.
    std::optional<HtmlStream::Options> htmlOptions(const QString &target) const;

    // The error of an export that names no file.
    static Error noExportFile();
    // The export file: "Export.Path" followed by "Export.File" (or that alone).
    QString exportFile() const;
    // The files the target writes under the export file's name: the file, or one per page.
    QStringList filesToWrite(const QString &target) const;
    // Whether the target writes a file per page.
    bool filePerPage(const QString &target) const;
    // The lowest page whose file is there already, of those the target may write (1: the export
    // file itself); 0 when none is.
    int firstPageThere(const QString &target) const;
    // The name of page k (1-based) of a file-per-page export of that file.
    static QString pageFileName(const QString &file, int page);

  private:
    // "Picture.BitsPerPixel" as a colour depth PageRenderer knows; 0 for none.
    int bitsPerPixel() const;
    Result<QStringList> writePictures(const QString &target) const;
    QString parameter(const char *key) const;
    int intParameter(const char *key, int defaultValue) const;

    const ReportDocument &m_document;
    const QHash<QString, QString> &m_parameters;
};

} // namespace tarvo::report
