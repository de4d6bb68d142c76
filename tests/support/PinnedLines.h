#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::test {

// Compares `lines`, one a line, with the file at `path` below the source tree. With
// TARVO_UPDATE_GOLDEN set the file is written first, so a wanted change is recorded and reviewed as
// a diff of that file.
void expectPinnedLines(const QString &path, const QStringList &lines);

} // namespace tarvo::test
