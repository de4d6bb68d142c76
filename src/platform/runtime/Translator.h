#pragma once

#include "platform/runtime/TranslationTable.h"

#include <QHash>
#include <QString>

#include <span>

namespace tarvo {

// True when the settings' language (trailing blanks ignored) asks for the German interface.
bool isGermanLanguage(const QString &language);

// Puts the German text in place of an English interface text. The program has one, filled at
// start-up before other threads run and only read afterwards; until it holds a table every text
// stays as it is.
class Translator final {
  public:
    static Translator &instance();

    // Loads the program's tables (the interface's and its own texts'), or the given pairs; the
    // first row of a key counts.
    void addTable();
    void addTable(std::span<const TranslationPair> pairs);
    bool hasTable() const { return !m_texts.isEmpty(); }
    // Back to no table, every text as it is (tests that switch languages).
    void clear() { m_texts.clear(); }

    // The German text of an English key that equals text exactly; any other text unchanged.
    QString translate(const QString &text) const;
    // The German text of an English key in a context: for a few English words that mean two
    // things ("Resolution:" of an issue and of a picture), the row of the context, an EOT character
    // (as gettext has it) and the text if the table has one, else the plain row.
    QString translate(const QString &context, const QString &text) const;

  private:
    QHash<QString, QString> m_texts;
};

// An interface text in the user's language: the program's translator applied to it. Texts that a
// window builds or changes after it opened (and messages made from parts) pass through here.
QString translated(const QString &text);
// The same for a text written in the source (UTF-8).
QString translated(const char *text);
// The same for an English text that needs its context to find its German word.
QString translatedIn(const char *context, const char *text);

} // namespace tarvo
