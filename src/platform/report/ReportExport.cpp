/*
 * Writes a report document to files for an export target named as a string: PDF, HTML, MHTML, RTF,
 * or one picture per page in JPEG, BMP or EMF. Its settings come from a parameter table looked up
 * by upper-cased key. exportFile() joins the export path and file name, and pageFileName() derives
 * each later page's file from that name. write() checks the target, hands the pages to
 * PageRenderer, HtmlExport, RtfExport or EmfWriter, and returns the list of paths that the chosen
 * writer gives back.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/EmfWriter.h"
#include "platform/report/HtmlExport.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ResultCode.h"
#include "platform/report/RtfExport.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace tarvo::report {

namespace {

Error writeError(const QString &file, const QString &why)
{
    // Every write failure carries the PrinterError code, with the file and the reason joined as
    // "file: why".
    return makeError(ResultCode::PrinterError, QStringLiteral("%1: %2").arg(file, why));
}

Result<void> writeFile(const QString &path, const QByteArray &contents)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // or short write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        return writeError(path, file.errorString());
    }
    return {};
}

} // namespace

ReportExport::ReportExport(const ReportDocument &document, const QHash<QString, QString> &parameters)
    : m_document(document), m_parameters(parameters)
{
}

QString ReportExport::parameter(const char *key) const
{
    // Keys are upper-cased before the lookup, so the table must hold upper-case keys:
    // "Export.Path" is looked up as "EXPORT.PATH".
    return m_parameters.value(QString::fromLatin1(key).toUpper());
}

int ReportExport::intParameter(const char *key, int defaultValue) const
{
    bool ok = false;
    // Blanks around the number are allowed; a missing or non-numeric value such as "abc" gives the
    // default.
    const int value = parameter(key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QString ReportExport::exportFile() const
{
    const QString path = parameter("Export.Path");
    const QString file = parameter("Export.File");
    // An absolute file name or an empty path keeps the file as given; otherwise path "/out" and
    // file "a.pdf" give "/out/a.pdf", and "/out/" gives the same without a second slash.
    if (path.isEmpty() || QFileInfo(file).isAbsolute()) {
        return file;
    }
    return path.endsWith(QLatin1Char('/')) ? QString(path + file) : QString(path + QLatin1Char('/') + file);
}

int ReportExport::bitsPerPixel() const
{
    const int bits = intParameter("Picture.BitsPerPixel", 0);
    // Only these depths are taken; any other value, the default 0 among them, becomes 0.
    return bits == 1 || bits == 8 || bits == 24 || bits == 32 ? bits : 0;
}

QStringList ReportExport::filesToWrite(const QString &target) const
{
    const QString file = exportFile();
    if (file.isEmpty()) {
        return {};
    }
    // Pictures always get one file per page; HTML and MHTML get one only when AllInOneFile is 0 or
    // not given.
    const bool perPage = target.startsWith(QLatin1String("PICTURE_")) ||
                         ((target == QLatin1String("HTML") || target == QLatin1String("MHTML")) &&
                          intParameter("Export.AllInOneFile", 0) == 0);
    if (!perPage) {
        return {file};
    }
    QStringList files;
    // A document without pages still gets one file, under the name as given.
    for (std::size_t page = 0; page < std::max<std::size_t>(1, m_document.pages.size()); ++page) {
        files.append(pageFileName(file, int(page) + 1));
    }
    return files;
}

QString ReportExport::pageFileName(const QString &file, int page)
{
    if (page <= 1) {
        return file;
    }
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // The dot counts only after the first character of the last path segment: "/out/.cfg" gives
    // "/out/.cfg2" for page 2 and "/out.d/report" gives "/out.d/report2", while "/out/report.png"
    // gives "/out/report2.png".
    if (dot <= slash + 1) {
        return file + QString::number(page);
    }
    return file.left(dot) + QString::number(page) + file.mid(dot);
}

Result<void> ReportExport::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    // The resolution is the one a picture keeps at the size it is drawn; without one, every dot.
    const int resolution = intParameter("Resolution", 0);
    PictureOptions pictures;
    pictures.bitsPerPixel = bitsPerPixel();
    // A resolution is kept between 72 and 1200 dpi; 0 or a negative value leaves maxDpi at 0, and
    // the writer then uses 300 dpi.
    pictures.maxDpi = resolution > 0 ? std::clamp(resolution, 72, 1200) : 0;
    // Qt stores a picture either as JPEG at a quality of its own or without loss: full quality
    // asks for the latter.
    pictures.lossless = intParameter("PDF.JPEGQuality", 0) >= 100;
    writer.setResolution(pictures.maxDpi > 0 ? pictures.maxDpi : 300);
    writer.setPageSize(QPageSize(m_document.pageSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(m_document.title);
    writer.setCreator(QStringLiteral("Tarvo"));
    if (!PageRenderer::paintDocument(writer, m_document, pictures)) {
        return writeError(path, QStringLiteral("cannot write the PDF"));
    }
    // The file's presence is checked as well as what paintDocument returns.
    if (!QFileInfo(path).isFile()) {
        return writeError(path, QStringLiteral("cannot write the PDF"));
    }
    return {};
}

Result<QString> ReportExport::writePdfTemporary(const QString &folder) const
{
    QTemporaryFile file(folder + QStringLiteral("/report-XXXXXX.pdf"));
    // The temporary file only reserves a unique name and is kept when this object is destroyed;
    // writePdf fills it, and on success the caller gets the path and owns the file, while on
    // failure it is removed here.
    file.setAutoRemove(false);
    if (!file.open()) {
        return writeError(folder, file.errorString());
    }
    const QString path = file.fileName();
    file.close();
    auto written = writePdf(path);
    if (!written.ok()) {
        QFile::remove(path);
        return written.error();
    }
    return path;
}

Result<QStringList> ReportExport::writePictures(const QString &format) const
{
    const QString file = exportFile();
    // Pictures default to 150 dpi, clamped to 30..600, so a setting of 1000 gives 600.
    const int dpi = std::clamp(intParameter("Resolution", 150), 30, 600);
    QStringList written;
    for (std::size_t page = 0; page < std::max<std::size_t>(1, m_document.pages.size()); ++page) {
        const QString path = pageFileName(file, int(page) + 1);
        const QImage image =
            PageRenderer::inDepth(PageRenderer::pageImage(m_document, page, dpi), bitsPerPixel());
        if (format == QLatin1String("EMF")) {
            // EmfWriter takes the scale in dots per millimetre: 150 dpi gives about 5.9.
            auto ok = writeFile(path, EmfWriter::emf(image, dpi / 25.4));
            if (!ok.ok()) {
                return ok.error();
            }
        } else {
            QImageWriter writer(path, format.toLatin1());
            if (format == QLatin1String("JPEG")) {
                // The JPEG quality defaults to 85 and is clamped to 0..100.
                writer.setQuality(std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100));
            }
            if (!writer.write(image)) {
                return writeError(path, writer.errorString());
            }
        }
        written.append(path);
    }
    return written;
}

Result<QStringList> ReportExport::write(const QString &target) const
{
    static const QStringList targets{QStringLiteral("PDF"),         QStringLiteral("FILE"),
                                     QStringLiteral("HTML"),        QStringLiteral("MHTML"),
                                     QStringLiteral("RTF"),         QStringLiteral("PICTURE_JPEG"),
                                     QStringLiteral("PICTURE_BMP"), QStringLiteral("PICTURE_EMF")};
    if (!targets.contains(target)) {
        // The target must match one of the names exactly, so "pdf" in lower case is refused here.
        return makeError(ResultCode::BadType, resultMessage(ResultCode::BadType, {}, false));
    }
    const QString file = exportFile();
    if (file.isEmpty()) {
        return makeError(ResultCode::PrinterError, QStringLiteral("No export file was given."));
    }
    // These settings are read for every target but used only by the HTML and MHTML writers.
    const bool allInOne = intParameter("Export.AllInOneFile", 0) != 0;
    const int jpegQuality = std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100);
    QString title = parameter("HTML.Title");
    if (title.isEmpty()) {
        title = m_document.title;
    }
    // "FILE" writes a PDF as well.
    if (target == QLatin1String("PDF") || target == QLatin1String("FILE")) {
        auto ok = writePdf(file);
        if (!ok.ok()) {
            return ok.error();
        }
        return QStringList{file};
    }
    if (target == QLatin1String("HTML")) {
        return HtmlExport(m_document, title, jpegQuality).writeHtml(file, allInOne);
    }
    if (target == QLatin1String("MHTML")) {
        return HtmlExport(m_document, title, jpegQuality).writeMhtml(file, allInOne);
    }
    if (target == QLatin1String("RTF")) {
        auto ok = writeFile(file, RtfExport::rtf(m_document));
        if (!ok.ok()) {
            return ok.error();
        }
        return QStringList{file};
    }
    if (target == QLatin1String("PICTURE_JPEG")) {
        return writePictures(QStringLiteral("JPEG"));
    }
    if (target == QLatin1String("PICTURE_BMP")) {
        return writePictures(QStringLiteral("BMP"));
    }
    if (target == QLatin1String("PICTURE_EMF")) {
        return writePictures(QStringLiteral("EMF"));
    }
    return makeError(ResultCode::BadType, resultMessage(ResultCode::BadType, {}, false));
}

} // namespace tarvo::report
