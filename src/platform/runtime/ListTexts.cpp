#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// The texts of the lists' own popups and small windows: the filter and output popup, the sort
// popup of a column header, the list and column properties and the graph.
constexpr TranslationPair kListTexts[] = {
    // The popup of a list and the popup of a column header.
    {"Graph on", "Grafik über"},
    {"Print All", "Alles drucken"},
    {"Print Page", "Seite drucken"},
    {"Export to ASCII (%1)", "Als ASCII exportieren (%1)"},
    {"Export to HTML (%1)", "Als HTML exportieren (%1)"},
    {"Void all filters", "Alle Filter aufheben"},
    {"Remove current sort order", "Aktuelle Sortierung entfernen"},
    {"Remove current sort order (%1)", "Aktuelle Sortierung entfernen (%1)"},
    {"Remove all sort orders", "Alle Sortierungen entfernen"},
    {"Data cannot be ordered on column: %1", "Nach dieser Spalte kann nicht sortiert werden: %1"},
    // The colours of a column.
    {"Colors for Column: %1", "Farben der Spalte: %1"},
    {"Background", "Hintergrund"},
    {"Selected", "Markiert"},
    {"&Reset", "&Zurücksetzen"},
    // The list's properties.
    {"Available Fields", "Verfügbare Felder"},
    {"Visible Columns", "Sichtbare Spalten"},
    {"Add field to \"Visible Columns\"", "Feld zu \"Sichtbare Spalten\" hinzufügen"},
    {"Remove field from \"Visible Columns\"", "Feld aus \"Sichtbare Spalten\" entfernen"},
    {"Column Properties", "Spalteneigenschaften"},
    {"Underline", "Unterstrichen"},
    {"Right Border", "Rechter Rand"},
    {"&Color", "&Farbe"},
    {"Width:", "Breite:"},
    {"List Properties", "Listeneigenschaften"},
    {"Horizontal Scrollbar", "Horizontale Bildlaufleiste"},
    {"&Font", "&Schrift"},
    {"Line Height:", "Zeilenhöhe:"},
    {"&Default", "&Standard"},
    {"Reset all properties to default", "Alle Eigenschaften auf den Standard zurücksetzen"},
    // The graph and its options.
    {"Change Colors and/or Font", "Farben und/oder Schrift ändern"},
    {"&Output", "&Ausgabe"},
    {"Copies an Window Image to the ClipBoard", "Kopiert ein Bild des Fensters in die Zwischenablage"},
    {"Count", "Anzahl"},
    {"Percent", "Prozent"},
    {"Are you sure you want to quit this Graphing Procedure?",
     "Möchten Sie das Erstellen der Grafik wirklich abbrechen?"},
    {"Graph Colors", "Grafikfarben"},
    {"Note: Only the top 8 colors will be used for graphing",
     "Hinweis: Nur die obersten 8 Farben werden für Grafiken verwendet"},
    {"Specify the font here to be used in the Graphs", "Geben Sie hier die Schrift für die Grafiken an"},
    {"Font", "Schrift"},
    {"Select a Font for Vertical Legend on Graphs", "Schrift für die senkrechte Legende der Grafiken wählen"},
    // A failure of the data store that no message of the error table fits.
    {"The data could not be read or stored.", "Die Daten konnten nicht gelesen oder gespeichert werden."},
    {"The data in %1 could not be read or stored.",
     "Die Daten in %1 konnten nicht gelesen oder gespeichert werden."},
    // A CSV import of a list: what it imported, which rows it did not and why.
    {"%1 of %2 rows imported.", "%1 von %2 Zeilen importiert."},
    {"Not imported:", "Nicht importiert:"},
    {"Row %1: %2", "Zeile %1: %2"},
    {"%1 already exists", "%1 ist bereits vorhanden"},
    {"another record holds the same values already", "ein anderer Datensatz hat bereits dieselben Werte"},
    {"a related record does not allow it", "ein verknüpfter Datensatz lässt es nicht zu"},
    {"%1 must lie within %2", "%1 muss im Bereich %2 liegen"},
    {"%1 values where the header names %2", "%1 Werte, wo die Kopfzeile %2 nennt"},
    {"a quoted field is not closed", "ein Feld in Anführungszeichen ist nicht geschlossen"},
    {"text follows the closing quote of a field",
     "auf das schließende Anführungszeichen eines Felds folgt Text"},
    {"a quote inside a field that is not quoted",
     "ein Anführungszeichen in einem Feld ohne Anführungszeichen"},
    {"Nothing was imported.", "Es wurde nichts importiert."},
    {"The import file holds no header line. Nothing was imported.",
     "Die Importdatei hat keine Kopfzeile. Es wurde nichts importiert."},
    {"The header names %1, which is not a field to import. Nothing was imported.",
     "Die Kopfzeile nennt %1, das kein Feld zum Importieren ist. Es wurde nichts importiert."},
    {"an empty field", "ein leeres Feld"},
    {"The header names %1 twice. Nothing was imported.",
     "Die Kopfzeile nennt %1 zweimal. Es wurde nichts importiert."},
    {"The import cannot write to %1. Nothing was imported.",
     "Der Import kann nicht in %1 schreiben. Es wurde nichts importiert."},
    // The export of the tagged records.
    {"Writing the tagged records...", "Die markierten Datensätze werden geschrieben..."},
    {"The export was cancelled: nothing was written to %1.",
     "Der Export wurde abgebrochen: Nach %1 wurde nichts geschrieben."},
    {"The import stopped at row %1: the record cannot be written to %2. Nothing was imported.",
     "Der Import wurde in Zeile %1 angehalten: Der Datensatz kann nicht in %2 geschrieben werden. Es wurde "
     "nichts importiert."},
};

} // namespace

std::span<const TranslationPair> listTextTable()
{
    return kListTexts;
}

} // namespace tarvo
