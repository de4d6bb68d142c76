/*
 * Builds the texts and looks shared by the issue sub-forms from the settings record: a translated
 * "by … at date" line, a text colour read from PAR:COLOR, and a date and time stamp put into a
 * memo control from the user's settings file, with the settings record's stamp template as
 * fallback.
 */
#include "issues/ui/subforms/SubFormTexts.h"

#include "core/stamp/StampSource.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/StampTextControl.h"
#include "issues/ui/subforms/SubFormUser.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QPalette>
#include <QWidget>

namespace tarvo::issues::ui {

QString SubFormTexts::dateLine(const char *words, const QString &initials, qint64 date)
{
    // The initials are clipped before joining. The date uses the same picture that the attachment
    // form gives its date field.
    return translated(words) + QLatin1Char(' ') + Text::clip(initials) + QLatin1Char(' ') + translated("at") +
           QLatin1Char(' ') + Picture::format(date, QStringLiteral("@D017B"));
}

QColor SubFormTexts::displayColour()
{
    const qint64 colour = core::SettingsRecord::instance().record().integer(QStringLiteral("PAR:COLOR"));
    // A negative setting means no colour; the invalid QColor returned makes colourText do nothing.
    // Otherwise the low byte is red, the next green and the third blue, e.g. 0x0000FF gives pure
    // red and 0xFF0000 pure blue.
    if (colour < 0)
        return {};
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void SubFormTexts::colourText(QWidget *widget, const QColor &colour)
{
    if (!widget || !colour.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

bool SubFormTexts::stamp(QWidget *control, const SubFormUser &user, qsizetype maxLength)
{
    const data::Record settings = core::SettingsRecord::instance().record();
    // The settings record's template and insert position are only passed as the fallback for
    // readStampSource, which reads the user's file.
    core::StampSettings fallback;
    fallback.templateText = settings.text(QStringLiteral("PAR:DateTimeStamp"));
    fallback.insertPosition = int(settings.integer(QStringLiteral("PAR:DateTimeStampInsPos")));
    const core::StampSource source = core::readStampSource(user.userIniPath, fallback);
    return core::ui::insertDateTimeStamp(control, source, core::currentStampValues(user.mak), maxLength);
}

} // namespace tarvo::issues::ui
