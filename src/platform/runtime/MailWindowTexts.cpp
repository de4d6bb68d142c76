#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// The texts of the notification-rule and mass e-mail windows that the other tables do not hold.
constexpr TranslationPair kMailWindowTexts[] = {
    {"Also evaluate this rule when adding new records",
     "Diese Regel auch bei der Neuanlage eines Vorgangs auswerten"},
    {"Record entered", "Vorgang angelegt"},
    {"Record changed", "Vorgang geändert"},
    {"Record deleted", "Vorgang gelöscht"},
    {"Bug", "Fehler"},
    {"Support", "Support"},
    {"To-Do", "Aufgabe"},
    {"Normal", "Normal"},
    {"Cc...", "Cc..."},
    {"Format", "Format"},
    {"Format:", "Format:"},
    {"Select fields...", "Felder auswählen..."},
    {"The addresses do not fit into the field.", "Die Adressen passen nicht in das Feld."},
    {"Put them into a second rule.", "Legen Sie dafür eine zweite Regel an."},
    {"Too many recipients are chosen for one Mass EMail.",
     "Für eine Massen-EMail sind zu viele Empfänger ausgewählt."},
    {"Send it to all related customers or split it.",
     "Senden Sie sie an alle zugehörigen Kunden oder teilen Sie sie auf."},
    {"You have to choose the program of the Mass EMail.",
     "Sie müssen das Programm der Massen-EMail auswählen."},
    {"Sending was cancelled.", "Das Senden wurde abgebrochen."},
    {"recipients had received it before and were left out.",
     "Empfänger hatten sie schon erhalten und wurden ausgelassen."},
    {"The sender is the e-mail address of the user who is logged in. Enter it in that user's record: "
     "Extra > Security-System, change the user, field \"E-Mail:\".",
     "Absender ist die E-Mail-Adresse des angemeldeten Benutzers. Tragen Sie sie in dessen Benutzerdaten "
     "ein: Extra > Sicherheitssystem, Benutzer ändern, Feld \"E-Mail:\"."},
};

} // namespace

std::span<const TranslationPair> mailWindowTextTable()
{
    return kMailWindowTexts;
}

} // namespace tarvo
