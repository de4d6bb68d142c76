/*
 * Describes a data file's fields as the wizards offer them, and converts values between their
 * stored and shown forms. The constructor offers every layout field with its declared picture.
 * withFieldInformation replaces pictures, notes and choices from a caller's text, and removeField
 * and setCaptions then trim and name the offered set. shown formats a value through a field's
 * picture, while read turns typed text back into a stored value checked against the field's
 * declaration. addColumns registers every layout field with an expression name table, whether
 * offered or not.
 */
#include "platform/query/RegisteredFile.h"

#include "platform/runtime/Picture.h"
#include "platform/runtime/Translator.h"

namespace tarvo::query {

namespace {

// Memo and blob fields both count as memos for the order of field-information entries.
bool isMemo(const data::FieldDecl &f)
{
    return f.type == data::FieldType::Memo || f.type == data::FieldType::Blob;
}

// Values of these types are read as text as they stand, without a picture.
bool isTextType(data::FieldType t)
{
    return t == data::FieldType::String || t == data::FieldType::CString || t == data::FieldType::Memo ||
           t == data::FieldType::Blob;
}

QueryField makeField(const data::RecordLayout &layout, int index, QString picture)
{
    QueryField f;
    f.index = index;
    f.name = layout.fullFieldName(index);
    f.picture = std::move(picture);
    return f;
}

} // namespace

// A field with no valid picture, or with a string picture, counts as text.
bool QueryField::isText() const
{
    const Picture p = Picture::parse(picture);
    return !p.isValid() || p.kind() == Picture::Kind::String;
}

QString QueryField::shownName() const
{
    if (!caption.isEmpty())
        return caption;
    // Without a colon, indexOf gives -1 and mid(0) returns the whole name.
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

RegisteredFile::RegisteredFile(data::LayoutPtr layout) : m_layout(std::move(layout))
{
    for (int i = 0; i < m_layout->fieldCount(); ++i)
        m_fields.push_back(makeField(*m_layout, i, m_layout->field(i).picture));
}

Result<RegisteredFile> RegisteredFile::withFieldInformation(data::LayoutPtr layout,
                                                            const QString &information)
{
    // A text that ends with the entry terminator leaves an empty last piece after the split; it is
    // dropped so that it is not counted as an entry.
    QStringList entries = information.split(QChar(EntryEnd));
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    // Entries beyond the field count are ignored. Fewer entries than fields would put pictures on
    // the wrong fields, so that case is refused.
    if (entries.size() < layout->fieldCount())
        return makeError(1, QStringLiteral("The field information of %1 names %2 fields, the file has %3")
                                .arg(layout->label())
                                .arg(entries.size())
                                .arg(layout->fieldCount()));
    // The entries name the memos first, the record's other fields after them.
    std::vector<int> order;
    // Pass 0 collects the memo indexes and pass 1 the rest, each in record order. For fields Id,
    // Notes (memo) and Status the order is 1, 0, 2, so the first entry describes Notes.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < layout->fieldCount(); ++i)
            if (isMemo(layout->field(i)) == (pass == 0))
                order.push_back(i);
    RegisteredFile file(layout);
    for (size_t e = 0; e < order.size(); ++e) {
        const QStringList parts = entries.at(qsizetype(e)).split(QChar(PartSeparator));
        QueryField &f = file.m_fields[size_t(order[e])];
        // Missing parts come out empty through value(), so an entry holding only a picture has no
        // note and no choices.
        f.picture = parts.value(0);
        f.note = parts.value(1);
        const QString choices = parts.value(2);
        // An empty choices part gives no choices rather than the single empty choice that split
        // would produce.
        f.choices = choices.isEmpty() ? QStringList() : choices.split(u'|');
    }
    return file;
}

const QueryField *RegisteredFile::field(const QString &name) const
{
    // The layout resolves the name, prefix and case included. A negative index means the name is
    // unknown and matches no offered field.
    const int index = m_layout->fieldIndex(name.trimmed());
    for (const QueryField &f : m_fields)
        if (f.index == index && index >= 0)
            return &f;
    return nullptr;
}

void RegisteredFile::removeField(const QString &name)
{
    // An unknown name resolves to -1, which no offered field carries, so nothing is erased.
    const int index = m_layout->fieldIndex(name.trimmed());
    std::erase_if(m_fields, [&](const QueryField &f) { return f.index == index; });
}

void RegisteredFile::setCaptions(const std::function<QString(const QString &name)> &captionOf)
{
    for (QueryField &f : m_fields)
        f.caption = captionOf(f.name);
}

QString RegisteredFile::shown(const QueryField &field, const QVariant &value)
{
    const Picture picture = Picture::parse(field.picture);
    // Plain texts, string pictures and values already held as strings are returned unformatted.
    if (!picture.isValid() || picture.kind() == Picture::Kind::String || value.typeId() == QMetaType::QString)
        return value.toString();
    // A date or time of 0 is none: shown blank whatever the picture, so that it reads back.
    const bool dateOrTime = picture.kind() == Picture::Kind::Date || picture.kind() == Picture::Kind::Time;
    if (dateOrTime && value.toLongLong() == 0)
        return QString();
    // Trimming removes the padding that the picture's width adds.
    return Picture::format(value, field.picture).trimmed();
}

QString RegisteredFile::shown(const QueryField &field, const data::Record &record) const
{
    return shown(field, record.value(field.index));
}

Result<QVariant> RegisteredFile::read(const QueryField &field, const QString &text) const
{
    const data::FieldDecl &decl = m_layout->field(field.index);
    if (isTextType(decl.type)) {
        // A text the field cannot hold whole is refused rather than cut.
        const int width = decl.type == data::FieldType::CString ? decl.size - 1 : decl.size;
        const QString kept =
            width > 0 && decl.type != data::FieldType::Blob ? data::Record::cutToWidth(text, width) : text;
        // Only a remainder that is not blank is refused. For example, "abc  " in a 3-wide string
        // passes, and the full text, trailing blanks included, is what gets returned.
        if (!text.mid(kept.size()).trimmed().isEmpty())
            return makeError(1,
                             translated("%1 holds at most %2 characters").arg(field.shownName()).arg(width));
        return QVariant(text);
    }
    const QString trimmed = text.trimmed();
    // Empty text for a field that is not text gives the declaration's empty value.
    if (trimmed.isEmpty())
        return data::Record::emptyValue(decl);
    const Picture picture = Picture::parse(field.picture);
    QVariant value;
    // A valid, non-string picture deformats the text; otherwise the text must parse as a plain
    // number.
    if (picture.isValid() && picture.kind() != Picture::Kind::String) {
        value = Picture::deformat(trimmed, field.picture);
    } else {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (ok)
            value = number;
    }
    // An invalid QVariant means that neither the picture nor the number parse produced a value.
    if (!value.isValid())
        return makeError(1, translated("\"%1\" is not a valid value of %2").arg(text, field.shownName()));
    return value;
}

void RegisteredFile::addColumns(data::expr::NameTable &names) const
{
    for (int i = 0; i < m_layout->fieldCount(); ++i) {
        const data::FieldDecl &decl = m_layout->field(i);
        data::expr::ValueType type = data::expr::ValueType::Number;
        if (isTextType(decl.type)) {
            type = data::expr::ValueType::Text;
        } else {
            // Uses the offered field's picture when there is one, else the declared picture, so a
            // removed field is still typed as a date or time.
            const QueryField *f = field(m_layout->fullFieldName(i));
            const Picture picture = Picture::parse(f ? f->picture : decl.picture);
            if (picture.kind() == Picture::Kind::Date)
                type = data::expr::ValueType::Date;
            else if (picture.kind() == Picture::Kind::Time)
                type = data::expr::ValueType::Time;
        }
        names.addColumn(m_layout->fullFieldName(i), m_layout->column(i), type);
    }
}

} // namespace tarvo::query
