/*
 * Turns a report engine result code into a message in English or German by looking it up in a
 * fixed table of texts. Where the English text holds "%1", the layout file's name goes there in
 * double quotes. Every message except the one for a cancel ends with the code in parentheses.
 * resultError wraps the same message, together with the code, into an Error through makeError.
 */
#include "report/ResultCode.h"

namespace tarvo::report {

namespace {

// One table row: a code with its text in each language. Only English texts use "%1".
struct ResultText {
    int code;
    const char *english; // "%1" is the layout file's name in double quotes
    const char *german;
};

// Searched from the top for an equal code, so the order of the rows does not matter. A code with
// no row gets the generic text chosen in resultMessage; -21 and -28 share the same texts.
constexpr ResultText resultTexts[] = {
    {-1, "Unknown error.",
     "Es wurde eine Funktion mit einem Jobhandle als Parameter aufgerufen, das nicht mit LL_JobOpen() "
     "erzeugt wurde."},
    {-3, "The passed type is incorrect.", "Es wurde ein ungültiger Typ übergeben."},
    {-4, "A printing function is called however no print job was started.",
     "Es wurde eine Druckfunktion aufgerufen, obwohl noch kein Druckjob gestartet wurde."},
    {-6, "LLPrintWithBoxStart() is not multitaskingable.",
     "LLPrintWithBoxStart() ist nicht multitaskingfähig."},
    {-10, "The report file %1 can not be found.", "Es existiert kein Objekt mit dem angegebenen Dateinamen."},
    {-11, "Unable to print because no printer is installed on your system.",
     "Druck konnte nicht gestartet werden, da kein Drucker geöffnet werden konnte."},
    {-12, "Unable to print due to a printer error.", "Während des Druckens trat ein Fehler auf."},
    {-15, "No printer available for the Options dialog.", "Kein Drucker verfügbar für Optionen-Dialog."},
    {-16, "Unknown error.", "Kein Preview-Mode eingestellt."},
    {-17, "No preview files found on your system.", "Keine Preview-Dateien gefunden."},
    {-21, "The current list project was defined without a table. Therefore it can not be printed.",
     "Bei einem Listenprojekt ist keine Tabelle definiert, somit kann es nicht ausgedruckt werden."},
    {-28, "The current list project was defined without a table. Therefore it can not be printed.",
     "Bei einem Listenprojekt ist keine Tabelle definiert, somit kann es nicht ausgedruckt werden."},
    {-22, "The project file %1 can not be found.",
     "Projektdatei wurde nicht gefunden. Evtl. wurde kein Arbeitsverzeichnis in der Verknüpfung "
     "festgelegt."},
    {-24, "The project file %1 has an invalid file format or is corrupted.",
     "Projektdatei hat falsches Format oder ist defekt."},
    {-29, "The report file %1 is empty. Therefore it can not be printed.",
     "Das Projekt besitzt keine Objekte."},
    {-32, "Field functions are used in this project however it is not a list project.",
     "Feld-Funktionen wurden benutzt, obgleich das Projekt kein Tabellenprojekt ist."},
    {-100, "Unknown error.", "Die benötigten DLLs sind nicht auf dem benötigten Stand."},
    {-101, "The necessary language file could not be found.",
     "Die benötigte Sprach-DLL wurde nicht gefunden."},
    {-102, "Not enough memory.", "Nicht genügend Speicher verfügbar."},
};

} // namespace

QString resultMessage(int code, const QString &layoutFile, bool german)
{
    // A cancel gives an empty string, without even the code appended.
    if (code == ResultCode::Cancelled) {
        return {};
    }
    // Kept for codes with no row in the table, e.g. -50 in English gives "Unknown error. (-50)".
    QString text =
        german ? QStringLiteral("Nicht näher definierter Fehler.") : QStringLiteral("Unknown error.");
    for (const ResultText &entry : resultTexts) {
        if (entry.code == code) {
            text = QString::fromUtf8(german ? entry.german : entry.english);
            // Only texts that name the file take the argument. Example: code -22 with layoutFile
            // a.lst gives The project file "a.lst" can not be found. (-22).
            if (text.contains(QLatin1String("%1"))) {
                text = text.arg(QLatin1Char('"') + layoutFile + QLatin1Char('"'));
            }
            // The first matching row wins.
            break;
        }
    }
    // The number is appended to table texts and to the fallback alike, e.g. "Not enough memory.
    // (-102)".
    return text + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
}

Error resultError(int code, const QString &layoutFile, bool german)
{
    // The message is built from the same three arguments, so a cancel gives an Error with an empty
    // message.
    return makeError(code, resultMessage(code, layoutFile, german));
}

} // namespace tarvo::report
