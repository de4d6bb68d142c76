/*
 * Converts report layouts between ReportLayout and the line-based text of a layout file. parse
 * decodes the bytes as UTF-8 and takes the project kind from the first line, then walks the
 * remaining lines. Keys before the first section go to applyLayoutKey; keys after it go to
 * applyObjectKey on the object of the latest section. finishObject checks each object when the
 * next section begins and again after the last line. serialize writes the same keys with the
 * number, font, word and escape helpers that parse undoes; read wraps parse in file checks and a
 * size limit, and write stores serialize's bytes through QSaveFile.
 */
#include "report/LayoutFile.h"

#include "report/LayoutCheck.h"
#include "report/ResultCode.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>

namespace tarvo::report {

namespace {

// A layout is a few kilobytes; anything far bigger is not one of ours.
constexpr qint64 maxLayoutBytes = 4 * 1024 * 1024;

// parse has no path and passes an empty one. read discards parse's error and builds its own with
// the file's path.
Error badLayout(const QString &path)
{
    return makeError(ResultCode::BadLayout, resultMessage(ResultCode::BadLayout, path, false));
}

QString withoutComment(const QString &value)
{
    // Everything after the first ";" is a comment: "12.5 ; left" gives "12.5". Only number and
    // word values pass through here, so texts keep their semicolons.
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    return (semicolon < 0 ? value : value.left(semicolon)).trimmed();
}

// A count of -1 accepts any number of values. An empty text gives an empty list, which fails any
// count above zero. Each value must lie within plus or minus 10000; "10,20,30" with a count of 4
// is refused.
std::optional<QList<double>> numbers(const QString &value, qsizetype count = -1)
{
    const QString text = withoutComment(value);
    QList<double> result;
    if (!text.isEmpty()) {
        for (const QString &part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const double number = part.trimmed().toDouble(&ok);
            if (!ok || number < -10000 || number > 10000) {
                return std::nullopt;
            }
            result.append(number);
        }
    }
    if (count >= 0 && result.size() != count) {
        return std::nullopt;
    }
    return result;
}

QString number(double value)
{
    // Writes the shortest text that reads back as the same double, so 0.1 is written "0.1" and
    // survives a round trip unchanged.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString joinNumbers(const QList<double> &values)
{
    QStringList parts;
    for (double value : values) {
        parts.append(number(value));
    }
    return parts.join(QLatin1Char(','));
}

// Backslash, bar and line break get a backslash: "a|b" becomes "a\|b" and a break becomes "\n". A
// text thus stays on one line and inside one list item. Carriage returns are dropped.
QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('|')) {
            out += QLatin1String("\\|");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c != QLatin1Char('\r')) {
            out += c;
        }
    }
    return out;
}

// Splits at unescaped "|" (when split is set) and resolves the escapes.
QStringList unescape(const QString &text, bool split)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash takes the next character as it is, except "n", which becomes a line break. A
        // backslash at the very end has no next character and is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            current += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else if (split && c == QLatin1Char('|')) {
            parts.append(current);
            current.clear();
        } else if (c != QLatin1Char('\r')) {
            // A carriage return means nothing inside a text; the writer leaves it out too.
            current += c;
        }
    }
    // The last part is always appended, so the result holds at least one text and constFirst on it
    // never meets an empty list.
    parts.append(current);
    return parts;
}

QString joinTexts(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &text : texts) {
        escaped.append(escape(text));
    }
    return escaped.join(QLatin1Char('|'));
}

QStringList splitTexts(const QString &value)
{
    // An empty value means no texts rather than one empty text, so the "Header=" written for an
    // empty header reads back as empty.
    return value.isEmpty() ? QStringList() : unescape(value, true);
}

