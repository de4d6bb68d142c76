/*
 * Holds the tips shipped with the program as two fixed tables of 12 caption and text pairs, one
 * English and one German, kept in the same order. fill writes a table into an empty tips file,
 * giving entry i the id i+1. switchLanguage looks each stored row up by that id and rewrites it
 * only while its caption and text still equal the entry of the old language. The id is the only
 * link between the tables, so entry n of one must stay the translation of entry n of the other.
 */
#include "core/tips/ShippedTips.h"

#include "core/tips/TipCursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"

namespace tarvo::core {

namespace {

// Field names in the tips layout; the id ties a row to its position in a table.
const QString Id = QStringLiteral("TIP:ID");
const QString Caption = QStringLiteral("TIP:DESC");
const QString Text = QStringLiteral("TIP:Tip");

} // namespace

// A function-local static is built once on the first call and then returned by reference.
const std::vector<ShippedTips::Entry> &ShippedTips::english()
{
    // Texts are HTML fragments, with &gt; and &amp; written as entities.
    static const std::vector<Entry> tips = {
        {"Filters in the issue list",
         "Click a column of the issue list with the <b>right mouse button</b> to filter the list by the "
         "value under the mouse, or to build a filter of your own. A query that you save can be chosen "
         "again from the <b>Query...</b> button."},
        {"Several sort orders",
         "Sort the issue list by one column, then add further columns to the sort order. Whether sort "
         "orders add up, and in which order they are applied, is set under <b>Extra &gt; User "
         "Settings</b>."},
        {"Date and time stamp",
         "Press the date and time stamp in a text field to insert the date, the time and your initials. "
         "The text it inserts and where it goes is yours to choose under <b>Extra &gt; User Settings</b>, "
         "tab <i>Date &amp; Time Stamp</i>."},
        {"Automatic e-mail notifications",
         "Under <b>Browse &gt; EMail Notification</b> rules send a mail when an issue is entered, changed "
         "or deleted, or when one field changes: to the responsible person, the reporter or any other "
         "address."},
        {"Files stored with the issue",
         "Attach screenshots, logs or documents to an issue on its <i>Attachments</i> tab. They are kept "
         "in the database itself, so every user sees them, with a preview for pictures, PDF, HTML and "
         "text."},
        {"Duplicating issues",
         "<b>Duplicate</b> in the issue form makes a new issue from the one you see. Which tabs are copied "
         "along is set under <b>Extra &gt; User Settings</b>, tab <i>Duplicating Bugs</i>."},
        {"Customers and their programs",
         "<b>Browse &gt; Customer</b> keeps your customers with their contact persons, the programs they "
         "bought, their maintenance contracts and the hardware and software they run."},
        {"Release notes",
         "<b>Browse &gt; Generate Release Notes</b> writes the resolved issues of a release into a text "
         "file, built from header, group, detail and footer texts that you can change."},
        {"Rights for every button",
         "The security system under <b>Extra &gt; Security-System</b> decides for each user which menu "
         "items, buttons and fields may be used, and which programs he or she sees."},
        {"Colours of the issue list",
         "The issue list colours its rows by status, by priority or by both. Choose the colour mode, and "
         "the colour of tabs that hold data, under <b>Extra &gt; User Settings</b>, tab <i>Colors</i>."},
        {"Mass e-mails",
         "<b>Browse &gt; Mass EMails</b> sends a newsletter or an update notice to a selection of your "
         "customers, and keeps a record of every mail that left."},
        {"Reports of your own",
         "Every list can be printed, previewed or exported. In the print list, <b>Change</b> opens the "
         "report designer, where you lay out lists, file cards and labels of your own."},
    };
    // Returns the same vector on every call.
    return tips;
}

// Must keep the count and order of english(), because switchLanguage pairs the entries by index.
const std::vector<ShippedTips::Entry> &ShippedTips::german()
{
    // The literals are decoded with fromUtf8, so their bytes must be UTF-8 for the umlauts to
    // survive.
    static const std::vector<Entry> tips = {
        {"Filter in der Vorgangsliste",
         "Klicken Sie mit der <b>rechten Maustaste</b> auf eine Spalte der Vorgangsliste, um die Liste nach "
         "dem Wert unter der Maus zu filtern oder einen eigenen Filter zu bauen. Eine gespeicherte Abfrage "
         "wählen Sie über die Schaltfläche <b>Abfrage...</b> wieder aus."},
        {"Mehrere Sortierungen",
         "Sortieren Sie die Vorgangsliste nach einer Spalte und fügen Sie weitere Spalten zur Sortierung "
         "hinzu. Ob Sortierungen sich addieren und in welcher Reihenfolge sie gelten, legen Sie unter "
         "<b>Extra &gt; Benutzer-Einstellungen</b> fest."},
        {"Datums- und Zeitstempel",
         "Mit dem Datums- und Zeitstempel fügen Sie in ein Textfeld Datum, Uhrzeit und Ihr Kürzel ein. "
         "Welchen Text er einfügt und wohin, bestimmen Sie unter <b>Extra &gt; Benutzer-Einstellungen</b>, "
         "Karteikarte <i>Datums- &amp; Zeitstempel</i>."},
        {"Automatische EMail-Benachrichtigungen",
         "Unter <b>Listen &gt; EMail-Benachrichtigung</b> senden Regeln eine Mail, wenn ein Vorgang "
         "erfasst, geändert oder gelöscht wird oder sich ein Feld ändert: an den Verantwortlichen, den "
         "Melder oder jede andere Adresse."},
        {"Dateien beim Vorgang",
         "Hängen Sie Bildschirmfotos, Protokolle oder Dokumente auf der Karteikarte <i>Anhänge</i> an einen "
         "Vorgang an. Sie liegen in der Datenbank selbst, jeder Benutzer sieht sie, mit Vorschau für "
         "Bilder, PDF, HTML und Text."},
        {"Vorgänge duplizieren",
         "<b>Duplizieren</b> im Vorgangsformular legt aus dem angezeigten Vorgang einen neuen an. Welche "
         "Karteikarten mitkopiert werden, legen Sie unter <b>Extra &gt; Benutzer-Einstellungen</b>, "
         "Karteikarte <i>Vorgänge duplizieren</i>, fest."},
        {"Kunden und ihre Programme",
         "<b>Listen &gt; Kunde</b> verwaltet Ihre Kunden mit Ansprechpartnern, gekauften Programmen, "
         "Wartungsverträgen und der Hard- und Software, mit der sie arbeiten."},
        {"Release Notes",
         "<b>Listen &gt; Release Notes erzeugen</b> schreibt die erledigten Vorgänge eines Releases in "
         "eine Textdatei, aufgebaut aus Kopf-, Gruppen-, Detail- und Fußtexten, die Sie anpassen können."},
        {"Rechte für jede Schaltfläche",
         "Das Sicherheitssystem unter <b>Extra &gt; Sicherheitssystem</b> legt für jeden Benutzer fest, "
         "welche Menüpunkte, Schaltflächen und Felder er benutzen darf und welche Programme er sieht."},
        {"Farben der Vorgangsliste",
         "Die Vorgangsliste färbt ihre Zeilen nach Status, nach Priorität oder nach beidem. Den Farbmodus "
         "und die Farbe von Karteikarten mit Inhalt wählen Sie unter <b>Extra &gt; "
         "Benutzer-Einstellungen</b>, Karteikarte <i>Farben</i>."},
        {"Massen-EMails",
         "<b>Listen &gt; Massen-EMails</b> sendet einen Newsletter oder eine Update-Nachricht an eine "
         "Auswahl Ihrer Kunden und vermerkt jede versandte Mail."},
        {"Eigene Berichte",
         "Jede Liste lässt sich drucken, in der Vorschau zeigen oder exportieren. In der Druckliste öffnet "
         "<b>Ändern</b> den Report Designer, in dem Sie eigene Listen, Karteikarten und Etiketten "
         "gestalten."},
    };
    // Returns the same vector on every call.
    return tips;
}

Result<void> ShippedTips::fill(data::FileManager &tips, bool german)
{
    // Any row already present stops the fill: a file holding 3 tips written by users gets none
    // added, and a second call adds no duplicates.
    Result<qint64> held = TipCursor(tips).count();
    if (!held)
        return held.error();
    // This return is a success, not an error.
    if (*held > 0)
        return {};
    // The member name must be qualified here because the bool parameter named german hides it.
    const std::vector<Entry> &entries = german ? ShippedTips::german() : english();
    // Ids run from 1 to 12: i = 0 becomes id 1 and i = 11 becomes id 12.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        data::Record record = tips.newRecord();
        record.setValue(Id, qint64(i + 1));
        record.setValue(Caption, QString::fromUtf8(entries[i].caption));
        record.setValue(Text, QString::fromUtf8(entries[i].text));
        // Stops at the first failing insert and keeps the rows already added: if the fifth insert
        // fails, ids 1 to 4 remain, and a later fill sees a count of 4 and adds nothing.
        if (Result<void> added = tips.insert(record); !added)
            return added;
    }
    return {};
}

