/*
 * Holds the English and German texts for every report that a mail did not leave, in one constexpr
 * table of TranslationPair entries (the English text first, then its German text), and hands the
 * table out through mailSendTextTable(). The entries are grouped by cause: the connection to the
 * mail server and its certificate, the server's refusals, faults in the mail itself, and the
 * system's mail program. Each refusal ends with the server's own reply in its last placeholder,
 * which stays untranslated. The short lowercase phrases without a closing stop, such as "a
 * recipient is unknown", read as the reason after "did not send the mail: %2.", so each is its own
 * entry. In each pair the placeholders %1 to %3 stand in the same order in both texts, so the
 * parts filled in land in the same places in either language.
 */
#include "platform/runtime/TranslationTable.h"

namespace tarvo {

namespace {

// What a user reads when a mail does not leave: the mail server or the mail program, why, and
// the line of detail after it.
constexpr TranslationPair kMailSendTexts[] = {
    {"Details:", "Details:"},
    {"(SMTP state %1, error %2)", "(SMTP-Zustand %1, Fehler %2)"},
    // The connection to the mail server.
    {"The mail server \"%1\" was not found. Check its name in the settings.",
     "Der Mailserver \"%1\" wurde nicht gefunden. Prüfen Sie seinen Namen in den Einstellungen."},
    {"The mail server %1 refused the connection. Check the server and the port in the settings.",
     "Der Mailserver %1 hat die Verbindung abgelehnt. Prüfen Sie Server und Port in den Einstellungen."},
    {"The mail server %1 did not answer in time.", "Der Mailserver %1 hat nicht rechtzeitig geantwortet."},
    {"The mail server %1 closed the connection.", "Der Mailserver %1 hat die Verbindung beendet."},
    {"The certificate of the mail server %1 is not trusted.",
     "Das Zertifikat des Mailservers %1 ist nicht vertrauenswürdig."},
    {"The certificate of the mail server %1 has expired.",
     "Das Zertifikat des Mailservers %1 ist abgelaufen."},
    {"The certificate of the mail server %1 is not valid yet.",
     "Das Zertifikat des Mailservers %1 ist noch nicht gültig."},
    {"The certificate of the mail server %1 was issued for another name.",
     "Das Zertifikat des Mailservers %1 wurde für einen anderen Namen ausgestellt."},
    {"The certificate of the mail server %1 has been revoked.",
     "Das Zertifikat des Mailservers %1 wurde widerrufen."},
    {"The encrypted connection to the mail server %1 failed.",
     "Die verschlüsselte Verbindung zum Mailserver %1 ist fehlgeschlagen."},
    {"This computer cannot encrypt the connection to the mail server %1.",
     "Dieser Computer kann die Verbindung zum Mailserver %1 nicht verschlüsseln."},
    {"The mail server %1 answered in a way the program does not understand.",
     "Der Mailserver %1 hat in einer Form geantwortet, die das Programm nicht versteht."},
    {"The connection to the mail server %1 failed.", "Die Verbindung zum Mailserver %1 ist fehlgeschlagen."},
    {"The connection to the mail server %1 is not open.",
     "Die Verbindung zum Mailserver %1 ist nicht offen."},
    {"The mail server %1 does not offer an encrypted connection, which the settings ask for.",
     "Der Mailserver %1 bietet keine verschlüsselte Verbindung an, die Einstellungen verlangen aber eine."},
    {"The connection to the mail server %1 is not encrypted, so the password is not sent. Choose encryption "
     "in "
     "the settings, or no encryption only for a server on this computer.",
     "Die Verbindung zum Mailserver %1 ist nicht verschlüsselt, daher wird das Kennwort nicht gesendet. "
     "Wählen "
     "Sie in den Einstellungen eine Verschlüsselung, oder keine Verschlüsselung nur für einen Server auf "
     "diesem "
     "Computer."},
    // The server's refusals, each followed by its own reply.
    {"The mail server %1 does not take mail now: %2", "Der Mailserver %1 nimmt zurzeit keine EMails an: %2"},
    {"The mail server %1 refused the greeting: %2", "Der Mailserver %1 hat die Begrüßung abgelehnt: %2"},
    {"The mail server %1 refused to encrypt the connection: %2",
     "Der Mailserver %1 hat abgelehnt, die Verbindung zu verschlüsseln: %2"},
    {"The mail server %1 refused the login of \"%2\": %3",
     "Der Mailserver %1 hat die Anmeldung von \"%2\" abgelehnt: %3"},
    {"The mail server %1 refused the sender %2: %3", "Der Mailserver %1 hat den Absender %2 abgelehnt: %3"},
    {"The mail server %1 refused the recipient %2: %3",
     "Der Mailserver %1 hat den Empfänger %2 abgelehnt: %3"},
    {"The mail server %1 refused the mail: %2", "Der Mailserver %1 hat die EMail abgelehnt: %2"},
    {"The mail server %1 answered with an error: %2",
     "Der Mailserver %1 hat mit einem Fehler geantwortet: %2"},
    // The mail itself.
    {"The mail has no recipient.", "Die EMail hat keinen Empfänger."},
    {"The mail has no sender.", "Die EMail hat keinen Absender."},
    {"The address \"%1\" cannot be used as the sender.",
     "Die Adresse \"%1\" kann nicht als Absender verwendet werden."},
    {"The address \"%1\" cannot be used as a recipient.",
     "Die Adresse \"%1\" kann nicht als Empfänger verwendet werden."},
    {"The attachment \"%1\" could not be read.", "Der Anhang \"%1\" konnte nicht gelesen werden."},
    {"No way to send mail is chosen in the settings.",
     "In den Einstellungen ist keine Art gewählt, EMails zu senden."},
    // The system's mail program.
    {"The mail program \"%1\" could not be started.",
     "Das Mailprogramm \"%1\" konnte nicht gestartet werden."},
    {"The mail program \"%1\" did not finish within %2 minutes.",
     "Das Mailprogramm \"%1\" wurde nicht innerhalb von %2 Minuten fertig."},
    {"The mail program \"%1\" ended abnormally.", "Das Mailprogramm \"%1\" wurde unerwartet beendet."},
    {"The mail program \"%1\" did not send the mail: %2.",
     "Das Mailprogramm \"%1\" hat die EMail nicht gesendet: %2."},
    {"(exit code %1)", "(Rückgabewert %1)"},
    {"the mail's data is faulty", "die Daten der EMail sind fehlerhaft"},
    {"a file of the mail could not be read", "eine Datei der EMail konnte nicht gelesen werden"},
    {"a recipient is unknown", "ein Empfänger ist unbekannt"},
    {"the mail server or a recipient's domain is unknown",
     "der Mailserver oder die Domain eines Empfängers ist unbekannt"},
    {"the mail server is not available", "der Mailserver ist nicht verfügbar"},
    {"the system refused a step", "das System hat einen Schritt verweigert"},
    {"a file could not be written", "eine Datei konnte nicht geschrieben werden"},
    {"the mail server cannot be reached for now; try again later",
     "der Mailserver ist zurzeit nicht erreichbar; versuchen Sie es später erneut"},
    {"the mail server answered with an error", "der Mailserver hat mit einem Fehler geantwortet"},
    {"the mail server refused the login or the sender",
     "der Mailserver hat die Anmeldung oder den Absender abgelehnt"},
    {"its configuration is faulty", "seine Konfiguration ist fehlerhaft"},
    {"it ended with an error", "es wurde mit einem Fehler beendet"},
};

} // namespace

// Returns the whole table as a read-only span. The array is constexpr at namespace scope and so
// has static storage, which means the span stays valid for the whole run of the program, however
// long a caller keeps it. The span's length comes from the array itself, so adding or removing a
// pair needs no count changed anywhere.
std::span<const TranslationPair> mailSendTextTable()
{
    // The array converts to std::span implicitly. Adjacent string literals in the
    // unencrypted-connection entry are joined at compile time into one text, so that text has a
    // single blank wherever the pieces meet, for example "encryption in the settings".
    return kMailSendTexts;
}

} // namespace tarvo
