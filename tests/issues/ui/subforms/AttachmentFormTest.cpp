/*
 * Tests the attachment form UpdateAttachments on a SubFormFolder store, and the AttachmentPreview
 * widget on its own. The fixture installs a RecordingDesktop, so opened files and addresses are
 * recorded and not opened, points the user's AttachPath at a temp folder for the form's copies,
 * and looks up program Alpha for new attachments. Tests open a form through insert(), feed it a
 * file, the clipboard or a hand-edited copy, then check the bytes read back from AttachmentFiles,
 * the Attachments row, the messages and the files left on disk. refuseStoredBytes makes the store
 * reject new AttachmentFiles rows, so the failed-save path can be run.
 */
#include "SubFormFolder.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "issues/attachments/AttachmentContent.h"
#include "issues/ui/subforms/AttachmentPreview.h"
#include "issues/ui/subforms/LibraryImageView.h"
#include "issues/ui/subforms/UpdateAttachments.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/IniFile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBrowser>

namespace tarvo::issues::test {

namespace {

using issues::ui::AttachmentPreview;
using issues::ui::SubFormOwner;
using issues::ui::UpdateAttachments;

// Opens nothing; remembers what it was asked to open.
class RecordingDesktop final : public Desktop {
  public:
    bool openUrl(const QUrl &url) override
    {
        // Every address is recorded and reported as opened.
        urls << url;
        return true;
    }
    bool openFile(const QString &path) override
    {
        files << path;
        // accept lets a test make opening a file fail; by default it succeeds.
        return accept;
    }
    QList<QUrl> urls;
    QStringList files;
    bool accept = true;
};

class AttachmentForm : public SubFormFolder {
  protected:
    void SetUp() override
    {
        SubFormFolder::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Installed before any form is opened, so every open during the test reaches this
        // recorder.
        Desktop::setInstance(&desktop);
        QDir().mkpath(dir.file(QStringLiteral("temp")));
        // The form writes its temporary copies under this folder, created first, so the tests can
        // check where copies land.
        ASSERT_TRUE(IniFile(user.userIniPath)
                        .setValue(QStringLiteral("User Settings"), QStringLiteral("AttachPath"),
                                  dir.file(QStringLiteral("temp")))
                        .ok());
        alpha = folder->programId(QStringLiteral("Alpha"));
    }
    void TearDown() override
    {
        SubFormFolder::TearDown();
        // The recorder is removed only after the base TearDown has run.
        Desktop::setInstance(nullptr);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.file(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT cannot return from a helper that yields a
        // value; the path is returned either way.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray stored(qint64 id)
    {
        data::Record content;
        // Reads the attachment's stored row through AttachmentContent and returns its blob, the
        // bytes the tests compare with what went in.
        EXPECT_TRUE(AttachmentContent::read(file(QStringLiteral("AttachmentFiles")), id, content).ok());
        return content.bytes(AttachmentContent::blobField());
    }
    QPointer<UpdateAttachments> insert()
    {
        // Opens an insert form for program alpha; the tests check the saved row's PrgID against
        // it.
        auto form = run<UpdateAttachments>(Request::Insert, user, SubFormOwner{0, alpha});
        EXPECT_TRUE(form && form->isOpen());
        return form;
    }

    // The store refuses (or takes again) every new record of stored bytes, as a full disk would.
    void refuseStoredBytes(bool refuse)
    {
        (void)file(QStringLiteral("AttachmentFiles"));
        // On Postgres a CHECK that IDs be negative is added NOT VALID, so existing rows are left
        // alone while every new row with a positive ID is refused. Other stores get a trigger that
        // aborts each insert with 'disk full'. Passing false drops what true added.
        const bool postgres = GetParam() == data::StoreKind::Postgres;
        const QString sql =
            postgres ? (refuse ? QStringLiteral("ALTER TABLE \"AttachmentFiles\" ADD CONSTRAINT refuse "
                                                "CHECK (\"ID\" < 0) NOT VALID")
                               : QStringLiteral("ALTER TABLE \"AttachmentFiles\" DROP CONSTRAINT refuse"))
                     : (refuse ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"AttachmentFiles\" "
                                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               : QStringLiteral("DROP TRIGGER refuse"));
        auto conn = session().connection();
        ASSERT_TRUE(conn.ok());
        const auto done = (*conn)->execDirect(sql);
        // The store's own error text is shown if the statement fails.
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    }

    RecordingDesktop desktop;
    qint64 alpha = 0;
};

QByteArray pictureBytes(const char *format);

QByteArray noise(qsizetype size)
{
    // Left uninitialised because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run; bounded(256) covers all byte values, zero
    // included.
    QRandomGenerator random(77);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

TEST_P(AttachmentForm, BytesInEqualBytesOutThroughTheFormAndItsTemporaryCopy)
{
    // 200000 random bytes, so the round trip covers every byte value, far below the form's size
    // limit.
    const QByteArray bytes = noise(200000);
    const QString source = writeFile(QStringLiteral("trace.bin"), bytes);
    auto form = insert();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->takeFile(source));
    form->descriptionEdit()->setText(QStringLiteral("Trace"));
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(response, Response::Completed);
    EXPECT_TRUE(QFile::exists(source)) << "the box was not set";
    // The saved attachment is found by its description; exactly one row must carry it.
    const QVariantList ids =
        folder->column(QStringLiteral("SELECT \"ID\" FROM \"Attachments\" WHERE \"Description\" = 'Trace'"));
    ASSERT_EQ(ids.size(), 1);
    const qint64 id = ids.first().toLongLong();
    EXPECT_EQ(stored(id), bytes);
    // The row also belongs to program alpha and names JDO as its creator.
    EXPECT_EQ(
        count(QStringLiteral("Attachments"),
              QStringLiteral("\"PrgID\" = %1 AND \"CREATEDBY\" = 'JDO' AND \"Preview\" = 2").arg(alpha)),
        1);
    drain();

    // Points the Attachments file at the saved ID, so the View form opened with an empty owner
    // shows that attachment.
    pointAt(QStringLiteral("Attachments"), QStringLiteral("ID"), id);
    auto view = run<UpdateAttachments>(Request::View, user, SubFormOwner{});
    ASSERT_TRUE(view && view->isOpen());
    EXPECT_EQ(view->content(), bytes);
    const QString copy = view->temporaryCopy();
    ASSERT_FALSE(copy.isEmpty());
    // The copy keeps the stored file name, "trace.bin".
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("trace.bin"));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), bytes);
    // Closed before cancel, so the form can remove the file.
    copied.close();
    ASSERT_TRUE(view->cancel());
    EXPECT_FALSE(QFile::exists(copy)) << "the form's temporary copies go when it closes";
}

TEST_P(AttachmentForm, TheOriginalIsRemovedOnlyAfterTheAttachmentIsSaved)
{
    const QString source = writeFile(QStringLiteral("scan.txt"), QByteArray("scanned text"));
    auto form = insert();
    ASSERT_TRUE(form);
    // Ticking the box is written to the user's ini at once, before anything is saved.
    form->removeOriginalBox()->setChecked(true);
    EXPECT_EQ(IniFile(user.userIniPath)
                  .intValue(QStringLiteral("UpdateAttachments"), QStringLiteral("RemoveOriginalFile"), 0),
              1);
    ASSERT_TRUE(form->takeFile(source));
    form->descriptionEdit()->setText(QStringLiteral("Scan"));
    EXPECT_TRUE(QFile::exists(source)) << "read is not saved";

    // The stored bytes cannot be written: the save fails and the original stays.
    refuseStoredBytes(true);
    // With the stored bytes refused, OK fails and leaves the form open with the original file
    // untouched.
    EXPECT_FALSE(form->ok());
    EXPECT_TRUE(form->isOpen());
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(count(QStringLiteral("Attachments"), QStringLiteral("\"Description\" = 'Scan'")), 0);

    refuseStoredBytes(false);
    // The same open form saves once the refusal is lifted; only now is the original removed.
    ASSERT_TRUE(form->ok());
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(count(QStringLiteral("Attachments"), QStringLiteral("\"Description\" = 'Scan'")), 1);
}

TEST_P(AttachmentForm, ATooLargeFileIsRefusedWithItsMessageAndCancelLeavesNothing)
{
    const QString big = dir.file(QStringLiteral("big.iso"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes the file one byte over the limit without writing its content; the scope
        // closes it before the form reads it.
        ASSERT_TRUE(file.resize(AttachmentContent::MaxSize + 1));
    }
    const qint64 before = count(QStringLiteral("Attachments"));
    auto form = insert();
    ASSERT_TRUE(form);
    // A refused file leaves the form's content empty and shows one message, both lines joined by
    // "|".
    EXPECT_FALSE(form->takeFile(big));
    EXPECT_EQ(messages.texts(),
              QStringList{
                  QStringLiteral("The attachment is too large!|Attachments can have a max. size of 16MB!")});
    EXPECT_TRUE(form->content().isEmpty());
    // No file name: OK only beeps.
    form->descriptionEdit()->setText(QStringLiteral("Image of a disc"));
    // A description alone is not enough: with no file name, OK fails and beeps exactly once.
    EXPECT_FALSE(form->ok());
    EXPECT_EQ(messages.beeps().size(), 1u);
    ASSERT_TRUE(form->cancel());
    // Cancel leaves no row in either table.
    EXPECT_EQ(count(QStringLiteral("Attachments")), before);
    EXPECT_EQ(count(QStringLiteral("AttachmentFiles")), 0);
}

TEST_P(AttachmentForm, ItsHelpButtonAsksForThePageOfAttachments)
{
    auto form = insert();
    ASSERT_TRUE(form);
    form->window()->findChild<QPushButton *>(QStringLiteral("Help"))->click();
    // The help page is looked for in a help folder next to the application; there is none here, so
    // the message names that path and no address is opened.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The help page \"%1/help/UpdateAttachments.htm\" "
                                                           "could not be found!")
                                                .arg(QCoreApplication::applicationDirPath())});
    EXPECT_TRUE(desktop.urls.isEmpty());
    ASSERT_TRUE(form->cancel());
}

