#include "core/startup/LanguageTables.h"

#include "core/frame/FrameWindowTexts.h"
#include "core/startup/GermanButtonTexts.h"
#include "core/startup/ProgramGlobals.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tarvo::core {

namespace {

// Qt's German and the German buttons, made once and installed while the program speaks German.
QPointer<QTranslator> g_qtGerman;
QPointer<GermanButtonTexts> g_germanButtons;

} // namespace

void LanguageTables::apply(bool german)
{
    Translator::instance().clear();
    if (!german) {
        if (g_qtGerman)
            QCoreApplication::removeTranslator(g_qtGerman);
        if (g_germanButtons)
            QCoreApplication::removeTranslator(g_germanButtons);
        ProgramGlobals::setWeekdayNames(DayDate::weekdayNames(DayDate::Language::English));
        return;
    }
    Translator::instance().addTable();
    Translator::instance().addTable(frameWindowTexts());
    ProgramGlobals::setWeekdayNames(DayDate::weekdayNames(DayDate::Language::German));
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (!g_germanButtons) {
            // Qt's own dialogs (choosing a file, a printer, a colour) and the edit menus of its
            // fields speak German through Qt's translation; the buttons below, installed after
            // it, keep the program's words.
            g_qtGerman = new QTranslator(app);
            if (!g_qtGerman->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                delete g_qtGerman;
            g_germanButtons = new GermanButtonTexts;
            g_germanButtons->setParent(app);
        }
        if (g_qtGerman)
            QCoreApplication::installTranslator(g_qtGerman);
        QCoreApplication::installTranslator(g_germanButtons);
    }
}

bool LanguageTables::germanDesktop(const QLocale &system)
{
    const QStringList languages = system.uiLanguages();
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::German;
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
