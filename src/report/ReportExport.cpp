/*
 * Turns a finished document and the job's export parameters into files. Parameters are read by
 * upper-cased key, and from them come the export file's name, the per-page names and a stream for
 * the target. write checks the target, opens the PDF, picture, HTML or RTF stream, hands it every
 * page through addPages and commits it, then returns the names the stream reports. The options
 * methods translate parameters such as Resolution and the JPEG quality into stream options,
 * clamping them into fixed ranges. firstPageThere searches the export folder for files that an
 * earlier export left under the same names.
 */
#include "report/ReportExport.h"

#include "platform/runtime/Translator.h"
#include "report/EmfWriter.h"
#include "report/PageRenderer.h"
#include "report/ResultCode.h"
#include "report/RtfExport.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo::report {

ReportExport::ReportExport(const ReportDocument &document, const QHash<QString, QString> &parameters)
    : m_document(document), m_parameters(parameters)
{
}

// Keys are held in upper case, so the given key is upper-cased before the lookup; a missing key
// gives an empty string.
QString ReportExport::parameter(const char *key) const
{
    return m_parameters.value(QString::fromLatin1(key).toUpper());
}

// Surrounding spaces are ignored; an empty, missing or non-numeric value gives the default.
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

// An absolute file ignores the path, and a slash is added only when the path lacks one. For
// example, path "out" and file "r.pdf" give "out/r.pdf". The result is empty only when both
// parameters are empty.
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
    // Any other depth, for example 16, falls back to 0.
    const int bits = intParameter("Picture.BitsPerPixel", 0);
    return bits == 1 || bits == 8 || bits == 24 || bits == 32 ? bits : 0;
}

bool ReportExport::filePerPage(const QString &target) const
{
    // Every picture target writes a file per page; HTML and MHTML do so unless Export.AllInOneFile
    // is a non-zero number.
    return target.startsWith(QLatin1String("PICTURE_")) ||
           ((target == QLatin1String("HTML") || target == QLatin1String("MHTML")) &&
            intParameter("Export.AllInOneFile", 0) == 0);
}

QStringList ReportExport::filesToWrite(const QString &target) const
{
    const QString file = exportFile();
    if (file.isEmpty()) {
        return {};
    }
    if (!filePerPage(target)) {
        return {file};
    }
    QStringList files;
    // At least one name, that of page 1, is listed even for a document without pages.
    for (std::size_t page = 0; page < std::max<std::size_t>(1, m_document.pages.size()); ++page) {
        files.append(pageFileName(file, int(page) + 1));
    }
    return files;
}

int ReportExport::firstPageThere(const QString &target) const
{
    const QString file = exportFile();
    if (file.isEmpty()) {
        return 0;
    }
    // The export file itself is page 1's name, so its presence answers 1 at once.
    if (QFileInfo::exists(file)) {
        return 1;
    }
    if (!filePerPage(target)) {
        return 0;
    }
    // A page's name is the file's with its number put in: one look at the folder finds them all,
    // however many pages an earlier export had.
    const QString second = pageFileName(file, 2);
    // Finds the first character at which page 2's name differs from the file's, which is where the
    // number goes. For dir/report.jpg against dir/report2.jpg, at stops on the 2.
    qsizetype at = 0;
    while (at < file.size() && file[at] == second[at]) {
        ++at;
    }
    const QString folder = QFileInfo(file).absolutePath();
    // before is the file-name part ahead of the number and after is what follows it: for
    // dir/report.jpg they are "report" and ".jpg".
    const QString before = QFileInfo(second.left(at + 1)).fileName().chopped(1);
    const QString after = second.mid(at + 1);
    int first = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A name counts only if text lies between before and after, that text reads as a number of at
    // least 2, pageFileName gives back exactly this name for it and the file exists. The lowest
    // such number wins.
    for (const QString &name : names) {
        if (name.size() <= before.size() + after.size() || !name.startsWith(before) ||
            !name.endsWith(after)) {
            continue;
        }
        bool number = false;
        const int page = name.mid(before.size(), name.size() - before.size() - after.size()).toInt(&number);
        const QString path = pageFileName(file, page);
        if (number && page >= 2 && (first == 0 || page < first) && QFileInfo(path).fileName() == name &&
            QFileInfo::exists(path)) {
            first = page;
        }
    }
    return first;
}

// Later pages put the number before the last dot of the file name, or at the end when the name has
// no dot or only a leading one. For example, report.jpg with page 3 gives report3.jpg, and
// dir/.cfg gives dir/.cfg3.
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
    // A positive Resolution is clamped to 72 through 1200, so 50 gives 72 and 2400 gives 1200. A
    // zero or non-numeric value leaves the pictures uncapped.
    options.pictures.maxDpi = resolution > 0 ? std::clamp(resolution, 72, 1200) : 0;
    // Qt stores a picture either as JPEG at a quality of its own or without loss: full quality
    // asks for the latter.
    options.pictures.lossless = intParameter("PDF.JPEGQuality", 0) >= 100;
    // The PDF's own resolution follows the picture cap, or is 300 when there is none.
    options.resolution = options.pictures.maxDpi > 0 ? options.pictures.maxDpi : 300;
    return options;
}