TEST_P(AttachmentForm, AStoredNameNeverLeadsTheTemporaryCopyOutOfItsFolder)
{
    // Canonical path with a trailing slash, so a sibling folder whose name merely begins with
    // "temp" cannot pass the prefix test.
    const QString temp = QDir(dir.file(QStringLiteral("temp"))).canonicalPath() + QLatin1Char('/');
    // Stored names with parent steps, an absolute path, backslash steps and ".." alone; each is
    // written into the record after a real file has been taken.
    for (const char *hostile : {"../../x", "/etc/passwd", "..\\..\\boot.ini", ".."}) {
        SCOPED_TRACE(hostile);
        auto form = insert();
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->takeFile(writeFile(QStringLiteral("plain.txt"), QByteArray("plain"))));
        form->record().setValue(QStringLiteral("ATT:Attachment"), QString::fromLatin1(hostile));
        const QString copy = form->temporaryCopy();
        ASSERT_FALSE(copy.isEmpty());
        // The copy, after links and ".." are resolved, must lie inside the temp folder.
        EXPECT_TRUE(QFileInfo(copy).canonicalFilePath().startsWith(temp)) << copy.toStdString();
        ASSERT_TRUE(form->cancel());
        drain();
    }
    // Nothing appeared at "/x", where "../../x" would have led from the folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/x")));
}

