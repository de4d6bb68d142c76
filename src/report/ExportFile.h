#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace tarvo::report {

// The report's files on disk. Each is written to a nameless file in its own folder that takes the
// old file's place only once it is whole (QSaveFile), so a killed export leaves the old file or the
// new one and nothing beside them.
namespace ExportFile {

// Why the file cannot be written, in the user's words: the file, and the folder that is missing, a
// plain file, or closed to the user; else the system's reason. Code -12.
Error cannotWrite(const QString &file, const QString &systemReason);
// The nameless file takes a name of its own (the file's name, a dot, six letters or digits) for the
// instant before it replaces the old one; a copy killed in that instant leaves it behind. Removes
// what such copies left of an export's files: the file, its numbered pages and its pictures. An
// export calls it once before its first file.
void removeLeftNames(const QString &exportFile);
// Opens the file for writing whole.
Result<void> open(QSaveFile &file);
// Writes the contents whole.
Result<void> write(const QString &path, const QByteArray &contents);
// Puts the whole file in the old one's place.
Result<void> commit(QSaveFile &file);

} // namespace ExportFile

} // namespace tarvo::report