namespace {

// Hands every page of the document to a stream that writes pages as it gets them.
template <typename Stream> Result<void> addPages(const ReportDocument &document, Stream &stream)
{
    // Visiting stops at the first page the stream refuses, and that page's error is returned; with
    // no pages, added stays a success.
    Result<void> added;
    document.forEachPage([&](const ReportPage &page) {
        added = stream.add(page);
        return added.ok();
    });
    return added;
}

} // namespace

// Opens, feeds and commits a PDF stream; a failure at any step returns that step's error and skips
// the commit.
Result<void> ReportExport::writePdf(const QString &path) const
{
    auto stream = PdfStream::open(path, pdfOptions());
    if (!stream.ok()) {
        return stream.error();
    }
    const Result<void> added = addPages(m_document, *stream.value());
    if (!added.ok()) {
        return added;
    }
    return stream.value()->commit();
}

std::optional<PictureStream::Options> ReportExport::pictureOptions(const QString &target) const
{
    if (!target.startsWith(QLatin1String("PICTURE_"))) {
        return std::nullopt;
    }
    PictureStream::Options options;
    // The text after "PICTURE_", for example "JPEG".
    options.format = target.mid(8);
    options.pageSize = m_document.pageSize;
    // Resolution defaults to 150 and is clamped to 30 through 600; the JPEG quality defaults to 85
    // and is clamped to 0 through 100.
    options.dpi = std::clamp(intParameter("Resolution", 150), 30, 600);
    options.bitsPerPixel = bitsPerPixel();
    options.jpegQuality = std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100);
    return options;
}

// open already creates the first page's file, so an unwritable target fails here before any page
// is drawn. The files returned are the names that apply after commit.
Result<QStringList> ReportExport::writePictures(const QString &target) const
{
    auto stream = PictureStream::open(exportFile(), *pictureOptions(target));
    if (!stream.ok()) {
        return stream.error();
    }
    const Result<void> added = addPages(m_document, *stream.value());
    if (!added.ok()) {
        return added.error();
    }
    if (auto committed = stream.value()->commit(); !committed.ok()) {
        return committed.error();
    }
    return stream.value()->files();
}

Result<QStringList> ReportExport::write(const QString &target) const
{
    static const QStringList targets{QStringLiteral("PDF"),         QStringLiteral("FILE"),
                                     QStringLiteral("HTML"),        QStringLiteral("MHTML"),
                                     QStringLiteral("RTF"),         QStringLiteral("PICTURE_JPEG"),
                                     QStringLiteral("PICTURE_BMP"), QStringLiteral("PICTURE_EMF")};
    // An unknown target fails before the export file is looked at, and its message is always the
    // non-German one.
    if (!targets.contains(target)) {
        return makeError(ResultCode::BadType, resultMessage(ResultCode::BadType, {}, false));
    }
    const QString file = exportFile();
    if (file.isEmpty()) {
        return noExportFile();
    }
    // FILE is written as a PDF as well.
    if (target == QLatin1String("PDF") || target == QLatin1String("FILE")) {
        // The PDF stream clears what killed exports left when it opens.
        auto ok = writePdf(file);
        if (!ok.ok()) {
            return ok.error();
        }
        return QStringList{file};
    }
    if (target.startsWith(QLatin1String("PICTURE_"))) {
        // The picture stream clears what killed exports left when it opens.
        return writePictures(target);
    }
    // The HTML and RTF streams clear what killed exports left when they open.
    std::unique_ptr<PageSink> stream;
    // htmlOptions answers only for HTML and MHTML, so the one target still left in the list, RTF,
    // goes to the RTF export.
    if (auto html = htmlOptions(target)) {
        auto opened = HtmlStream::open(file, *html);
        if (!opened.ok()) {
            return opened.error();
        }
        stream = std::move(opened).value();
    } else {
        auto opened = RtfExport::open(file, m_document.pageSize);
        if (!opened.ok()) {
            return opened.error();
        }
        stream = std::move(opened).value();
    }
    // Both kinds of stream are fed and committed the same way, and each stream names the files it
    // wrote.
    if (const Result<void> added = addPages(m_document, *stream); !added.ok()) {
        return added.error();
    }
    if (auto committed = stream->commit(); !committed.ok()) {
        return committed.error();
    }
    return stream->files();
}

// The title is HTML.Title when that is set, otherwise the document's title. A non-zero
// AllInOneFile puts every page in one file, matching filePerPage.
std::optional<HtmlStream::Options> ReportExport::htmlOptions(const QString &target) const
{
    if (target != QLatin1String("HTML") && target != QLatin1String("MHTML")) {
        return std::nullopt;
    }
    HtmlStream::Options options;
    options.title = parameter("HTML.Title");
    if (options.title.isEmpty()) {
        options.title = m_document.title;
    }
    options.jpegQuality = std::clamp(intParameter("Picture.JPEGQuality", 85), 0, 100);
    options.allInOne = intParameter("Export.AllInOneFile", 0) != 0;
    options.mhtml = target == QLatin1String("MHTML");
    return options;
}

} // namespace tarvo::report
