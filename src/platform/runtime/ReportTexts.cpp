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
    {"Resolution:", "Auflösung:"},
    {"Color Depth:", "Farbtiefe:"},
    {"Font Embedding:", "Schrifteinbettung:"},
    {"b/w|256 Colors|24bit|32bit", "s/w|256 Farben|24bit|32bit"},
    {"Use True Types|Embed True Types|Only embed Symbols|Use Post Script|Only embed character set|Only embed "
     "used subset",
     "True Types verwenden|True Types einbetten|Nur Symbole einbetten|Post Script verwenden|Nur Zeichensatz "
     "einbetten|Nur verwendete Zeichen einbetten"},
    {"Cc:", "Cc:"},
    {"Text:", "Text:"},
    {"Normal", "Normal"},
    {"High", "Hoch"},
    {"All files", "Alle Dateien"},
    {"Should the report file", "Soll die Berichtsdatei"},
    {"also be deleted?", "ebenfalls gelöscht werden?"},
    {"Confirm Delete", "Löschen bestätigen"},
    // Duplicating a report.
    {"Duplicate report...", "Bericht duplizieren..."},
    {"The file name %1 is not valid.", "Der Dateiname %1 ist ungültig."},
    {"The file %1 already exists.", "Die Datei %1 ist bereits vorhanden."},
};

} // namespace

std::span<const TranslationPair> reportTextTable()
{
    return kReportTexts;
}

} // namespace tarvo
