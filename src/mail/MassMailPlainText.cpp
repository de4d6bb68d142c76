#include "mail/MassMailPlainText.h"

#include "core/placeholders/TemplateVariables.h"
#include "mail/mime/HtmlPlainText.h"

#include <QHash>

namespace tarvo::mail {

namespace {

// The marks of the placeholders: characters of the private use area, which no template and no
// value of this program holds (both are checked).
constexpr char16_t kFirstMark = 0xE000;
constexpr int kMarks = 0x1000;

bool isMark(QChar c)
{
    return c.unicode() >= kFirstMark && c.unicode() < kFirstMark + kMarks;
}

// A value reads in the document as it is written, up to runs of spaces (which every line's
// trimming makes one anyway): no line breaks, controls, invisible format characters, other
// spaces, private characters or object marks, and not blank (a block of nothing may vanish).
bool readsAsWritten(const QString &value)
{
    bool visible = false;
    for (const QChar c : value) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        if (c == QChar::ObjectReplacementCharacter || c == QChar::ReplacementCharacter)
            return false;
        visible = true;
    }
    return visible;
}

} // namespace

MassMailPlainText::MassMailPlainText(const QString &html)
{
    const QString working = html.left(core::TemplateVariables::MaxLength);
    // Pictures are rewritten after the filling; a template with one is converted per mail.
    if (working.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return;
    for (const QChar c : working)
        if (isMark(c))
            return;
    // The placeholders as the filling pairs the carets when every one of them is filled; a mail
    // where one is not filled is converted whole. Only placeholders in the text count: one
    // inside a tag could change how the document reads.
    QHash<QString, int> marks;
    QString marked;
    marked.reserve(working.size());
    bool inTag = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < working.size(); ++i) {
        const QChar c = working.at(i);
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>'))
            inTag = false;
        if (c != QLatin1Char('^'))
            continue;
        const qsizetype end = working.indexOf(QLatin1Char('^'), i + 1);
        if (end < 0)
            break;
        if (inTag)
            return;
        const QString written = working.mid(i, end - i + 1);
        if (written.contains(QLatin1Char('<')) || written.contains(QLatin1Char('>')) ||
            written.contains(QLatin1Char('\n')))
            return;
        auto mark = marks.constFind(written);
        if (mark == marks.cend()) {
            if (marks.size() == kMarks)
                return;
            mark = marks.insert(written, int(m_written.size()));
            m_written << written;
        }
        marked += QStringView(working).mid(from, i - from);
        marked += QChar(char16_t(kFirstMark + *mark));
        from = end + 1;
        i = end;
    }
    marked += QStringView(working).mid(from);
    m_placeholders = m_written.join(QLatin1Char('\n'));
    if (m_placeholders.size() >= core::TemplateVariables::MaxLength)
        return;
    m_lines = HtmlPlainText::lines(marked);
    m_usable = true;
}

std::optional<QString> MassMailPlainText::of(const QString &filledPlaceholders) const
{
    if (!m_usable)
        return std::nullopt;
    QStringList values;
    if (!m_written.isEmpty()) {
        if (filledPlaceholders.size() >= core::TemplateVariables::MaxLength)
            return std::nullopt;
        values = filledPlaceholders.split(QLatin1Char('\n'));
        if (values.size() != m_written.size())
            return std::nullopt;
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values.at(i) == m_written.at(i) || !readsAsWritten(values.at(i)))
                return std::nullopt;
    }
    QStringList lines = m_lines;
    for (QString &line : lines) {
        QString filled;
        bool marked = false;
        for (const QChar c : line) {
            if (isMark(c)) {
                const int index = c.unicode() - kFirstMark;
                if (index >= values.size())
                    return std::nullopt;
                filled += values.at(index);
                marked = true;
            } else {
                filled += c;
            }
        }
        if (marked)
            line = filled;
    }
    return HtmlPlainText::joined(lines);
}

} // namespace tarvo::mail
