/*
 * Gives the Insert, Change and Delete buttons of a window the captions set in a settings record,
 * where a flag per kind says whether that kind's text replaces the caption.
 */
#include "core/ui/RecordButtonCaptions.h"

#include "platform/data/Record.h"

#include <QAbstractButton>
#include <QWidget>

namespace tarvo::core::ui {

QString recordButtonCaption(const data::Record &settings, const QString &kind)
{
    // Example: kind Insert reads PAR:OverrideInsert and, when it is not 0, PAR:InsertText; an
    // empty result means the button keeps its caption.
    if (!settings.isValid() || settings.integer(QStringLiteral("PAR:Override") + kind) == 0)
        return {};
    return settings.text(QStringLiteral("PAR:") + kind + QStringLiteral("Text")).trimmed();
}

void applyRecordButtonCaptions(QWidget *window, const data::Record &settings)
{
    if (!window)
        return;
    for (const char *kind : {"Insert", "Change", "Delete"}) {
        const QString name = QString::fromLatin1(kind);
        const QString caption = recordButtonCaption(settings, name);
        // An override whose text is blank also leaves the buttons unchanged.
        if (caption.isEmpty())
            continue;
        // A list's buttons are named for their request, with the list's suffix ("Insert:4").
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            const QString object = button->objectName();
            // Case is ignored: "insert" and "Insert:4" match, "InsertAll" does not.
            if (object.compare(name, Qt::CaseInsensitive) == 0 ||
                object.startsWith(name + QLatin1Char(':'), Qt::CaseInsensitive))
                button->setText(caption);
        }
    }
}

} // namespace tarvo::core::ui