// Another user of the share has put a link in the place of the user's folder for copies.
TEST_P(AttachmentForm, ALinkInPlaceOfTheUsersCopyFolderIsRefusedWithAMessage)
{
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A link named after the user's mak replaces the user's copy folder and points to another
    // folder.
    const QString planted = dir.file(QStringLiteral("temp/") + user.mak);
    ASSERT_TRUE(QFile::link(elsewhere, planted));
    auto form = insert();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->takeFile(writeFile(QStringLiteral("plain.txt"), QByteArray("plain"))));
    messages.clear(); // the preview, which needs a copy too, has said so
    form->openAttachment();
    // Nothing is opened, nothing is written into the other folder, and exactly one stop message
    // names the link.
    EXPECT_TRUE(desktop.files.isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    ASSERT_EQ(messages.stops().size(), 1) << qPrintable(messages.stops().join(u'\n'));
    EXPECT_TRUE(messages.stops().front().contains(planted)) << qPrintable(messages.stops().front());
    ASSERT_TRUE(form->cancel());
}

TEST_P(AttachmentForm, AnEditedCopyIsAskedAboutAndStoredBack)
{
    auto form = insert();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->takeFile(writeFile(QStringLiteral("notes.txt"), QByteArray("first"))));
    form->descriptionEdit()->setText(QStringLiteral("Notes"));
    // Opening writes a copy and hands it to the desktop; the test then rewrites that copy as
    // another program would.
    form->openAttachment();
    ASSERT_EQ(desktop.files.size(), 1);
    // The save button is enabled once the copy has been opened.
    EXPECT_TRUE(form->saveButton()->isEnabled());
    QFile copy(desktop.files.first());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("edited in its program");
    copy.close();
    // Queues Yes for the question OK is expected to ask about the changed copy.
    messages.answer(Button::Yes);
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Attachment has been changed!|Do you want to save the changes?")});
    const QVariantList ids =
        folder->column(QStringLiteral("SELECT \"ID\" FROM \"Attachments\" WHERE \"Description\" = 'Notes'"));
    ASSERT_EQ(ids.size(), 1);
    // The stored bytes are the edited ones, not "first".
    EXPECT_EQ(stored(ids.first().toLongLong()), QByteArray("edited in its program"));
}

