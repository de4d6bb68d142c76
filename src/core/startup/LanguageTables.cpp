#include "core/startup/LanguageTables.h"

#include "core/frame/FrameWindowTexts.h"
#include "core/startup/GermanButtonTexts.h"
#include "core/startup/ProgramGlobals.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvo::core {

void LanguageTables::apply(bool german)
{
    if (!german) {
        ProgramGlobals::setWeekdayNames(DayDate::weekdayNames(DayDate::Language::English));
        return;
    }
    Translator::instance().addTable();
    Translator::instance().addTable(frameWindowTexts());
    ProgramGlobals::setWeekdayNames(DayDate::weekdayNames(DayDate::Language::German));
    if (QCoreApplication *app = QCoreApplication::instance()) {
        static GermanButtonTexts *buttons = nullptr;
        if (!buttons) {
            // Qt's own dialogs (choosing a file, a printer, a colour) and the edit menus of its
            // fields speak German through Qt's translation; the buttons below, installed after
            // it, keep the program's words.
            auto *qt = new QTranslator(app);
            if (qt->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(qt);
            buttons = new GermanButtonTexts;
            buttons->setParent(app);
            QCoreApplication::installTranslator(buttons);
        }
    }
}

PictureLocale LanguageTables::pictureLocale(const QLocale &system, bool german)
{
    PictureLocale locale = PictureLocale::fromLocale(system);
    if (!german)
        return locale;
    const PictureLocale names = PictureLocale::german();
    if (system.language() != QLocale::German) {
        locale.shortDate = names.shortDate;
        locale.longDate = names.longDate;
    }
    locale.monthNames = names.monthNames;
    locale.shortMonthNames = names.shortMonthNames;
    locale.dayNames = names.dayNames;
    return locale;
}

} // namespace tarvo::core