std::optional<TextFont> parseFont(const QString &value)
{
    // The value is the family, the size, then optional words: "Arial,10,bold italic" gives Arial
    // at 10 points, bold and italic. Any word other than bold or italic refuses the font.
    const QStringList parts = value.split(QLatin1Char(','));
    TextFont font;
    if (parts.size() < 2 || parts[0].trimmed().isEmpty()) {
        return std::nullopt;
    }
    font.family = parts[0].trimmed();
    bool ok = false;
    font.pointSize = parts[1].trimmed().toDouble(&ok);
    // This is the same 0 to 500 point range that fontFits checks in the editor.
    if (!ok || font.pointSize <= 0 || font.pointSize > 500) {
        return std::nullopt;
    }
    for (qsizetype i = 2; i < parts.size(); ++i) {
        for (const QString &word : parts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0) {
                font.bold = true;
            } else if (word.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0) {
                font.italic = true;
            } else {
                return std::nullopt;
            }
        }
    }
    return font;
}

QString fontText(const TextFont &font)
{
    // This is the inverse of parseFont. The style words share one comma-separated part, separated
    // by spaces.
    QString text = font.family + QLatin1Char(',') + number(font.pointSize);
    QStringList style;
    if (font.bold) {
        style.append(QStringLiteral("bold"));
    }
    if (font.italic) {
        style.append(QStringLiteral("italic"));
    }
    if (!style.isEmpty()) {
        text += QLatin1Char(',') + style.join(QLatin1Char(' '));
    }
    return text;
}

template <typename E, std::size_t N>
std::optional<E> wordToEnum(const QString &value, const std::pair<const char *, E> (&words)[N])
{
    // The word is compared without case after the comment is cut, so "Left ; note" matches left.
    const QString word = withoutComment(value);
    for (const auto &[text, e] : words) {
        if (word.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            return e;
        }
    }
    return std::nullopt;
}

template <typename E, std::size_t N> QString enumToWord(E value, const std::pair<const char *, E> (&words)[N])
{
    for (const auto &[text, e] : words) {
        if (e == value) {
            return QString::fromLatin1(text);
        }
    }
    // Returns empty when the value has no word in the table.
    return {};
}

// applyObjectKey refuses Kind=Table even though it is listed here. A table comes only from a
// [Table:] section, and serialize writes no Kind for it.
constexpr std::pair<const char *, ObjectKind> kindWords[] = {
    {"Text", ObjectKind::Text}, {"Picture", ObjectKind::Picture}, {"Html", ObjectKind::Html},
    {"Line", ObjectKind::Line}, {"Rect", ObjectKind::Rect},       {"Table", ObjectKind::Table}};
constexpr std::pair<const char *, Appear> appearWords[] = {
    {"first", Appear::First}, {"every", Appear::Every}, {"last", Appear::Last}};
