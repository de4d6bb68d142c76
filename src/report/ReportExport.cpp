#include "report/ReportExport.h"

#include "platform/runtime/Translator.h"
#include "report/EmfWriter.h"
#include "report/ExportFile.h"
#include "report/HtmlExport.h"
#include "report/PageRenderer.h"
#include "report/ResultCode.h"
#include "report/RtfExport.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace tarvo::report {

ReportExport::ReportExport(const ReportDocument &document, const QHash<QString, QString> &parameters)
    : m_document(document), m_parameters(parameters)
{
}

QString ReportExport::parameter(const char *key) const
{
    return m_parameters.value(QString::fromLatin1(key).toUpper());
}

int ReportExport::intParameter(const char *key, int defaultValue) const
{
    bool ok = false;
    const int value = parameter(key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

Error ReportExport::noExportFile()
{
    return makeError(ResultCode::PrinterError,
                     translated("No export file was given.") + QStringLiteral(" (") +
                         QString::number(ResultCode::PrinterError) + QLatin1Char(')'));
}

QString ReportExport::exportFile() const
{
    const QString path = parameter("Export.Path");
    const QString file = parameter("Export.File");
    if (path.isEmpty() || QFileInfo(file).isAbsolute()) {
        return file;
    }
    return path.endsWith(QLatin1Char('/')) ? QString(path + file) : QString(path + QLatin1Char('/') + file);
}

int ReportExport::bitsPerPixel() const
{
    const int bits = intParameter("Picture.BitsPerPixel", 0);
    return bits == 1 || bits == 8 || bits == 24 || bits == 32 ? bits : 0;
}

QStringList ReportExport::filesToWrite(const QString &target) const
{
    const QString file = exportFile();
    if (file.isEmpty()) {
        return {};
    }
    const bool perPage = target.startsWith(QLatin1String("PICTURE_")) ||
                         ((target == QLatin1String("HTML") || target == QLatin1String("MHTML")) &&
                          intParameter("Export.AllInOneFile", 0) == 0);
    if (!perPage) {
        return {file};
    }
    QStringList files;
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
    if (dot <= slash + 1) {
        return file + QString::number(page);
    }
    return file.left(dot) + QString::number(page) + file.mid(dot);
}

PdfStream::Options ReportExport::pdfOptions() const
{
    PdfStream::Options options;
    options.pageSize = m_document.pageSize;
    options.title = m_document.title;
    // The resolution is the one a picture keeps at the size it is drawn; without one, every dot.
    const int resolution = intParameter("Resolution", 0);
    options.pictures.bitsPerPixel = bitsPerPixel();
    options.pictures.maxDpi = resolution > 0 ? std::clamp(resolution, 72, 1200) : 0;
    // Qt stores a picture either as JPEG at a quality of its own or without loss: full quality
    // asks for the latter.
    options.pictures.lossless = intParameter("PDF.JPEGQuality", 0) >= 100;
    options.resolution = options.pictures.maxDpi > 0 ? options.pictures.maxDpi : 300;
    return options;
}

Result<void> ReportExport::writePdf(const QString &path) const
{
    auto stream = PdfStream::open(path, pdfOptions());
    if (!stream.ok()) {
        return stream.error();
    }
    for (const ReportPage &page : m_document.pages) {
        if (auto added = stream.value()->add(page); !added.ok()) {
            return added;
        }
    }
    return stream.value()->commit();
}

Result<QStringList> ReportExport::writePictures(const QString &format) const
{
    const QString file = exportFile();
    const int dpi = std::clamp(intParameter("Resolution", 150), 30, 600);
    QStringList written;
    for (std::size_t page = 0; page < std::max<std::size_t>(1, m_document.pages.size()); ++page) {
        const QString path = pageFileName(file, int(page) + 1);
        const QImage image =
            PageRenderer::inDepth(PageRenderer::pageImage(m_document, page, dpi), bitsPerPixel());
        if (format == QLatin1String("EMF")) {
            auto ok = ExportFile::write(path, EmfWriter::emf(image, dpi / 25.4));
            if (!ok.ok()) {
                return ok.error();
            }
        } else {
            QSaveFile file(path);
            if (auto opened = ExportFile::open(file); !opened.ok()) {
                return opened.error();
            }
            QImageWriter writer(&file, format.toLatin1());
            if (format == QLatin1String("JPEG")) {
                writer.setQuality(std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100));
            }
            if (!writer.write(image)) {
                return ExportFile::cannotWrite(path, writer.errorString());
            }
            if (auto committed = ExportFile::commit(file); !committed.ok()) {
                return committed.error();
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
        return makeError(ResultCode::BadType, resultMessage(ResultCode::BadType, {}, false));
    }
    const QString file = exportFile();
    if (file.isEmpty()) {
        return noExportFile();
    }
    const bool allInOne = intParameter("Export.AllInOneFile", 0) != 0;
    const int jpegQuality = std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100);
    QString title = parameter("HTML.Title");
    if (title.isEmpty()) {
        title = m_document.title;
    }
    if (target == QLatin1String("PDF") || target == QLatin1String("FILE")) {
        // The PDF stream clears what killed exports left when it opens.
        auto ok = writePdf(file);
        if (!ok.ok()) {
            return ok.error();
        }
        return QStringList{file};
    }
    ExportFile::removeLeftNames(file);
    if (target == QLatin1String("HTML")) {
        return HtmlExport(m_document, title, jpegQuality).writeHtml(file, allInOne);
    }
    if (target == QLatin1String("MHTML")) {
        return HtmlExport(m_document, title, jpegQuality).writeMhtml(file, allInOne);
    }
    if (target == QLatin1String("RTF")) {
        auto ok = ExportFile::write(file, RtfExport::rtf(m_document));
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
