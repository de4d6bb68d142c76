/*
 * Fills one English-to-German hash from the constant tables, in a fixed order where the first row
 * of a key wins, and answers lookups that return the text itself when no row matches.
 */
#include "platform/runtime/Translator.h"

#include "platform/runtime/Text.h"

namespace tarvo {

bool isGermanLanguage(const QString &language)
{
    return Text::clip(language) == QLatin1String("Deutsch");
}

Translator &Translator::instance()
{
    static Translator translator;
    return translator;
}

void Translator::addTable()
{
    addTable(translationTable());
    addTable(ownTextTable());
    addTable(windowTextTable());
    addTable(mailWindowTextTable());
    addTable(mailEditTextTable());
    addTable(mailSendTextTable());
    addTable(reportTextTable());
    addTable(listTextTable());
    addTable(errorTextTable());
}

void Translator::addTable(std::span<const TranslationPair> pairs)
{
    m_texts.reserve(m_texts.size() + static_cast<qsizetype>(pairs.size()));
    for (const TranslationPair &pair : pairs) {
        const QString english = QString::fromUtf8(pair.english);
        // The check keeps the earlier row of a duplicate key, because QHash::insert would
        // overwrite it.
        if (!m_texts.contains(english))
            m_texts.insert(english, QString::fromUtf8(pair.german));
    }
}

QString Translator::translate(const QString &text) const
{
    // With no matching row, for example before any table is loaded, the text comes back unchanged.
    return m_texts.value(text, text);
}

QString Translator::translate(const QString &context, const QString &text) const
{
    // The key is built like the table's context rows, for example "PDF" + U+0004 + "Resolution:".
    const auto it = m_texts.constFind(context + QChar(4) + text);
    return it != m_texts.cend() ? *it : translate(text);
}

QString translated(const QString &text)
{
    return Translator::instance().translate(text);
}

QString translated(const char *text)
{
    return Translator::instance().translate(QString::fromUtf8(text));
}

QString translatedIn(const char *context, const char *text)
{
    return Translator::instance().translate(QString::fromUtf8(context), QString::fromUtf8(text));
}

} // namespace tarvo
