#pragma once

#include "platform/runtime/Result.h"
#include "report/PendingFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace tarvo::report {

// The report's files on disk. Each is written under a name of its own beside the file and takes
// the old file's place only once it is whole, so a killed export leaves the old file or the new
// one, and at most a file under such a name, which the next export of the same file on the same
// computer removes.
namespace ExportFile {

// Why the file cannot be written, in the user's words: the file, and the folder that is missing, a
// plain file, or closed to the user; else the system's reason. Code -12.
Error cannotWrite(const QString &file, const QString &systemReason);
// The same where a step on the way failed: `what` names the step and its file, the system's error
// (errno) why.
Error failed(const QString &file, const QString &what, int systemError);
// The name a file has while an export writes it: hidden, in the file's folder, and marked as this
// process's, as a hold names its owner (".tarvo-export-<ProcessIdentity::mark>-<six letters or
// digits>~<the file's name>"), a name no file of the user's has; another each time.
QString pendingName(const QString &file);
// Removes what exports killed before their rename left of an export's files (the file, its numbered
// pages and its pictures): only names marked as an export's whose process is seen to have ended
// (ProcessIdentity::ended). A name of another computer or namespace, of a copy that could not tell
// where it ran, of an older copy (which named its process number alone) or one that does not read
// as such a name stays. An export calls it once before its first file.
void removeLeftNames(const QString &exportFile);
// Writes the contents whole.
Result<void> write(const QString &path, const QByteArray &contents);

} // namespace ExportFile

// One file of an export, written under its pending name and put in the old file's place on commit
// (a file that is a link: the file it leads to, as the user's other programs write it). Dropped
// before that, or when the commit fails, it removes what it wrote from the folder it made it in,
// also once it is finished and wherever that folder was moved.
class ExportTarget final {
  public:
    // The files of one export share their folder's handle (`folder`, when it is the file's).
    explicit ExportTarget(const QString &path, std::shared_ptr<const PendingFolder> folder = {});
    ~ExportTarget();
    ExportTarget(const ExportTarget &) = delete;
    ExportTarget &operator=(const ExportTarget &) = delete;

    Result<void> open();
    // Where the contents go between open and commit.
    QFile &device() { return m_file; }
    // Ends the writing: the file waits whole under its pending name, closed, until commit.
    Result<void> finish();
    // Puts the whole file in the old one's place.
    Result<void> commit();
    Error cannotWrite() const;
    QString pendingPath() const { return m_pending; }

  private:
    QString m_path;    // the file as the user named it
    QString m_target;  // the file that is replaced
    QString m_pending; // where it waits until commit
    std::shared_ptr<const PendingFolder> m_folder;
    QFile m_file;
    bool m_opened = false;
    bool m_committed = false;
};

} // namespace tarvo::report
