#include "report/PictureStream.h"

#include "ReportTestSupport.h"
#include "report/ResultCode.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace tarvo::report;
using tarvo::Result;
using tarvo::test::TempDir;

namespace {

// A page whose picture is a named pipe: drawing it waits until the test feeds the pipe a picture,
// so the test knows the page is not drawn before then.
class PipedPicturePage {
  public:
    explicit PipedPicturePage(const TempDir &dir) : m_pipe(dir.file(QStringLiteral("logo.png")))
    {
        std::signal(SIGPIPE, SIG_IGN);
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
        PageItem picture;
        picture.kind = PageItem::Kind::Picture;
        picture.rect = QRectF(10, 10, 40, 20);
        picture.text = m_pipe;
        page.items.push_back(picture);
    }

    // Opens the pipe (waiting for the page's drawing to open it too) and writes a small PNG.
    void feed() const
    {
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        QFile pipe(m_pipe);
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.write(png);
    }

    ReportPage page;

  private:
    QString m_pipe;
};

PictureStream::Options jpegPages()
{
    PictureStream::Options options;
    options.format = QStringLiteral("JPEG");
    options.pageSize = QSizeF(210, 297);
    options.dpi = 50;
    return options;
}

// The pictures written so far under the names they have until commit.
QStringList pendingPictures(const TempDir &dir)
{
    return QDir(dir.path())
        .entryList({QStringLiteral(".tarvo-export-*~page*.jpg")}, QDir::Files | QDir::Dirs | QDir::Hidden);
}

} // namespace

TEST(PictureStreamTest, PagesAreDrawnBesideThePrintNotInIt)
{
    TempDir dir;
    PipedPicturePage piped(dir);
    auto opened = PictureStream::open(dir.file(QStringLiteral("page.jpg")), jpegPages());
    ASSERT_TRUE(opened.ok());
    std::unique_ptr<PictureStream> stream = std::move(opened).value();

    // Should add draw the page itself, it waits for the pipe: fed after a generous wait all the
    // same, so that the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable handedOver;
    bool returned = false;
    bool rescued = false;
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        if (!handedOver.wait_for(lock, std::chrono::minutes(2), [&] { return returned; })) {
            rescued = true;
            lock.unlock();
            piped.feed();
        }
    });
    const Result<void> first = stream->add(piped.page);
    const Result<void> second = stream->add(ReportPage());
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    handedOver.notify_all();
    rescue.join();
    ASSERT_FALSE(rescued) << "the print waited for its page to be drawn";
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // Both pages are handed over and neither is written: the first waits for its picture.
    const QStringList pending = pendingPictures(dir);
    ASSERT_EQ(pending.size(), 2);
    for (const QString &name : pending) {
        EXPECT_EQ(QFileInfo(dir.file(name)).size(), 0) << name.toStdString();
    }

    piped.feed();
    const Result<void> committed = stream->commit();
    ASSERT_TRUE(committed.ok()) << committed.error().message.toStdString();
    EXPECT_EQ(stream->files(),
              QStringList({dir.file(QStringLiteral("page.jpg")), dir.file(QStringLiteral("page2.jpg"))}));
    for (const QString &page : stream->files()) {
        EXPECT_EQ(QImage(page).size(), QSize(413, 585)) << page.toStdString();
    }
    EXPECT_TRUE(pendingPictures(dir).isEmpty());
}

TEST(PictureStreamTest, APageThatCannotBeWrittenIsNamedAndLeavesTheOldFiles)
{
    TempDir dir;
    tarvo::test::writeFile(dir.file(QStringLiteral("page.jpg")), "old");
    PipedPicturePage piped(dir);
    {
        auto opened = PictureStream::open(dir.file(QStringLiteral("page.jpg")), jpegPages());
        ASSERT_TRUE(opened.ok());
        std::unique_ptr<PictureStream> stream = std::move(opened).value();
        ASSERT_TRUE(stream->add(piped.page).ok());
        // While the page waits for its picture, its file becomes a folder it cannot be written to.
        const QStringList pending = pendingPictures(dir);
        ASSERT_EQ(pending.size(), 1);
        ASSERT_TRUE(QFile::remove(dir.file(pending.first())));
        ASSERT_TRUE(QDir(dir.path()).mkdir(pending.first()));
        piped.feed();

        const Result<void> committed = stream->commit();
        ASSERT_FALSE(committed.ok());
        EXPECT_EQ(committed.error().code, ResultCode::PrinterError);
        EXPECT_TRUE(committed.error().message.contains(QStringLiteral("page.jpg")))
            << committed.error().message.toStdString();
        // And so does every page after it.
        const Result<void> later = stream->add(ReportPage());
        ASSERT_FALSE(later.ok());
        EXPECT_EQ(later.error().message, committed.error().message);
    }
    EXPECT_EQ(tarvo::test::readFile(dir.file(QStringLiteral("page.jpg"))), QByteArray("old"));
}

TEST(PictureStreamTest, AStreamDroppedWhileDrawingStopsAndLeavesTheOldFiles)
{
    TempDir dir;
    tarvo::test::writeFile(dir.file(QStringLiteral("page.jpg")), "old");
    PipedPicturePage piped(dir);
    {
        auto opened = PictureStream::open(dir.file(QStringLiteral("page.jpg")), jpegPages());
        ASSERT_TRUE(opened.ok());
        std::unique_ptr<PictureStream> stream = std::move(opened).value();
        ASSERT_TRUE(stream->add(piped.page).ok());
        ASSERT_TRUE(stream->add(ReportPage()).ok());
        ASSERT_TRUE(stream->add(ReportPage()).ok());
        // Dropped as a cancelled print drops it: the page in hand ends, those waiting are not drawn.
        std::thread feeder([&] { piped.feed(); });
        stream.reset();
        feeder.join();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("logo.png"), QStringLiteral("page.jpg")}));
    EXPECT_EQ(tarvo::test::readFile(dir.file(QStringLiteral("page.jpg"))), QByteArray("old"));
}
