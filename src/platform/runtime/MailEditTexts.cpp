#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// The texts of the HTML editor, its toolbar and table dialog, and of the mail template windows,
// the address book, the field picker and the template popup.
constexpr TranslationPair kMailEditTexts[] = {
    // The HTML toolbar and the editor's menu.
    {"Undo", "Rückgängig"},
    {"Redo", "Wiederholen"},
    {"Bold", "Fett"},
    {"Italic", "Kursiv"},
    {"Underline", "Unterstrichen"},
    {"Align Left", "Linksbündig"},
    {"Center", "Zentriert"},
    {"Align Right", "Rechtsbündig"},
    {"Numbered List", "Nummerierung"},
    {"Bulleted List", "Aufzählungszeichen"},
    {"Outdent", "Einzug verkleinern"},
    {"Indent", "Einzug vergrößern"},
    {"Hyperlink", "Hyperlink"},
    {"Insert Image", "Grafik einfügen"},
    {"Font settings", "Schriftart"},
    {"Background color", "Hintergrundfarbe"},
    {"Insert Table...", "Tabelle einfügen..."},
    {"Horizontal Rule", "Horizontale Linie"},
    {"Edit Source", "Quelltext bearbeiten"},
    {"URL:", "URL:"},
    {"Pictures", "Bilder"},
    // The table dialog.
    {"Table Size", "Tabellengröße"},
    {"Rows:", "Zeilen:"},
    {"Columns:", "Spalten:"},
    {"Layout", "Layout"},
    {"Alignment:", "Ausrichtung:"},
    {"Border Size:", "Rahmen:"},
    {"Cell Padding:", "Zellenabstand innen:"},
    {"Cell Spacing:", "Zellenabstand:"},
    {"Width:", "Breite:"},
    {"Left", "Links"},
    {"Right", "Rechts"},
    {"Justify", "Blocksatz"},
    {"Percent", "Prozent"},
    {"Pixel", "Pixel"},
    {"&OK", "&OK"},
    // Editing the source in the desktop's text editor.
    {"The HTML source is already being edited.", "Der HTML-Quelltext wird bereits bearbeitet."},
    {"The text editor %1 could not be started.", "Der Texteditor %1 konnte nicht gestartet werden."},
    {"The text editor ended with an error; the text stays as it was.",
     "Der Texteditor endete mit einem Fehler; der Text bleibt, wie er war."},
    {"Save the HTML source in the program that shows it, then choose OK to take it back.",
     "Speichern Sie den HTML-Quelltext in dem Programm, das ihn zeigt, und wählen Sie dann OK, um ihn zu "
     "übernehmen."},
    {"The HTML source was longer than %1 characters; only its first %1 characters were taken.",
     "Der HTML-Quelltext war länger als %1 Zeichen; nur seine ersten %1 Zeichen wurden übernommen."},
    // The template windows, the logged mail and the address book.
    {"Format:", "Format:"},
    {"Normal", "Normal"},
    {"Time:", "Uhrzeit:"},
    {"Send by:", "Gesendet von:"},
    {"CC:", "CC:"},
    {"Cc...", "Cc..."},
    {"The text is too long: it holds %1 characters, but only %2 can be stored. Please shorten it.",
     "Der Text ist zu lang: Er enthält %1 Zeichen, gespeichert werden können aber nur %2. Bitte kürzen Sie "
     "ihn."},
};

} // namespace

std::span<const TranslationPair> mailEditTextTable()
{
    return kMailEditTexts;
}

} // namespace tarvo