Result<void> ShippedTips::switchLanguage(data::FileManager &tips, bool german)
{
    // With german true the rows are read as English and written as German, and with false the
    // other way round.
    const std::vector<Entry> &from = german ? english() : ShippedTips::german();
    const std::vector<Entry> &to = german ? ShippedTips::german() : english();
    // The rows are read through the TIP:KeyID key.
    data::View view(tips, QStringLiteral("TIP:KeyID"));
    // The limit is from.size() + 1, which is 13 with 12 entries.
    Result<std::vector<data::Record>> rows = view.rowsAfter(nullptr, int(from.size()) + 1);
    if (!rows)
        return rows.error();
    for (const data::Record &row : *rows) {
        data::Record record = row;
        // An id outside 1 to 12, such as 0 or 13, has no shipped entry to compare against, so the
        // row stays as it is.
        const qint64 id = record.integer(Id);
        if (id < 1 || id > qint64(from.size()))
            continue;
        // The id is converted to an index: id 3 gives index 2.
        const Entry &was = from[std::size_t(id - 1)];
        // A tip the users changed is theirs.
        if (record.text(Caption) != QString::fromUtf8(was.caption) ||
            record.text(Text) != QString::fromUtf8(was.text))
            continue;
        // stored keeps the row as read, while record carries the new texts; update receives both.
        const data::Record &stored = row;
        record.setValue(Caption, QString::fromUtf8(to[std::size_t(id - 1)].caption));
        record.setValue(Text, QString::fromUtf8(to[std::size_t(id - 1)].text));
        // The first failed update ends the loop, leaving earlier rows switched; a second run skips
        // those rows because they no longer match the old language.
        if (Result<void> written = tips.update(record, stored); !written)
            return written;
    }
    // Rows that were skipped do not count as failures.
    return {};
}

} // namespace tarvo::core
