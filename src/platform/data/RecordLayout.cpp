/*
 * Builds a file's layout once from its declaration: the table name, the quoted column and select
 * lists, and name look-ups for fields and keys that accept an optional prefix and any case. Each
 * look-up tries the declared or capitalised spelling first, then trims, strips the prefix and
 * lower-cases the name.
 */
#include "platform/data/RecordLayout.h"

namespace tarvo::data {

RecordLayout::RecordLayout(FileDecl decl) : m_decl(std::move(decl))
{
    // The declared table name wins, then the file it is an alias of, then its label.
    m_table = m_decl.tableName.isEmpty() ? (m_decl.aliasOf.isEmpty() ? m_decl.label : m_decl.aliasOf)
                                         : m_decl.tableName;
    QStringList select;
    for (int i = 0; i < fieldCount(); ++i) {
        // A name declared twice keeps the later index, since each insert overwrites.
        m_fieldIndex.insert(field(i).name.toLower(), i);
        m_columns.push_back(quote(field(i).name));
        select << m_columns.back();
    }
    // The row id comes last, after every field column.
    select << rowIdColumn();
    m_selectList = select.join(QLatin1Char(','));
    for (int k = 0; k < keyCount(); ++k) {
        m_keyIndex.insert(key(k).name.toLower(), k);
        // Only the first auto-numbered key counts.
        if (key(k).autoNumber && m_autoNumberKey < 0)
            m_autoNumberKey = k;
    }
    // The same answers as the lower-case look-up, a name declared twice included.
    for (auto it = m_fieldIndex.cbegin(); it != m_fieldIndex.cend(); ++it) {
        m_fieldSpelled.insert(field(it.value()).name, it.value());
        m_fieldSpelled.insert(it.key().toUpper(), it.value());
    }
    for (auto it = m_keyIndex.cbegin(); it != m_keyIndex.cend(); ++it) {
        m_keySpelled.insert(key(it.value()).name, it.value());
        m_keySpelled.insert(it.key().toUpper(), it.value());
    }
}

std::shared_ptr<const RecordLayout> RecordLayout::make(const FileDecl &decl)
{
    return std::make_shared<const RecordLayout>(decl);
}

QString RecordLayout::stripPrefix(const QString &name) const
{
    // "BUG:Status" with prefix BUG gives "status"; a different prefix gives an empty name, so the
    // look-up answers -1.
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return name.toLower();
    if (name.left(colon).compare(m_decl.prefix, Qt::CaseInsensitive) != 0)
        return QString();
    return name.mid(colon + 1).toLower();
}

int RecordLayout::fieldIndex(const QString &name) const
{
    if (const auto it = m_fieldSpelled.constFind(name); it != m_fieldSpelled.cend())
        return it.value();
    // Only this path trims; the fast look-up above takes the name exactly as given.
    const QString bare = stripPrefix(name.trimmed());
    return bare.isEmpty() ? -1 : m_fieldIndex.value(bare, -1);
}

int RecordLayout::keyIndex(const QString &name) const
{
    if (const auto it = m_keySpelled.constFind(name); it != m_keySpelled.cend())
        return it.value();
    const QString bare = stripPrefix(name.trimmed());
    return bare.isEmpty() ? -1 : m_keyIndex.value(bare, -1);
}

QString RecordLayout::keyDescription(int index) const
{
    const KeyDecl &k = key(index);
    // Without a description, the full name, as "BUG:KeyID".
    return k.description.isEmpty() ? m_decl.prefix + QLatin1Char(':') + k.name : k.description;
}

QString RecordLayout::fullFieldName(int index) const
{
    return m_decl.prefix + QLatin1Char(':') + field(index).name;
}

bool RecordLayout::isText(int index) const
{
    const FieldType t = field(index).type;
    return t == FieldType::String || t == FieldType::CString || t == FieldType::Memo;
}

QString RecordLayout::quote(const QString &identifier)
{
    QString q = identifier;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace tarvo::data
