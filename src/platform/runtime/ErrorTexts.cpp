/*
 * Holds the English and German wording for failures to read or store data. Causes the user can act
 * on come first, followed by the actions that failed. Each TranslationPair puts the English text
 * first and the German one second. The texts avoid technical terms and name the user's next step,
 * such as trying again, freeing space or asking an administrator. errorTextTable hands out the
 * whole array as one span.
 */
#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// Why the data could not be read or stored, in the user's words, and what could not be done.
constexpr TranslationPair kErrorTexts[] = {
    {"Another record holds the same values already.",
     "Ein anderer Datensatz enthält bereits dieselben Werte."},
    {"Another user or program is using the data just now. Please try again in a moment.",
     "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte versuchen Sie es "
     "gleich "
     "noch einmal."},
    {"The database server cannot be reached or the connection to it broke. Please check the network and try "
     "again.",
     "Der Datenbankserver ist nicht erreichbar oder die Verbindung zu ihm ist abgebrochen. Bitte prüfen Sie "
     "das Netzwerk und versuchen Sie es erneut."},
    {"The disk that holds the data is full. Please free some space and try again.",
     "Der Datenträger, auf dem die Daten liegen, ist voll. Bitte schaffen Sie Platz und versuchen Sie es "
     "erneut."},
    {"The data can be read but not changed: the file or its folder is read-only, or you lack the right to "
     "change it.",
     "Die Daten können gelesen, aber nicht geändert werden: Die Datei oder ihr Ordner ist schreibgeschützt, "
     "oder Ihnen fehlt das Recht, sie zu ändern."},
    {"Another user changed the same data at the same time. Nothing was stored; please try again.",
     "Ein anderer Benutzer hat dieselben Daten zur selben Zeit geändert. Es wurde nichts gespeichert; bitte "
     "versuchen Sie es erneut."},
    {"The data file is damaged. Please ask your administrator to repair it.",
     "Die Datendatei ist beschädigt. Bitte lassen Sie sie von Ihrem Administrator reparieren."},
    // What could not be done, before the cause.
    {"The list could not be printed.", "Die Liste konnte nicht gedruckt werden."},
    {"The list could not be exported.", "Die Liste konnte nicht exportiert werden."},
    {"The graph could not be drawn.", "Die Grafik konnte nicht erstellt werden."},
    {"The mass update was not carried out: no record was changed.",
     "Die Massen-Aktualisierung wurde nicht ausgeführt: Es wurde kein Datensatz geändert."},
    {"The path was not updated.", "Der Pfad wurde nicht aktualisiert."},
    {"The path was not set.", "Der Pfad wurde nicht gesetzt."},
    {"The picture could not be stored.", "Das Bild konnte nicht gespeichert werden."},
};

} // namespace

// The span views the constant array itself, so it stays valid for the whole run of the program and
// needs no copy. Its order is the order of the pairs above.
std::span<const TranslationPair> errorTextTable()
{
    return kErrorTexts;
}

} // namespace tarvo
