/*
 * Holds the English and German texts of the notification-rule and mass e-mail windows in a
 * constexpr table of TranslationPair entries, English first, and hands the table out through
 * mailWindowTextTable(). Entries such as "Normal", "Cc..." and "Format:" also appear in the mail
 * editor's table with the same German text, so either table gives the same result for them. Some
 * texts begin in lowercase, such as "recipients had received it before...", and read as the rest
 * of a sentence that starts before them. The German texts give the menu path as Extra >
 * Sicherheitssystem where the English gives Extra > Security-System.
 */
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
    {"recipients may have received it already: the program ended while it was being sent to them. They are "
     "marked as uncertain in the list of sent mails; resend it from there to those who need it.",
     "Empfänger haben sie vielleicht schon erhalten: Das Programm wurde beendet, während sie an sie gesendet "
     "wurde. Sie sind in der Liste der gesendeten EMails als ungewiss markiert; senden Sie sie von dort aus "
     "erneut an die, die sie brauchen."},
    {"Uncertain: the program ended while this mail was being sent, so it may have arrived. Resend it if it "
     "did not.",
     "Ungewiss: Das Programm wurde beendet, während diese EMail gesendet wurde; sie ist also vielleicht "
     "angekommen. Senden Sie sie erneut, wenn nicht."},
    {"These pictures are not picture files and are not sent with the mail:",
     "Diese Bilder sind keine Bilddateien und werden nicht mit der EMail gesendet:"},
    {"These pictures are larger than %1 MB and are not sent with the mail:",
     "Diese Bilder sind größer als %1 MB und werden nicht mit der EMail gesendet:"},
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
    {"EMail not sent", "EMail nicht gesendet"},
    {"You are logged in with the master login, which has no user record and so no e-mail address to "
     "send from. To send mail, log in as a user whose record holds an e-mail address (Extra > "
     "Security-System, change the user, field \"E-Mail:\").",
     "Sie sind mit dem Master-Login angemeldet, der keine Benutzerdaten und damit keine Absender-Adresse "
     "hat. Um E-Mails zu senden, melden Sie sich als Benutzer an, in dessen Benutzerdaten eine "
     "E-Mail-Adresse eingetragen ist (Extra > Sicherheitssystem, Benutzer ändern, Feld \"E-Mail:\")."},
};

} // namespace

// Returns the whole table as a read-only span over the constexpr array. The array has static
// storage, so the span stays valid for the life of the program.
std::span<const TranslationPair> mailWindowTextTable()
{
    // The span's length is taken from the array, so adding a pair needs no other change here.
    return kMailWindowTexts;
}

} // namespace tarvo
