/*
 * Holds the German words for the report windows (the list, the definition form, duplicating, the
 * designer, exports, print errors and the shipped layouts) as a constant table of English/German
 * pairs, handed out through reportTextTable(). Translator::addTable() loads this table after the
 * interface, own-text, window and mail tables, and the first row of a key is the one that counts,
 * so an English text already in an earlier table keeps that table's German and its row here has no
 * effect. A key written as a context, an EOT character (\x04) and a text is found only by a lookup
 * with that context, which falls back to the plain row. Placeholders such as %1 and names in
 * braces like {Bugs.ID} appear unchanged in the German text. Rows with parts split by "|" have the
 * same number of parts on both sides, for example "Left|Center|Right" and
 * "Links|Zentriert|Rechts".
 */
#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// The texts of the report windows that the other tables have no row for.
constexpr TranslationPair kReportTexts[] = {
    // The report list.
    {"Reports", "Berichte"},
    {"Report Designer", "Berichtsdesigner"},
    {"Close Window after Printing", "Fenster nach dem Drucken schließen"},
    {"You have to tag the records that should be printed.",
     "Sie müssen die Datensätze markieren, die gedruckt werden sollen."},
    // The printer set-up before a print.
    {"Report", "Bericht"},
    // The report definition form.
    {"Color Depth:", "Farbtiefe:"},
    {"PDF\x04"
     "Resolution:",
     "Auflösung:"},
    {"Text:", "Text:"},
    {"Normal", "Normal"},
    {"High", "Hoch"},
    {"All files", "Alle Dateien"},
    {"Should the report file", "Soll die Berichtsdatei"},
    {"also be deleted?", "ebenfalls gelöscht werden?"},
    {"Confirm Delete", "Löschen bestätigen"},
    {"Cc...", "Cc..."},
    // Duplicating a report.
    {"Duplicate report...", "Bericht duplizieren..."},
    {"The file name %1 is not valid.", "Der Dateiname %1 ist ungültig."},
    {"The file %1 already exists.", "Die Datei %1 ist bereits vorhanden."},
    // The report designer.
    {"Fields and variables:", "Felder und Variablen:"},
    {"Text", "Text"},
    {"Table", "Tabelle"},
    {"Picture", "Bild"},
    {"HTML", "HTML"},
    {"Line", "Linie"},
    {"Rectangle", "Rechteck"},
    {"Field", "Feld"},
    {"Save", "Speichern"},
    {"Column", "Spalte"},
    {"Object", "Objekt"},
    {"Name:", "Name:"},
    {"Left:", "Links:"},
    {"Top:", "Oben:"},
    {"Width:", "Breite:"},
    {"Height:", "Höhe:"},
    {"Font:", "Schrift:"},
    {"Size:", "Größe:"},
    {"Bold", "Fett"},
    {"Italic", "Kursiv"},
    {"Alignment:", "Ausrichtung:"},
    {"Left|Center|Right", "Links|Zentriert|Rechts"},
    {"Appears on:", "Erscheint auf:"},
    {"First page|Every page|Last page", "der ersten Seite|jeder Seite|der letzten Seite"},
    {"Contents:", "Inhalt:"},
    {"Row height:", "Zeilenhöhe:"},
    {"Column widths:", "Spaltenbreiten:"},
    {"Header:", "Kopfzeile:"},
    {"Cells:", "Zellen:"},
    {"Footer:", "Fußzeile:"},
    {"Page", "Seite"},
    {"Paper:", "Papier:"},
    {"Landscape", "Querformat"},
    {"Left margin:", "Rand links:"},
    {"Top margin:", "Rand oben:"},
    {"Right margin:", "Rand rechts:"},
    {"Bottom margin:", "Rand unten:"},
    {"Columns:", "Spalten:"},
    {"Rows:", "Zeilen:"},
    {"Label width:", "Etikettenbreite:"},
    {"Label height:", "Etikettenhöhe:"},
    {"Gap across:", "Abstand waagerecht:"},
    {"Gap down:", "Abstand senkrecht:"},
    {"Do you want to save the changes to the layout?", "Sollen die Änderungen am Layout gespeichert werden?"},
    {"User variables", "Benutzervariablen"},
    {"Contents", "Inhalt"},
    {"The name of a user variable is \"@\" followed by letters, digits or \"_\", and no other variable of "
     "the layout may have it.",
     "Der Name einer Benutzervariablen ist \"@\", gefolgt von Buchstaben, Ziffern oder \"_\", und keine "
     "andere Variable des Layouts darf ihn tragen."},
    {"Check", "Prüfen"},
    {"Fit Page", "Ganze Seite"},
    {"100 %", "100 %"},
    {"The table", "Die Tabelle"},
    {"The table %1", "Die Tabelle %1"},
    {"The object %1", "Das Objekt %1"},
    {"The name %1 cannot be given to a table: a table's name starts with \":\" and holds no \"]\".",
     "Der Name %1 kann keiner Tabelle gegeben werden: Der Name einer Tabelle beginnt mit \":\" und enthält "
     "kein \"]\"."},
    {"The name \"%1\" cannot be given to an object: it must not be empty and holds no \":\" and no \"]\".",
     "Der Name \"%1\" kann keinem Objekt gegeben werden: Er darf nicht leer sein und enthält weder \":\" "
     "noch \"]\"."},
    {"%1 is there twice; each needs a name of its own.",
     "%1 ist zweimal vorhanden; jedes Objekt braucht einen eigenen Namen."},
    {"%1 needs a font: a name without a comma and a size up to 500 points.",
     "%1 braucht eine Schrift: einen Namen ohne Komma und eine Größe bis 500 Punkt."},
    {"%1 lies outside the page.", "%1 liegt außerhalb der Seite."},
    {"%1 lies partly outside the page.", "%1 liegt teilweise außerhalb der Seite."},
    {"The pages cannot be kept in the temporary file %1.",
     "Die Seiten können nicht in der temporären Datei %1 aufbewahrt werden."},
    {"%1 lies outside the label.", "%1 liegt außerhalb des Etiketts."},
    {"%1 lies partly outside the label.", "%1 liegt teilweise außerhalb des Etiketts."},
    {"%1 has %2 columns, but column widths for %3. Type a width in millimetres for each column, each apart "
     "from the next by a vertical bar.",
     "%1 hat %2 Spalten, aber Spaltenbreiten für %3. Geben Sie für jede Spalte eine Breite in Millimetern "
     "ein, jeweils durch einen senkrechten Strich getrennt."},
    {"The column widths do not take %1. Type a width in millimetres for each column, each apart from the "
     "next by a vertical bar or a semicolon.",
     "Die Spaltenbreiten nehmen %1 nicht an. Geben Sie für jede Spalte eine Breite in Millimetern ein, "
     "jeweils durch einen senkrechten Strich oder ein Semikolon getrennt."},
    {"A label layout needs at least one column and one row of labels.",
     "Ein Etikettenlayout braucht mindestens eine Spalte und eine Zeile von Etiketten."},
    {"The layout holds something that its file cannot keep.",
     "Das Layout enthält etwas, das seine Datei nicht aufnehmen kann."},
    {"These names are no field or variable of the report and print empty: %1",
     "Diese Namen sind kein Feld und keine Variable des Berichts und werden leer gedruckt: %1"},
    {"The layout has no problems.", "Das Layout ist in Ordnung."},
    {"The layout is not saved.", "Das Layout wird nicht gespeichert."},
    // Exports.
    {"Do you want to replace it?", "Soll sie ersetzt werden?"},
    {"The report cannot be written to %1.", "Der Bericht kann nicht nach %1 geschrieben werden."},
    {"%1 is a file, not a folder.", "%1 ist eine Datei, kein Ordner."},
    {"The folder %1 does not exist.", "Der Ordner %1 existiert nicht."},
    {"You have no permission to write in the folder %1.",
     "Sie haben keine Berechtigung, im Ordner %1 zu schreiben."},
    {"%1 is a folder.", "%1 ist ein Ordner."},
    {"The file %1 cannot be made", "Die Datei %1 kann nicht angelegt werden"},
    {"%1 cannot be renamed to %2", "%1 kann nicht in %2 umbenannt werden"},
    {"No export file was given.", "Es wurde keine Exportdatei angegeben."},
    // A layout that names what the report does not have.
    {"The layout %1 uses the field %2, which this report does not have. Its place would stay empty; "
     "correct the name in the report designer.",
     "Das Layout %1 verwendet das Feld %2, das es in diesem Bericht nicht gibt. Seine Stelle bliebe leer; "
     "korrigieren Sie den Namen im Berichtsdesigner."},
    {"The layout %1 uses fields that this report does not have: %2. Their places would stay empty; "
     "correct the names in the report designer.",
     "Das Layout %1 verwendet Felder, die es in diesem Bericht nicht gibt: %2. Ihre Stellen blieben leer; "
     "korrigieren Sie die Namen im Berichtsdesigner."},
    // A print that stops because what it prints cannot be read or copied.
    {"The report %1 cannot be printed: the %2 cannot be read from %3.|%4",
     "Der Bericht %1 kann nicht gedruckt werden: Die %2 können nicht aus %3 gelesen werden.|%4"},
    {"The report %1 cannot be printed: the attachment %2 cannot be copied to %3.|%4",
     "Der Bericht %1 kann nicht gedruckt werden: Der Anhang %2 kann nicht nach %3 kopiert werden.|%4"},
    // A print the user stopped.
    {"The report \"%1\" was not printed: the file %2 stays as it was.",
     "Der Bericht \"%1\" wurde nicht gedruckt: Die Datei %2 bleibt unverändert."},
    {"The print of the report \"%1\" was cancelled: nothing was printed or written.",
     "Der Druck des Berichts \"%1\" wurde abgebrochen: Es wurde nichts gedruckt oder geschrieben."},
    // The records it names there; "attachments", "notes", "contacts" and "records" have rows of
    // their own.
    {"Print\x04"
     "issues",
     "Vorgänge"},
    {"Print\x04"
     "customers",
     "Kunden"},
    {"Print\x04"
     "programs",
     "Programme"},
    {"Print\x04"
     "notification rules",
     "Benachrichtigungsregeln"},
    {"Print\x04"
     "stored attachment files",
     "gespeicherten Anhangsdateien"},
    {"Print\x04"
     "programs of the customer",
     "Programme des Kunden"},
    {"Print\x04"
     "releases",
     "Releases"},
    {"Print\x04"
     "program files",
     "Programmdateien"},
    // The shipped layouts and their definitions: headings, captions and footers as the layouts hold
    // them, names in braces included.
    {"Issue List", "Vorgangsliste"},
    {"Issue File Card", "Vorgangskarteikarte"},
    {"Customer List", "Kundenliste"},
    {"Customer Labels", "Kundenetiketten"},
    {"Program List", "Programmliste"},
    {"Notification Rules", "Benachrichtigungsregeln"},
    {"Attachment Sheet", "Anhangsblatt"},
    {"Issues {LL.QueryDescription}", "Vorgänge {LL.QueryDescription}"},
    {"{LL.Records} issues", "{LL.Records} Vorgänge"},
    {"Page {LL.Page}", "Seite {LL.Page}"},
    {"Reported", "Gemeldet"},
    {"Issue {Bugs.ID}: {Bugs.Description}", "Vorgang {Bugs.ID}: {Bugs.Description}"},
    {"Issue {Bugs.ID}", "Vorgang {Bugs.ID}"},
    {"Program: {Bugs.PrgName} {Bugs.Version}", "Programm: {Bugs.PrgName} {Bugs.Version}"},
    {"Priority: {Bugs.Priority}", "Priorität: {Bugs.Priority}"},
    {"Responsible: {Bugs.Responsible}", "Verantwortlich: {Bugs.Responsible}"},
    {"Reported by: {Bugs.ReportedBy} on {Bugs.ReportedDate}",
     "Gemeldet von: {Bugs.ReportedBy} am {Bugs.ReportedDate}"},
    {"Fixed by: {Bugs.FixedBy} {Bugs.FixedDate}", "Behoben von: {Bugs.FixedBy} {Bugs.FixedDate}"},
    {"By", "Von"},
    {"E-mail notification rules", "E-Mail-Benachrichtigungsregeln"},
    {"To", "An"},
    {"Attachment: {Attachments.Description}", "Anhang: {Attachments.Description}"},
    {"Program: {Programs.PrgName}", "Programm: {Programs.PrgName}"},
    {"Issue: {Bugs.ID} {Bugs.Description}", "Vorgang: {Bugs.ID} {Bugs.Description}"},
    {"File: {Attachments.Attachment}", "Datei: {Attachments.Attachment}"},
    {"Date: {Attachments.Date}", "Datum: {Attachments.Date}"},
};

} // namespace

// The table is a constant array with static storage, so the returned span stays valid for the
// whole run. Its size is taken from the initializer, so adding or removing a row needs no count
// kept by hand. Each context key is split into two string literals, as in "Print\x04" "customers".
// A hex escape takes every hex digit that follows it, so "\x04customers" would read \x04c as a
// single out-of-range character. Ending the literal after \x04 ends the escape, and the two
// literals are joined into one key.
std::span<const TranslationPair> reportTextTable()
{
    // The array converts to std::span<const TranslationPair> with its full length, with no copy of
    // the rows.
    return kReportTexts;
}

} // namespace tarvo