constexpr std::pair<const char *, HAlign> alignWords[] = {
    {"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
// These are the paper names as stored. The file's spelling is matched without case and replaced by
// these.
constexpr const char *papers[] = {"A3", "A4", "A5", "Letter", "Legal"};

// Applies one key of the layout's own section; false when its value is damaged.
bool applyLayoutKey(ReportLayout &layout, const QString &key, const QString &value)
{
    if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        layout.version = withoutComment(value).toInt(&ok);
        return ok;
    }
    if (key.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
        // "a4, landscape" sets paper "A4" and landscape. An unknown paper, or an orientation other
        // than Portrait or Landscape, returns false after the page is already partly changed;
        // parse then discards the whole layout.
        const QStringList parts = withoutComment(value).split(QLatin1Char(','));
        if (parts.size() != 2) {
            return false;
        }
        bool known = false;
        for (const char *paper : papers) {
            if (parts[0].trimmed().compare(QLatin1String(paper), Qt::CaseInsensitive) == 0) {
                layout.page.paper = QString::fromLatin1(paper);
                known = true;
            }
        }
        const QString orientation = parts[1].trimmed();
        layout.page.landscape = orientation.compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
        return known && (layout.page.landscape ||
                         orientation.compare(QLatin1String("Portrait"), Qt::CaseInsensitive) == 0);
    }
    if (key.compare(QLatin1String("Margins"), Qt::CaseInsensitive) == 0) {
        const auto margins = numbers(value, 4);
        // The order is left, top, right, bottom, and each must be at least 0.
        if (!margins || (*margins)[0] < 0 || (*margins)[1] < 0 || (*margins)[2] < 0 || (*margins)[3] < 0) {
            return false;
        }
        layout.page.marginLeft = (*margins)[0];
        layout.page.marginTop = (*margins)[1];
        layout.page.marginRight = (*margins)[2];
        layout.page.marginBottom = (*margins)[3];
        return true;
    }
    if (key.compare(QLatin1String("Labels"), Qt::CaseInsensitive) == 0) {
        const auto grid = numbers(value, 6);
        if (!grid) {
            return false;
        }
        // The order is columns, rows, width, height, gapX, gapY. Columns and rows are truncated to
        // whole numbers, so "3.7" gives 3 columns.
        layout.labels =
            LabelGrid{int((*grid)[0]), int((*grid)[1]), (*grid)[2], (*grid)[3], (*grid)[4], (*grid)[5]};
        return layout.labels.columns >= 0 && layout.labels.rows >= 0 && layout.labels.columns <= 100 &&
               layout.labels.rows <= 100 && layout.labels.width >= 0 && layout.labels.height >= 0;
    }
    if (key.startsWith(QLatin1String("UserVariable."), Qt::CaseInsensitive)) {
        // 13 is the length of "UserVariable.". The rest of the key, in the case written, names the
        // variable.
        const QString name = key.mid(13);
        if (name.isEmpty()) {
            return false;
        }
        // The value is unescaped without splitting, so an escaped "|" comes back as a bar inside
        // the one value.
        layout.setUserVariable(name, unescape(value, false).constFirst());
        return true;
    }
    return true; // keys of later versions are passed over
}

// Applies one key of an object's section; false when its value is damaged.
bool applyObjectKey(LayoutObject &object, const QString &key, const QString &value)
{
    auto is = [&key](const char *name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Kind")) {
        const auto kind = wordToEnum(value, kindWords);
        if (!kind || *kind == ObjectKind::Table) {
            return false;
        }
        object.kind = *kind;
    } else if (is("Rect")) {
        const auto rect = numbers(value, 4);
        // Width and height must not be negative; x and y only need to lie within the range numbers
        // allows.
        if (!rect || (*rect)[2] < 0 || (*rect)[3] < 0) {
            return false;
        }
        object.rect = QRectF((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    } else if (is("Font")) {
        const auto font = parseFont(value);
        if (!font) {
            return false;
        }
        object.font = *font;
    } else if (is("Align")) {
        const auto align = wordToEnum(value, alignWords);
        if (!align) {
            return false;
        }
        object.align = *align;
    } else if (is("Appear")) {
        const auto appear = wordToEnum(value, appearWords);
        if (!appear) {
            return false;
        }
        object.appear = *appear;
    } else if (is("Text")) {
        object.text = unescape(value, false).constFirst();
    } else if (is("Pen")) {
        const auto pen = numbers(value, 1);
        if (!pen || (*pen)[0] < 0) {
            return false;
        }
        object.penWidth = (*pen)[0];
    } else if (is("RowHeight")) {
        const auto height = numbers(value, 1);
        if (!height || (*height)[0] <= 0) {
            return false;
        }
        object.rowHeight = (*height)[0];
    } else if (is("Widths")) {
        // Any number of widths is accepted. finishObject checks whether they cover the columns
        // once every key of the table is read.
        const auto widths = numbers(value);
        if (!widths) {
            return false;
        }
        for (double width : *widths) {
            if (width < 0) {
                return false;
            }
        }
        object.widths = *widths;
    } else if (is("Header")) {
        object.header = splitTexts(value);
    } else if (is("Cells")) {
        object.cells = splitTexts(value);
    } else if (is("Footer")) {
        object.footer = splitTexts(value);
    } else if (is("Aligns")) {
        // The list is cleared first, so a repeated Aligns key replaces it rather than extending
        // it. Each word must be left, center or right.
        object.aligns.clear();
        for (const QString &word : splitTexts(value)) {
            const auto align = wordToEnum(word, alignWords);
            if (!align) {
                return false;
            }
            object.aligns.append(*align);
        }
    }
    // Unknown keys end up here and are passed over, like the layout's own unknown keys.
    return true;
}

// Whether the object read is whole; an object that is not a table keeps none of a table's settings,
// which the file does not write for it.
bool finishObject(LayoutObject &object)
{
    if (!object.isTable()) {
        // Defaults come from a freshly built object, so a RowHeight given in an [Object:] section
        // is undone too.
        const LayoutObject plain;
        object.rowHeight = plain.rowHeight;
        object.widths.clear();
        object.header.clear();
        object.cells.clear();
        object.footer.clear();
        object.aligns.clear();
        return true;
    }
    // A table needs a width for each column: three header texts with only "Widths=30,40" refuse
    // the file.
    return columnsHaveWidths(object);
}

} // namespace

std::optional<ProjectType> LayoutFile::projectType(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Only a bounded first line is read, so a large unrelated file is never loaded.
    const QByteArray firstLine = file.readLine(256);
    return projectTypeFromHeader(QString::fromUtf8(firstLine));
}

Result<ReportLayout> LayoutFile::read(const QString &path, std::optional<ProjectType> expected)
{
    QFile file(path);
    // A missing path, a directory or a file that cannot be opened gives LayoutMissing. Every later
    // failure gives BadLayout.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return makeError(ResultCode::LayoutMissing, resultMessage(ResultCode::LayoutMissing, path, false));
    }
    // The size is checked before readAll, so an oversized file is refused without being loaded.
    if (file.size() > maxLayoutBytes) {
        return badLayout(path);
    }
    Result<ReportLayout> layout = parse(file.readAll());
    // When expected is empty, any project kind is accepted.
    if (!layout.ok() || (expected && layout->type != *expected)) {
        return badLayout(path);
    }
    return layout;
}

Result<ReportLayout> LayoutFile::parse(const QByteArray &contents)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(contents);
    // Invalid UTF-8 or any NUL byte refuses the file.
    if (decoder.hasError() || contents.contains('\0')) {
        return badLayout({});
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // The first line must name a project kind; keys start on the second line.
    const auto type = lines.isEmpty() ? std::nullopt : projectTypeFromHeader(lines.first());
    if (!type) {
        return badLayout({});
    }
    ReportLayout layout;
    layout.type = *type;
    LayoutObject *current = nullptr;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        // Lines are split at "\n", so a "\r" left by CRLF line endings is removed here.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0) {
                return badLayout({});
            }
            // The section name is what lies between "[" and the first "]"; anything after that "]"
            // on the line is ignored.
            const QString section = trimmed.mid(1, close - 1);
            LayoutObject object;
            if (section.startsWith(QLatin1String("Object:"), Qt::CaseInsensitive)) {
                object.name = section.mid(7);
                if (object.name.isEmpty()) {
                    return badLayout({});
                }
            } else if (section.startsWith(QLatin1String("Table:"), Qt::CaseInsensitive)) {
                object.kind = ObjectKind::Table;
                object.name = section.mid(6);
                // A table whose name layout.table already finds is refused, the empty main-table
                // name included. Object names are not checked for duplicates here.
                if (layout.table(object.name) != nullptr) {
                    return badLayout({});
                }
            } else {
                return badLayout({});
            }
            // The previous object is finished before push_back, because adding to objects may move
            // its elements and leave current pointing at freed memory.
            if (current != nullptr && !finishObject(*current)) {
                return badLayout({});
            }
            layout.objects.push_back(object);
            current = &layout.objects.back();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line that is not a section needs a key before "=". A missing "=" or one at the start
        // of the line refuses the file.
        if (equals <= 0) {
            return badLayout({});
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        // Keys before the first section belong to the layout, and keys after it to the latest
        // object. Values are trimmed before they are applied.
        const bool applied = current != nullptr ? applyObjectKey(*current, key, value.trimmed())
                                                : applyLayoutKey(layout, key, value.trimmed());
        if (!applied) {
            return badLayout({});
        }
    }
    if (current != nullptr && !finishObject(*current)) {
        return badLayout({});
    }
    // A label layout whose grid gives no labels per page is refused; layoutProblems reports the
    // same rule.
    if (layout.type == ProjectType::Label && layout.labels.perPage() == 0) {
        return badLayout({});
    }
    return layout;
}