TEST_P(AttachmentForm, APastedPictureIsStoredAsPngAndAnEmptyClipboardKeepsTheBytes)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 10));
    // A 64 x 48 picture filled with one colour is put on the clipboard before the form opens, so
    // the paste button starts enabled.
    QGuiApplication::clipboard()->setImage(picture);
    auto form = insert();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->pasteButton()->isEnabled());
    form->pasteFromClipboard();
    // A pasted picture gets the name "Clipboard.png".
    EXPECT_EQ(form->record().text(QStringLiteral("ATT:Attachment")), QStringLiteral("Clipboard.png"));
    const QImage pasted = QImage::fromData(form->content(), "PNG");
    ASSERT_EQ(pasted.size(), QSize(64, 48));
    // The bottom-right pixel keeps its exact colour, as PNG stores it without loss.
    EXPECT_EQ(QColor(pasted.pixel(63, 47)), QColor(200, 40, 10));

    QGuiApplication::clipboard()->clear();
    const QByteArray before = form->content();
    // Pasting from an empty clipboard changes nothing, and the bytes pasted before are what OK
    // stores.
    form->pasteFromClipboard();
    EXPECT_EQ(form->content(), before);
    form->descriptionEdit()->setText(QStringLiteral("Pasted"));
    ASSERT_TRUE(form->ok());
    const QVariantList ids =
        folder->column(QStringLiteral("SELECT \"ID\" FROM \"Attachments\" WHERE \"Description\" = 'Pasted'"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(stored(ids.first().toLongLong()), before);
}

namespace {

// Keeps the issue each print of the sheet hands over.
class SheetReports final : public core::ReportServices {
  public:
    // Keeps the issue of each report request; an empty optional means the form handed none over.
    void browseReports(int, const core::ReportRequest &request) override { issues.push_back(request.issue); }
    std::vector<std::optional<data::Record>> issues;
};

} // namespace

// The sheet prints the issue the calling form hands over, edits not yet stored included; a form
// opened without its issue leaves the print to read the stored one, whatever issue another
// window of the session holds.
TEST_P(AttachmentForm, TheSheetPrintsTheIssueItsCallerHandedOver)
{
    SheetReports reports;
    core::Services::setReports(&reports);
    const QString png = writeFile(QStringLiteral("shot.png"), pictureBytes("PNG"));
    // Issue 5 exists only in memory, described "Not stored yet".
    data::Record issue = file(QStringLiteral("Bugs")).newRecord();
    issue.setValue(QStringLiteral("BUG:ID"), 5);
    issue.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Not stored yet"));
    // The session's shared Bugs buffer holds the same issue with another description; neither
    // print may take it from there.
    data::Record &shared = file(QStringLiteral("Bugs")).buffer();
    shared = issue;
    shared.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Another window's"));
    // First with the issue handed over, then with an empty Record; each run prints once, so two
    // requests are expected.
    for (const data::Record &handed : {issue, data::Record()}) {
        auto form = run<UpdateAttachments>(Request::Insert, user, SubFormOwner{5, 0, handed});
        ASSERT_TRUE(form && form->isOpen());
        ASSERT_TRUE(form->takeFile(png));
        ASSERT_TRUE(form->printButton()->isEnabled());
        form->printButton()->click();
        form->cancel();
        drain();
    }
    // Unregistered before the checks, since the requests are already recorded.
    core::Services::setReports(nullptr);
    ASSERT_EQ(reports.issues.size(), 2U);
    ASSERT_TRUE(reports.issues[0]);
    EXPECT_EQ(reports.issues[0]->text(QStringLiteral("BUG:Description")).trimmed(),
              QStringLiteral("Not stored yet"));
    // Without a handed issue the request carries none.
    EXPECT_FALSE(reports.issues[1]);
}

TARVO_SUBFORM_SUITE(AttachmentForm);

QByteArray pictureBytes(const char *format)
{
    // A 40 x 300 picture in one colour; the preview test checks that exact size.
    QImage picture(40, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    // Saves through a QBuffer, so the picture is encoded in memory with no file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

QByteArray pcxBytes()
{
    // 2 x 1, 24-bit, run-length: red then blue.
    QByteArray file(128, '\0');
    file[0] = char(0x0A);
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    file[8] = 1;
    file[65] = 3;
    file[66] = 2;
    file += QByteArray::fromHex("C1FF00"
                                "0000"
                                "00C1FF");
    return file;
}

QByteArray pdfBytes(const QString &path)
{
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Attached"));
    }
    QFile file(path);
    // An unreadable file yields empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AttachmentPreview, ShowsEachKindOnItsOwnPage)
{
    tarvo::test::TempDir dir;
    QString copyOf;
    QByteArray copyBytes;
    // The preview gets a function that writes the current copyBytes under copyOf in the temp
    // folder and returns that path, or an empty string when the write fails.
    AttachmentPreview preview([&] {
        const QString path = dir.file(copyOf);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(copyBytes) == copyBytes.size() ? path
                                                                                            : QString();
    });
    preview.resize(400, 200);
    // Sets the name and bytes the copy function will use, then shows the file; the option defaults
    // to 2.
    auto show = [&](const char *name, const QByteArray &bytes, int option = 2) {
        copyOf = QString::fromLatin1(name);
        copyBytes = bytes;
        preview.showFile(copyOf, bytes, option);
    };

    show("shot.png", pictureBytes("PNG"));
    ASSERT_EQ(preview.currentPage(), preview.libraryImage());
    EXPECT_EQ(preview.libraryImage()->picture().size(), QSize(40, 300));
    // The extension in capitals is still taken as a library picture, and the first pixel comes out
    // red.
    show("scan.PCX", pcxBytes(), 1);
    ASSERT_TRUE(preview.libraryImage()->hasPicture());
    EXPECT_EQ(QColor(preview.libraryImage()->picture().pixel(0, 0)), QColor(Qt::red));
    // Bytes that do not decode keep the library page, with no picture and no message.
    show("broken.pcx", QByteArray("not a picture"));
    EXPECT_EQ(preview.currentPage(), preview.libraryImage());
    EXPECT_FALSE(preview.libraryImage()->hasPicture()) << "nothing drawn, no message";
    // The extension chooses the page: a ".gif" name lands on the page holding the window image
    // label, though the bytes are PNG.
    show("icon.gif", pictureBytes("PNG"), 2);
    EXPECT_EQ(preview.currentPage()->findChild<QLabel *>(QStringLiteral("Image")), preview.windowImage());
    show("readme.txt", QByteArray("line one\nline two"));
    EXPECT_EQ(preview.currentPage(), preview.textView());
    EXPECT_EQ(preview.textView()->toPlainText(), QStringLiteral("line one\nline two"));
    show("page.html", QByteArray("<html><body><a href='https://example.org'>site</a></body></html>"));
    EXPECT_EQ(preview.currentPage(), preview.htmlView());
    EXPECT_TRUE(preview.htmlView()->toPlainText().contains(QStringLiteral("site")));
    show("manual.pdf", pdfBytes(dir.file(QStringLiteral("source.pdf"))));
    EXPECT_EQ(preview.currentPage(), preview.pdfView());
    EXPECT_EQ(preview.pdfDocument()->pageCount(), 1);
    // A ".tif" file is not among the previewable kinds, so the message page lists the extensions
    // that are.
    show("scan.tif", QByteArray("II*"));
    EXPECT_EQ(preview.currentPage(), preview.messageLabel());
    EXPECT_EQ(
        preview.messageLabel()->text(),
        QStringLiteral("Only .HTML .PDF .ICO .BMP .GIF .JPG .WMF .PCX .PNG .TXT files can be previewed!"));
}

TEST(AttachmentPreview, OpensOnlyWebAndMailAddresses)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://example.org/a", true},
        {"http://example.org", true},
        {"mailto:ann@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"relative/page.html", false},
        {"http://", false},
        {"mailto:", false},
    };
    for (const auto &[address, openable] : cases)
        EXPECT_EQ(AttachmentPreview::isOpenableAddress(QUrl(QString::fromLatin1(address))), openable)
            << address;
}

} // namespace

} // namespace tarvo::issues::test
