#include "report/PictureStream.h"

#include "report/EmfWriter.h"
#include "report/ExportFile.h"
#include "report/PageRenderer.h"
#include "report/ReportExport.h"

#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvo::report {

namespace {

// The name a page has until commit: its own, a dot and six letters or digits.
QString pendingPictureName(const QString &pageFile)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = pageFile + QLatin1Char('.');
    for (int i = 0; i < 6; ++i) {
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    }
    return name;
}

} // namespace

PictureStream::PictureStream(const QString &file, const Options &options) : m_file(file), m_options(options)
{
}

PictureStream::~PictureStream()
{
    if (m_committed) {
        return;
    }
    for (const QString &pending : m_pending) {
        QFile::remove(pending);
    }
    if (!m_next.isEmpty()) {
        QFile::remove(m_next);
    }
}

Result<std::unique_ptr<PictureStream>> PictureStream::open(const QString &file, const Options &options)
{
    std::unique_ptr<PictureStream> stream(new PictureStream(file, options));
    ExportFile::removeLeftNames(file);
    if (auto opened = stream->openNext(); !opened.ok()) {
        return opened.error();
    }
    return stream;
}

Result<void> PictureStream::openNext()
{
    const QString page = ReportExport::pageFileName(m_file, int(m_pending.size()) + 1);
    // A new file, made as any file of the user is (the mode the user's umask leaves).
    for (int attempt = 0; attempt < 10; ++attempt) {
        QFile next(pendingPictureName(page));
        if (next.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_next = next.fileName();
            return {};
        }
        if (next.error() != QFileDevice::OpenError || !QFile::exists(next.fileName())) {
            return ExportFile::cannotWrite(page, next.errorString());
        }
    }
    return ExportFile::cannotWrite(page, QString());
}

Result<void> PictureStream::add(const ReportPage &page)
{
    if (m_next.isEmpty()) {
        if (auto opened = openNext(); !opened.ok()) {
            return opened;
        }
    }
    const QString name = ReportExport::pageFileName(m_file, int(m_pending.size()) + 1);
    const QImage image = PageRenderer::inDepth(
        PageRenderer::pageImage(page, m_options.pageSize, m_options.dpi), m_options.bitsPerPixel);
    QFile file(m_next);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return ExportFile::cannotWrite(name, file.errorString());
    }
    if (m_options.format == QLatin1String("EMF")) {
        const QByteArray bytes = EmfWriter::emf(image, m_options.dpi / 25.4);
        if (file.write(bytes) != bytes.size()) {
            return ExportFile::cannotWrite(name, file.errorString());
        }
    } else {
        QImageWriter writer(&file, m_options.format.toLatin1());
        if (m_options.format == QLatin1String("JPEG")) {
            writer.setQuality(m_options.jpegQuality);
        }
        if (!writer.write(image)) {
            return ExportFile::cannotWrite(name, writer.errorString());
        }
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        return ExportFile::cannotWrite(name, file.errorString());
    }
    file.close();
    m_pending.push_back(m_next);
    m_next.clear();
    return {};
}

QStringList PictureStream::files() const
{
    QStringList files;
    for (std::size_t page = 0; page < std::max<std::size_t>(1, m_pending.size()); ++page) {
        files.append(ReportExport::pageFileName(m_file, int(page) + 1));
    }
    return files;
}

Result<void> PictureStream::commit()
{
    if (m_pending.empty()) {
        if (auto blank = add(ReportPage()); !blank.ok()) {
            return blank;
        }
    }
    if (!m_next.isEmpty()) {
        QFile::remove(m_next);
        m_next.clear();
    }
    const QStringList names = files();
    for (std::size_t page = 0; page < m_pending.size(); ++page) {
        // Each page's file takes the old one's place whole.
        if (std::rename(QFile::encodeName(m_pending[page]).constData(),
                        QFile::encodeName(names[qsizetype(page)]).constData()) != 0) {
            return ExportFile::cannotWrite(names[qsizetype(page)],
                                           QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    m_committed = true;
    return {};
}

} // namespace tarvo::report
