#pragma once

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"

namespace tarvo::masterdata::ui {

// The session's file of that label, opened for a list's rows; a file that does not open reports
// through the session's error reporter and the list stays empty.
inline data::FileManager &opened(data::Session &session, const char *label)
{
    data::FileManager &file = *session.file(QString::fromLatin1(label));
    (void)file.open();
    return file;
}

} // namespace tarvo::masterdata::ui
