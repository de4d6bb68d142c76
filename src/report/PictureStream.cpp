#include "report/PictureStream.h"

#include "platform/runtime/Translator.h"
#include "platform/runtime/Worker.h"
#include "report/EmfWriter.h"
#include "report/ExportFile.h"
#include "report/PageRenderer.h"
#include "report/ReportExport.h"
#include "report/TextLayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <semaphore>
#include <unistd.h>

namespace tarvo::report {

namespace {

// Draws the page and writes it into its file, which is there already in the folder; why not, if it
// cannot be. The file is opened in that folder, wherever it is now, and never made anew: a folder
// put where the export's was gets nothing of it.
std::optional<QString> writePicturePage(const ReportPage &page, const PictureStream::Options &options,
                                        const PendingFolder &folder, const QString &pending,
                                        TextLayouts &texts)
{
    const QImage image = PageRenderer::inDepth(
        PageRenderer::pageImage(page, options.pageSize, options.dpi, &texts), options.bitsPerPixel);
    const int handle = folder.reopen(QFileInfo(pending).fileName());
    if (handle < 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    QFile file;
    if (!file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return file.errorString();
    }
    if (options.format == QLatin1String("EMF")) {
        const QByteArray bytes = EmfWriter::emf(image, options.dpi / 25.4);
        if (file.write(bytes) != bytes.size()) {
            return file.errorString();
        }
    } else {
        QImageWriter writer(&file, options.format.toLatin1());
        if (options.format == QLatin1String("JPEG")) {
            writer.setQuality(options.jpegQuality);
        }
        if (!writer.write(image)) {
            return writer.errorString();
        }
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        return file.errorString();
    }
    file.close();
    return std::nullopt;
}

} // namespace

// The worker that draws and writes the pages handed to it, in order. After a page that cannot be
// written it writes no more.
class PictureStream::Writer {
  public:
    struct Failure {
        QString page; // the page's file as it is named on commit
        QString reason;
    };

    Writer(const Options &options, std::shared_ptr<const PendingFolder> folder)
        : m_options(options), m_folder(std::move(folder))
    {
    }
    // Stops after the page in hand: the worker, its last member, ends first and drops the pages
    // waiting unwritten.
    ~Writer() = default;

    // Waits while two pages wait already. False when a page could not be written.
    bool hand(ReportPage page, const QString &pending, const QString &name)
    {
        m_room.acquire();
        if (failure()) {
            m_room.release();
            return false;
        }
        m_worker.post([this, page = std::move(page), pending, name](WorkerStop &) {
            // Begun, it no longer waits: the next page may come.
            m_room.release();
            if (failure())
                return;
            if (const std::optional<QString> reason =
                    writePicturePage(page, m_options, *m_folder, pending, m_texts)) {
                std::lock_guard lock(m_mutex);
                m_failure = Failure{name, *reason};
            }
        });
        return true;
    }

    std::optional<Failure> finish()
    {
        m_worker.finish();
        return failure();
    }

    std::optional<Failure> failure()
    {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }

  private:
    static constexpr std::ptrdiff_t kMostWaiting = 2;

    const Options m_options;
    const std::shared_ptr<const PendingFolder> m_folder;
    TextLayouts m_texts;                                        // the worker's own
    std::counting_semaphore<kMostWaiting> m_room{kMostWaiting}; // pages that may wait besides the one drawn
    std::mutex m_mutex;
    std::optional<Failure> m_failure;
    Worker m_worker{QStringLiteral("PictureStream")}; // last: it ends before the rest goes
};

PictureStream::PictureStream(const QString &file, const Options &options) : m_file(file), m_options(options)
{
}

PictureStream::~PictureStream()
{
    m_writer.reset();
    if (m_committed || !m_folder) {
        return;
    }
    // From the folder they were made in, wherever it is now.
    for (const QString &pending : m_pending) {
        m_folder->remove(QFileInfo(pending).fileName());
    }
    if (!m_next.isEmpty()) {
        m_folder->remove(QFileInfo(m_next).fileName());
    }
}

Result<std::unique_ptr<PictureStream>> PictureStream::open(const QString &file, const Options &options)
{
    std::unique_ptr<PictureStream> stream(new PictureStream(file, options));
    ExportFile::removeLeftNames(file);
    auto folder = PendingFolder::open(QFileInfo(file).absolutePath());
    if (!folder.ok()) {
        return ExportFile::cannotWrite(file, folder.error().message);
    }
    stream->m_folder = std::move(folder).value();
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
        const QString next = ExportFile::pendingName(page);
        const int handle = m_folder->create(QFileInfo(next).fileName());
        const int made = errno;
        if (handle >= 0) {
            ::close(handle);
            m_next = next;
            return {};
        }
        if (made != EEXIST) {
            return ExportFile::failed(
                page, translated("The file %1 cannot be made").arg(QDir::toNativeSeparators(next)), made);
        }
    }
    return ExportFile::cannotWrite(page, QString::fromLocal8Bit(std::strerror(EEXIST)));
}

Result<void> PictureStream::add(const ReportPage &page)
{
    if (!m_writer) {
        m_writer = std::make_unique<Writer>(m_options, m_folder);
    }
    if (auto failure = m_writer->failure()) {
        return ExportFile::cannotWrite(failure->page, failure->reason);
    }
    if (m_next.isEmpty()) {
        if (auto opened = openNext(); !opened.ok()) {
            return opened;
        }
    }
    const QString name = ReportExport::pageFileName(m_file, int(m_pending.size()) + 1);
    if (!m_writer->hand(page, m_next, name)) {
        return finishWriting();
    }
    m_pending.push_back(m_next);
    m_next.clear();
    return {};
}

Result<void> PictureStream::finishWriting()
{
    if (!m_writer) {
        return {};
    }
    if (auto failure = m_writer->finish()) {
        return ExportFile::cannotWrite(failure->page, failure->reason);
    }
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
    if (auto written = finishWriting(); !written.ok()) {
        return written;
    }
    if (!m_next.isEmpty()) {
        m_folder->remove(QFileInfo(m_next).fileName());
        m_next.clear();
    }
    const QStringList names = files();
    for (std::size_t page = 0; page < m_pending.size(); ++page) {
        // Each page's file takes the old one's place whole.
        if (std::rename(QFile::encodeName(m_pending[page]).constData(),
                        QFile::encodeName(names[qsizetype(page)]).constData()) != 0) {
            const int renamed = errno;
            return ExportFile::failed(names[qsizetype(page)],
                                      translated("%1 cannot be renamed to %2")
                                          .arg(QDir::toNativeSeparators(m_pending[page]),
                                               QDir::toNativeSeparators(names[qsizetype(page)])),
                                      renamed);
        }
    }
    m_committed = true;
    return {};
}

} // namespace tarvo::report
