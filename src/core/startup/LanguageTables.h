#pragma once

#include "platform/runtime/PictureLocale.h"

#include <QLocale>

namespace tarvo::core {

// The interface language's tables that the start-up sets once the settings are read: the
// translator's table, the month and weekday names and the standard button texts.
class LanguageTables final {
  public:
    // German: the translation table, German month, weekday and button names. Otherwise English:
    // a German set before (the desktop's language, until the settings were read) is undone.
    static void apply(bool german);
    // Whether the desktop's first language is German: the program speaks it until it has read the
    // settings of a data folder (the path dialog may ask before that).
    static bool germanDesktop(const QLocale &system);
    // The date and time formats and the names that every list, form, print and export shows
    // dates with: the system's formats. A German interface shows German names, and on a system
    // in another language German dates too (the day first, "13.12.2026"), as its clock does.
    static PictureLocale pictureLocale(const QLocale &system, bool german);
};

} // namespace tarvo::core
