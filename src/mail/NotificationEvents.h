#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// The events a notification rule may name, and the values offered for each: the issue form
// fires a rule by these very texts.
class NotificationEvents final {
  public:
    static inline const QString Entered = QStringLiteral("Record entered");
    static inline const QString Changed = QStringLiteral("Record changed");
    static inline const QString Deleted = QStringLiteral("Record deleted");
    // Stored as it stands, whatever the language.
    static inline const QString Any = QStringLiteral("Any");

    // The three record events, then the field events sorted by name.
    static QStringList events();
    static bool isRecordEvent(const QString &event);
    // "Any" and the values of the event's reference list (nothing for a record event).
    static QStringList values(data::Session &session, const QString &event, bool workflow,
                              const std::function<QString(const QString &)> &translate);
};

} // namespace tarvo::mail