QByteArray LayoutFile::serialize(const ReportLayout &layout)
{
    QStringList lines;
    lines << projectHeader(layout.type);
    lines << QStringLiteral("Version=") + QString::number(layout.version);
    lines << QStringLiteral("Page=") + layout.page.paper +
                 (layout.page.landscape ? QStringLiteral(",Landscape") : QStringLiteral(",Portrait"));
    lines << QStringLiteral("Margins=") + joinNumbers({layout.page.marginLeft, layout.page.marginTop,
                                                       layout.page.marginRight, layout.page.marginBottom});
    // The grid is written for every label layout, and for other kinds only when its perPage is
    // above 0.
    if (layout.type == ProjectType::Label || layout.labels.perPage() > 0) {
        const LabelGrid &grid = layout.labels;
        lines << QStringLiteral("Labels=") + joinNumbers({double(grid.columns), double(grid.rows), grid.width,
                                                          grid.height, grid.gapX, grid.gapY});
    }
    for (const auto &[name, value] : layout.userVariables) {
        // Variable names are written as they are; only the values are escaped.
        lines << QStringLiteral("UserVariable.") + name + QLatin1Char('=') + escape(value);
    }
    for (const LayoutObject &object : layout.objects) {
        // A blank line goes before each section, and parse skips it.
        lines << QString();
        const QRectF &r = object.rect;
        if (object.isTable()) {
            // Object and table names are written raw. layoutProblems flags names holding "]" or a
            // line break, since those would not read back.
            lines << QStringLiteral("[Table:") + object.name + QLatin1Char(']');
            lines << QStringLiteral("Rect=") + joinNumbers({r.x(), r.y(), r.width(), r.height()});
            lines << QStringLiteral("Font=") + fontText(object.font);
            lines << QStringLiteral("Appear=") + enumToWord(object.appear, appearWords);
            lines << QStringLiteral("RowHeight=") + number(object.rowHeight);
            lines << QStringLiteral("Header=") + joinTexts(object.header);
            lines << QStringLiteral("Widths=") + joinNumbers(object.widths);
            lines << QStringLiteral("Cells=") + joinTexts(object.cells);
            lines << QStringLiteral("Footer=") + joinTexts(object.footer);
            if (!object.aligns.isEmpty()) {
                QStringList words;
                for (HAlign align : object.aligns) {
                    words.append(enumToWord(align, alignWords));
                }
                lines << QStringLiteral("Aligns=") + words.join(QLatin1Char('|'));
            }
            continue;
        }
        lines << QStringLiteral("[Object:") + object.name + QLatin1Char(']');
        // No table keys are written for other objects, and finishObject drops any such keys when
        // reading.
        lines << QStringLiteral("Kind=") + enumToWord(object.kind, kindWords);
        lines << QStringLiteral("Rect=") + joinNumbers({r.x(), r.y(), r.width(), r.height()});
        lines << QStringLiteral("Font=") + fontText(object.font);
        lines << QStringLiteral("Align=") + enumToWord(object.align, alignWords);
        lines << QStringLiteral("Appear=") + enumToWord(object.appear, appearWords);
        lines << QStringLiteral("Pen=") + number(object.penWidth);
        lines << QStringLiteral("Text=") + escape(object.text);
    }
    // Every line ends with "\n", the last one too.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

Result<void> LayoutFile::write(const QString &path, const ReportLayout &layout)
{
    QSaveFile file(path);
    // A failure in open, write or commit gives BadLayout with the file's error text. QSaveFile
    // leaves the old file as it was unless commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize(layout)) < 0 || !file.commit()) {
        return makeError(ResultCode::BadLayout, file.errorString());
    }
    return {};
}

} // namespace tarvo::report
