/*
 * Writes a report as HTML or MHTML, either one numbered file per page or, with allInOne,
 * everything in one file. Each page file and picture file is an ExportTarget written under a
 * pending name and kept in m_done once finished. Commit renames them all, and a target dropped
 * without a commit removes its pending file. Callers open the stream, add pages, then commit.
 */
#include "report/HtmlStream.h"

#include "report/HtmlExport.h"
#include "report/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvo::report {

namespace {

const QByteArray kBoundary = "----=_TarvoReportPart";

// MHTML lines need CRLF line ends, but the HTML is built with plain newlines.
QByteArray crlf(const QString &html)
{
    return QString(html).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
}

} // namespace

HtmlStream::HtmlStream(const QString &file, const Options &options) : m_file(file), m_options(options) {}

HtmlStream::~HtmlStream() = default;

Result<std::unique_ptr<HtmlStream>> HtmlStream::open(const QString &file, const Options &options)
{
    std::unique_ptr<HtmlStream> stream(new HtmlStream(file, options));
    // Pending files left by ended exports of this file are removed before any new file is made.
    ExportFile::removeLeftNames(file);
    // Its pages and pictures wait in one folder: one handle of it for them all.
    if (auto folder = PendingFolder::open(QFileInfo(file).absolutePath()); folder.ok()) {
        stream->m_folder = std::move(folder).value();
    }
    // The first file is started here, so a print without a page still gets one file.
    if (auto started = stream->startFile(); !started.ok()) {
        return started.error();
    }
    return stream;
}

Result<void> HtmlStream::write(const QByteArray &bytes)
{
    if (m_current->device().write(bytes) != bytes.size()) {
        return m_current->cannotWrite();
    }
    return {};
}

Result<void> HtmlStream::writeText(const QString &html)
{
    // MHTML text goes through the quoted-printable encoder; plain HTML is written as UTF-8.
    return write(m_options.mhtml ? m_quoted.encode(crlf(html)) : html.toUtf8());
}

Result<void> HtmlStream::startFile()
{
    // File numbers count from 1 across the whole export.
    m_current = std::make_unique<ExportTarget>(ReportExport::pageFileName(m_file, ++m_fileCount), m_folder);
    if (auto opened = m_current->open(); !opened.ok()) {
        return opened;
    }
    if (m_options.mhtml) {
        m_pictures = 0;
        const QByteArray head =
            "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + kBoundary +
            "\"; type=\"text/html\"\r\n\r\n--" + kBoundary +
            "\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: "
            "quoted-printable\r\n\r\n";
        if (auto written = write(head); !written.ok()) {
            return written;
        }
    }
    return writeText(HtmlExport::head(m_options.title));
}

Result<void> HtmlStream::endFile()
{
    if (auto written = writeText(HtmlExport::foot()); !written.ok()) {
        return written;
    }
    if (m_options.mhtml) {
        // The encoder's last bytes end the HTML part, and this file's picture parts follow it.
        if (auto written = write(m_quoted.finish() + "\r\n" + m_parts); !written.ok()) {
            return written;
        }
        m_parts.clear();
        if (m_partsFile) {
            // The parts of all pages, in pieces.
            QFile parts(m_partsFile->pendingPath());
            // Finishing closes the parts file so everything it holds can be read back through a
            // second handle; an empty piece before the end is a failed read.
            if (auto finished = m_partsFile->finish(); !finished.ok() || !parts.open(QIODevice::ReadOnly)) {
                return m_current->cannotWrite();
            }
            while (!parts.atEnd()) {
                const QByteArray piece = parts.read(1 << 20);
                if (piece.isEmpty()) {
                    return m_current->cannotWrite();
                }
                if (auto written = write(piece); !written.ok()) {
                    return written;
                }
            }
            // Since it is never committed, the parts target removes its pending file when it is
            // reset.
            m_partsFile.reset();
        }
        if (auto written = write("--" + kBoundary + "--\r\n"); !written.ok()) {
            return written;
        }
    }
    if (auto finished = m_current->finish(); !finished.ok()) {
        return finished;
    }
    m_done.push_back(std::move(m_current));
    return {};
}

QString HtmlStream::pictureSource(const QString &picture)
{
    const QByteArray jpeg = HtmlExport::jpegOf(picture, m_options.jpegQuality);
    if (jpeg.isEmpty()) {
        return {};
    }
    if (!m_options.mhtml) {
        const QFileInfo info(m_file);
        // HTML pictures are numbered across the whole export and written beside the report:
        // "report.html" gets "report_picture3.jpg".
        const QString name = info.completeBaseName() + QStringLiteral("_picture") +
                             QString::number(++m_pictures) + QStringLiteral(".jpg");
        auto file = std::make_unique<ExportTarget>(info.absoluteDir().filePath(name), m_folder);
        Result<void> written = file->open();
        if (written.ok() && file->device().write(jpeg) != jpeg.size()) {
            written = file->cannotWrite();
        }
        if (written.ok()) {
            written = file->finish();
        }
        // The page is still built with this name; add returns the error before writing the page.
        if (!written.ok()) {
            m_pictureError = written;
        } else {
            m_done.push_back(std::move(file));
        }
        return name;
    }
    const QByteArray id = "picture" + QByteArray::number(++m_pictures) + "@report";
    const QByteArray part = "--" + kBoundary +
                            "\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n"
                            "Content-ID: <" +
                            id + ">\r\n\r\n" + codec::base64Lines(jpeg) + "\r\n";
    // Without allInOne, parts wait in memory until endFile. With allInOne they go to a pending
    // file of their own, which endFile copies in.
    if (!m_options.allInOne) {
        m_parts += part;
    } else {
        if (!m_partsFile) {
            m_partsFile = std::make_unique<ExportTarget>(m_file, m_folder);
            if (auto opened = m_partsFile->open(); !opened.ok()) {
                m_pictureError = opened;
            }
        }
        if (m_pictureError.ok() && m_partsFile->device().write(part) != part.size()) {
            m_pictureError = m_partsFile->cannotWrite();
        }
    }
    return QStringLiteral("cid:") + QString::fromLatin1(id);
}

Result<void> HtmlStream::add(const ReportPage &page)
{
    if (!m_current) {
        if (auto started = startFile(); !started.ok()) {
            return started;
        }
    }
    ++m_pages;
    const QString html =
        HtmlExport::page(page, [this](const QString &picture) { return pictureSource(picture); });
    if (!m_pictureError.ok()) {
        return m_pictureError;
    }
    if (auto written = writeText(html); !written.ok()) {
        return written;
    }
    // With allInOne the file stays open for the next page; otherwise each page ends its own file.
    return m_options.allInOne ? Result<void>() : endFile();
}

QStringList HtmlStream::files() const
{
    if (m_options.allInOne) {
        return {m_file};
    }
    QStringList files;
    // There is always at least one name: 0 pages still give pageFileName(m_file, 1), and 3 pages
    // give numbers 1 to 3.
    for (int page = 0; page < std::max(1, m_pages); ++page) {
        files.append(ReportExport::pageFileName(m_file, page + 1));
    }
    return files;
}

Result<void> HtmlStream::commit()
{
    // A print without a page gives a file without one.
    if (m_current) {
        if (auto ended = endFile(); !ended.ok()) {
            return ended;
        }
    }
    // The pictures and pages in the order they were made: a page after its pictures.
    for (const auto &file : m_done) {
        // A failed commit stops here: files already committed stay, and the rest are removed when
        // the stream and its targets are dropped.
        if (auto committed = file->commit(); !committed.ok()) {
            return committed;
        }
    }
    return {};
}

} // namespace tarvo::report
