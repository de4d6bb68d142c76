/*
 * Converts between layout kinds and a layout file's first line, finds the names written in braces
 * in a layout's texts, and looks up tables and user variables without regard to case. fieldNames
 * takes names from table row cells; variableNames takes them from table header and footer lines
 * and from every other object's text. Both upper-case the names so callers can compare them
 * without regard to case. Lookups walk the lists in order and return the first match.
 */
#include "report/ReportLayout.h"

namespace tarvo::report {

namespace {

constexpr const char *listHeader = "[List description]";
constexpr const char *cardHeader = "[File Card description]";
constexpr const char *labelHeader = "[Label description]";

void addNames(QSet<QString> &names, const QString &text)
{
    for (const QString &name : namesInText(text)) {
        names.insert(name.toUpper());
    }
}

} // namespace

QString projectHeader(ProjectType type)
{
    switch (type) {
    case ProjectType::List:
        return QString::fromLatin1(listHeader);
    case ProjectType::FileCard:
        return QString::fromLatin1(cardHeader);
    case ProjectType::Label:
        return QString::fromLatin1(labelHeader);
    }
    // Reached only for a value outside the three enumerators; it gives an empty header.
    return {};
}

std::optional<ProjectType> projectTypeFromHeader(const QString &firstLine)
{
    QString line = firstLine;
    // A leading byte-order mark would otherwise keep the line from matching any header.
    if (line.startsWith(QChar(0xFEFF))) {
        line.remove(0, 1);
    }
    // Trailing blanks such as a carriage return are dropped before comparing.
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    for (ProjectType type : {ProjectType::List, ProjectType::FileCard, ProjectType::Label}) {
        if (line == projectHeader(type)) {
            return type;
        }
    }
    return std::nullopt;
}

QStringList namesInText(const QString &text)
{
    QStringList names;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('{')) {
            continue;
        }
        // "{{" is an escaped brace, so both characters are skipped: "{{Name}" yields no name.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            ++i;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
        // An unclosed brace ends the scan, so no names after it are found.
        if (end < 0) {
            break;
        }
        // Inner blanks are trimmed, so "{ Price }" gives "Price"; "{}" gives nothing.
        const QString name = text.mid(i + 1, end - i - 1).trimmed();
        if (!name.isEmpty()) {
            names.append(name);
        }
        i = end;
    }
    return names;
}

const LayoutObject *ReportLayout::table(const QString &name) const
{
    for (const LayoutObject &object : objects) {
        if (object.isTable() && object.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &object;
        }
    }
    return nullptr;
}

bool ReportLayout::hasTable() const
{
    for (const LayoutObject &object : objects) {
        if (object.isTable()) {
            return true;
        }
    }
    return false;
}

QString ReportLayout::userVariable(const QString &name) const
{
    for (const auto &[key, value] : userVariables) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

void ReportLayout::setUserVariable(const QString &name, const QString &value)
{
    for (auto &[key, stored] : userVariables) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            stored = value;
            return;
        }
    }
    // An unknown name is appended, keeping file order; a known one keeps its first spelling.
    userVariables.emplace_back(name, value);
}

QSet<QString> ReportLayout::fieldNames() const
{
    QSet<QString> names;
    for (const LayoutObject &object : objects) {
        if (object.isTable()) {
            for (const QString &cell : object.cells) {
                addNames(names, cell);
            }
        }
    }
    return names;
}

QSet<QString> ReportLayout::variableNames() const
{
    QSet<QString> names;
    for (const LayoutObject &object : objects) {
        if (object.isTable()) {
            for (const QString &text : object.header + object.footer) {
                addNames(names, text);
            }
        } else {
            addNames(names, object.text);
        }
    }
    return names;
}

} // namespace tarvo::report
