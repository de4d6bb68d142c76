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
    // The report definition form.
    {"Color Depth:", "Farbtiefe:"},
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
};

} // namespace

std::span<const TranslationPair> reportTextTable()
{
    return kReportTexts;
}

} // namespace tarvo
