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
};

} // namespace

std::span<const TranslationPair> listTextTable()
{
    return kListTexts;
}

} // namespace tarvo
