/*
 * Runs one print job. It loads a layout, takes the caller's field and variable values, lays out
 * pages as PageItems in the ReportDocument, and finally writes them to a target. printStart must
 * come first and resets all per-print state. After that, print starts a page for a list or file
 * card or places the next label, printFields places one row across its tables, printFieldsEnd adds
 * the main table's footer, and printEnd draws the closing objects and calls writeTarget. Texts are
 * filled by replacing {name} with field, variable, user-variable or page-number contents, matched
 * through upper-cased keys. Each table's rows and cursor live in m_tables and restart with every
 * page.
 */
#include "report/ReportJob.h"

#include "platform/runtime/Translator.h"
#include "report/LayoutCheck.h"
#include "report/LayoutFile.h"
#include "report/PageRenderer.h"
#include "report/PageSpool.h"
#include "report/PreviewFile.h"
#include "report/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvo::report {

namespace {

// A row of a table with its column texts; the row's own height and column widths from the table.
PageItem cell(const LayoutObject &table, const QRectF &rect, const QString &text, int row, int column)
{
    // Builds a Cell with the table's font and name; drawRow then sets the alignment, bold and
    // wrap.
    PageItem item;
    item.kind = PageItem::Kind::Cell;
    item.rect = rect;
    item.font = table.font;
    item.text = text;
    item.table = table.name;
    item.row = row;
    item.column = column;
    return item;
}

// Row numbers that mark header and footer cells, kept apart from data rows, which count from 0.
constexpr int headerRow = -1;
constexpr int footerRow = -2;

} // namespace

ReportJob::ReportJob(bool german) : m_german(german) {}

Error ReportJob::fail(int code) const
{
    return resultError(code, m_layoutFile, m_german);
}

Result<void> ReportJob::printStart(const QString &layoutFile, ProjectType type)
{
    // The layout file's name is kept first, so that fail can name it and picturePath can look for
    // pictures beside it.
    m_layoutFile = layoutFile;
    auto layout = LayoutFile::read(layoutFile, type);
    if (!layout.ok()) {
        return fail(layout.error().code);
    }
    return printStart(layout.value());
}

Result<void> ReportJob::printStart(const ReportLayout &layout)
{
    // The layout is taken even when it turns out to hold no objects; everything else is reset only
    // for a usable layout, so a job can be started again with a new one.
    m_layout = layout;
    if (m_layout.objects.empty()) {
        return fail(ResultCode::NoObjects);
    }
    m_fieldNames = m_layout.fieldNames();
    m_variableNames = m_layout.variableNames();
    m_fieldsAsked.clear();
    m_variablesAsked.clear();
    m_document.pageSize = paperSize(m_layout.page);
    m_document.pages.clear();
    m_document.spooled.reset();
    m_tables.clear();
    m_writtenFiles.clear();
    m_pageOpen = false;
    m_pageFull = false;
    m_labelSlot = 0;
    m_pageCount = 0;
    dropTarget();
    m_askAt = 0;
    m_replaceGrantedFor.clear();
    m_printedAlong = false;
    // From here on, print, printFields, printFieldsEnd and printEnd proceed; before this they
    // answer NotPrinting.
    m_printing = true;
    return {};
}

QString ReportJob::keyOf(const QString &name) const
{
    // The print module asks for and defines the same few hundred names with every record; their
    // upper case is made once. A caller that makes up names without end only refills the table.
    if (auto it = m_keys.constFind(name); it != m_keys.constEnd()) {
        return *it;
    }
    // The cache holds at most 4096 keys; the next new name after that empties it first.
    if (m_keys.size() >= 4096) {
        m_keys.clear();
    }
    // insert returns an iterator to the stored upper-case form, which is what the caller gets
    // back.
    return *m_keys.insert(name, name.toUpper());
}

// Checks the name's upper-case key against the layout's names and caches the answer under the name
// as given, bounded at 4096 entries like keyOf.
bool ReportJob::usedName(QHash<QString, bool> &asked, const QSet<QString> &names, const QString &name) const
{
    // Asked for every name of a record's files with every record: the answer for the layout is
    // kept until the next layout starts.
    if (auto it = asked.constFind(name); it != asked.constEnd()) {
        return *it;
    }
    if (asked.size() >= 4096) {
        asked.clear();
    }
    return *asked.insert(name, names.contains(keyOf(name)));
}

bool ReportJob::isFieldUsed(const QString &name) const
{
    // In designer mode every name counts as used.
    return m_designer || usedName(m_fieldsAsked, m_fieldNames, name);
}

bool ReportJob::isVariableUsed(const QString &name) const
{
    return m_designer || usedName(m_variablesAsked, m_variableNames, name);
}

void ReportJob::defineField(const QString &name, const QString &contents, ValueType type)
{
    // Names differing only in letter case share one key, so the later definition replaces the
    // earlier.
    m_fields.insert(keyOf(name), Value{contents, type});
}

void ReportJob::defineVariable(const QString &name, const QString &contents, ValueType type)
{
    m_variables.insert(keyOf(name), Value{contents, type});
}

QString ReportJob::userVariableContents(const QString &name) const
{
    return m_layout.userVariable(name);
}

QStringList ReportJob::unknownNames(const QStringList &known) const
{
    // The page number is the engine's own.
    return report::unknownNames(m_layout,
                                known + QStringList{QStringLiteral("LL.Page"), QStringLiteral("@Page")});
}

void ReportJob::setParameter(const QString &key, const QString &value)
{
    // Upper-cased so that a key matches whatever its letter case.
    m_parameters.insert(key.toUpper(), value);
}

QString ReportJob::parameter(const QString &key) const
{
    return m_parameters.value(key.toUpper());
}

// Looks first in the table that fieldsFirst chooses, then in the other, then in the layout's user
// variables compared without case, and finally at the page number. An unknown name gives an empty
// string. With fieldsFirst false, a variable NAME is found before a field NAME.
QString ReportJob::lookup(const QString &name, bool fieldsFirst) const
{
    const QString key = keyOf(name);
    const QHash<QString, Value> &first = fieldsFirst ? m_fields : m_variables;
    const QHash<QString, Value> &second = fieldsFirst ? m_variables : m_fields;
    if (auto it = first.constFind(key); it != first.constEnd()) {
        return it->contents;
    }
    if (auto it = second.constFind(key); it != second.constEnd()) {
        return it->contents;
    }
    // A user variable of the layout shows the contents the designer gave it.
    for (const auto &[variable, contents] : m_layout.userVariables) {
        if (variable.compare(name, Qt::CaseInsensitive) == 0) {
            return contents;
        }
    }
    // The engine's own page number; "@Page" too while the print job does not set it.
    if (key == QLatin1String("LL.PAGE") || key == QLatin1String("@PAGE")) {
        return QString::number(m_pageCount);
    }
    return {};
}

// Replaces each {name} with what lookup gives for the trimmed name. {{ and }} each give one brace,
// a lone } is copied, and a { without a closing } keeps the rest of the text as it is. For
// example, "a{{b}} {X }" gives "a{b} " followed by X's contents.
QString ReportJob::fill(const QString &text, bool fieldsFirst) const
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{') && i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            out += c;
            ++i;
        } else if (c == QLatin1Char('}') && i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
            out += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
            if (end < 0) {
                out += text.mid(i);
                break;
            }
            out += lookup(text.mid(i + 1, end - i - 1).trimmed(), fieldsFirst);
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

QString ReportJob::picturePath(const QString &source, bool fieldsFirst) const
{
    // An empty filled name means no picture, and drawObject then leaves the object out.
    const QString name = fill(source, fieldsFirst).trimmed();
    if (name.isEmpty() || QFileInfo(name).isAbsolute()) {
        return name;
    }
    // A relative name is looked for beside the layout file first; otherwise it is taken from the
    // program's Qt resources under the pictures prefix.
    const QString beside = QFileInfo(m_layoutFile).absoluteDir().filePath(name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    return QStringLiteral(":/tarvo/report/pictures/") + name;
}

void ReportJob::drawObject(const LayoutObject &object, QPointF offset)
{
    // Appends to the document's last page, so a page must already exist. The item is moved by
    // offset, texts are filled with variables first, and a picture without a file is left out.
    PageItem item;
    item.rect = object.rect.translated(offset);
    item.font = object.font;
    item.align = object.align;
    item.pen = object.penWidth;
    switch (object.kind) {
    case ObjectKind::Text:
        item.kind = PageItem::Kind::Text;
        item.text = fill(object.text, false);
        break;
    case ObjectKind::Html:
        item.kind = PageItem::Kind::Html;
        item.text = fill(object.text, false);
        break;
    case ObjectKind::Picture:
        item.kind = PageItem::Kind::Picture;
        item.text = picturePath(object.text, false);
        if (item.text.isEmpty()) {
            return;
        }
        break;
    case ObjectKind::Line:
        item.kind = PageItem::Kind::Line;
        break;
    case ObjectKind::Rect:
        item.kind = PageItem::Kind::Rect;
        break;
    case ObjectKind::Table:
        // Tables are drawn row by row through printFields.
        return;
    }
    m_document.pages.back().items.push_back(std::move(item));
}

void ReportJob::drawObjects(Appear when, QPointF offset)
{
    for (const LayoutObject &object : m_layout.objects) {
        const bool cardOrLabel = m_layout.type != ProjectType::List;
        // A list draws an object only in the call for its own appear setting. For a file card or
        // label the object's setting is not consulted: every non-table object is drawn unless the
        // call is for Appear::Last.
        if (!object.isTable() && (cardOrLabel ? when != Appear::Last : object.appear == when)) {
            drawObject(object, offset);
        }
    }
}

Result<void> ReportJob::startPage()
{
    // sendPages runs before the new page exists. If it fails, printing stops, the target is
    // dropped and the error is returned, so no later call proceeds.
    if (auto sent = sendPages(); !sent.ok()) {
        m_printing = false;
        dropTarget();
        return sent;
    }
    m_document.pages.emplace_back();
    ++m_pageCount;
    m_pageOpen = true;
    m_pageFull = false;
    // Each table's row count and cursor start again on the new page.
    for (TableState &table : m_tables) {
        table.rows = 0;
        table.cursor = 0;
    }
    return {};
}

Result<void> ReportJob::print()
{
    if (!m_printing) {
        return fail(ResultCode::NotPrinting);
    }
    switch (m_layout.type) {
    case ProjectType::List:
        // Every call after the first is a page break.
        if (auto started = startPage(); !started.ok()) {
            return started;
        }
        // Objects meant for the first page go only on page 1, ahead of those for every page.
        if (m_pageCount == 1) {
            drawObjects(Appear::First, {});
        }
        drawObjects(Appear::Every, {});
        return {};
    case ProjectType::FileCard:
        if (auto started = startPage(); !started.ok()) {
            return started;
        }
        drawObjects(Appear::Every, {});
        return {};
    case ProjectType::Label: {
        const LabelGrid &grid = m_layout.labels;
        // A new page starts when none is open or every slot of the grid is taken; with 3 columns
        // and 2 rows, the seventh label opens page 2.
        if (!m_pageOpen || m_labelSlot >= grid.perPage()) {
            if (auto started = startPage(); !started.ok()) {
                return started;
            }
            m_labelSlot = 0;
        }
        // Slots fill row by row. With 3 columns, slot 4 is column 1 of row 1, placed at marginLeft
        // + (width + gapX) and marginTop + (height + gapY).
        const int column = m_labelSlot % grid.columns;
        const int row = m_labelSlot / grid.columns;
        const QPointF origin(m_layout.page.marginLeft + column * (grid.width + grid.gapX),
                             m_layout.page.marginTop + row * (grid.height + grid.gapY));
        ++m_labelSlot;
        drawObjects(Appear::Every, origin);
        return {};
    }
    }
    // Reached only for a type that none of the cases matches.
    return fail(ResultCode::BadType);
}

ReportJob::TableState &ReportJob::state(const LayoutObject &table)
{
    // QHash's operator[] creates a default state for a table on its first use.
    return m_tables[table.name.toUpper()];
}

const ReportJob::TableState *ReportJob::stateOf(const LayoutObject &table) const
{
    // Unlike state, this creates nothing and gives null for a table without state yet.
    auto it = m_tables.constFind(table.name.toUpper());
    return it == m_tables.constEnd() ? nullptr : &*it;
}

double ReportJob::tableTop(const LayoutObject &table) const
{
    // With a header, rows start one row height below the table's top.
    return table.rect.top() + (table.header.isEmpty() ? 0 : table.rowHeight);
}

QStringList ReportJob::filledRow(const LayoutObject &table, const QStringList &texts, int row) const
{
    QStringList filled;
    // Only as many columns as both the texts and the widths have. Data rows are filled fields
    // first, header and footer rows variables first.
    const qsizetype columns = std::min(texts.size(), table.widths.size());
    for (qsizetype column = 0; column < columns; ++column) {
        filled << fill(texts[column], row != headerRow && row != footerRow);
    }
    return filled;
}

double ReportJob::rowHeightOf(const LayoutObject &table, const QStringList &filled) const
{
    // A file card's row grows until its tallest cell shows every line of its text; a list keeps
    // its rows as high as the layout says, so that its pages hold the rows counted on.
    double height = table.rowHeight;
    if (m_layout.type != ProjectType::FileCard) {
        return height;
    }
    for (qsizetype column = 0; column < filled.size(); ++column) {
        if (!filled[column].isEmpty()) {
            // The row becomes as tall as its tallest wrapped cell at that column's width, and
            // never less than rowHeight.
            height = std::max(height, wrappedCellHeight(table.font, table.widths[column], filled[column]));
        }
    }
    return height;
}

void ReportJob::drawRow(const LayoutObject &table, const QStringList &filled, int row, double top,
                        double height)
{
    // Only data rows of a file card wrap, and header cells are bold. Cells sit side by side from
    // the table's left edge, and a column without text still moves x on, leaving its space empty.
    const bool wrap = m_layout.type == ProjectType::FileCard && row >= 0;
    double x = table.rect.left();
    for (qsizetype column = 0; column < table.widths.size(); ++column) {
        const double width = table.widths[column];
        if (column < filled.size()) {
            PageItem item = cell(table, QRectF(x, top, width, height), filled[column], row, int(column));
            item.align = table.aligns.value(column, HAlign::Left);
            item.font.bold = item.font.bold || row == headerRow;
            item.wrap = wrap;
            m_document.pages.back().items.push_back(std::move(item));
        }
        x += width;
    }
}

void ReportJob::drawRow(const LayoutObject &table, const QStringList &texts, int row, double top)
{
    // Header and footer rows keep the layout's row height.
    drawRow(table, filledRow(table, texts, row), row, top, table.rowHeight);
}

Result<Fit> ReportJob::printFields()
{
    if (!m_printing) {
        return fail(ResultCode::NotPrinting);
    }
    // A list opens its first page here. A full list page keeps answering PageFull until the caller
    // starts the next page with print, which clears the flag.
    if (m_layout.type == ProjectType::List && (!m_pageOpen || m_pageFull)) {
        if (m_pageFull) {
            return Fit::PageFull;
        }
        if (auto printed = print(); !printed.ok()) {
            return printed.error();
        }
    }
    if (!m_pageOpen) {
        return fail(ResultCode::NotPrinting);
    }
    // Named tables that are enabled take the row. When none is, the main rows take it: unnamed
    // tables and named ones that no enableObject call has controlled.
    std::vector<const LayoutObject *> targets;
    for (const LayoutObject &object : m_layout.objects) {
        if (object.isTable() && !object.name.isEmpty() && state(object).enabled) {
            targets.push_back(&object);
        }
    }
    const bool mainRows = targets.empty();
    if (mainRows) {
        for (const LayoutObject &object : m_layout.objects) {
            if (object.isTable() && (object.name.isEmpty() || !state(object).controlled)) {
                targets.push_back(&object);
            }
        }
        if (targets.empty()) {
            return fail(ResultCode::NoTable);
        }
    }
    // A row goes in whole or not at all: first see that it fits every table it goes into.
    std::vector<std::pair<QStringList, double>> rows;
    for (const LayoutObject *table : targets) {
        const TableState &s = state(*table);
        QStringList filled = filledRow(*table, table->cells, s.rows);
        const double height = rowHeightOf(*table, filled);
        // The page's first row starts under the header, and later rows start at the cursor.
        const double top = s.rows == 0 ? tableTop(*table) : s.cursor;
        // A first row always fits, so every page takes at least one row; 1e-6 mm absorbs rounding
        // when a row ends exactly at the bottom. Only a list's main rows mark the page full, while
        // other tables merely answer PageFull.
        if (s.rows > 0 && top + height > table->rect.bottom() + 1e-6) {
            if (m_layout.type == ProjectType::List && mainRows) {
                m_pageFull = true;
            }
            return Fit::PageFull;
        }
        rows.emplace_back(std::move(filled), height);
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const LayoutObject *table = targets[i];
        TableState &s = state(*table);
        if (s.rows == 0) {
            if (!table->header.isEmpty()) {
                drawRow(*table, table->header, headerRow, table->rect.top());
            }
            s.cursor = tableTop(*table);
        }
        // The first row of a table is drawn even when it is taller than the table: down to the
        // table's bottom, where the text is clipped.
        double height = rows[i].second;
        // For example, with rowHeight 5, a wanted height of 30 and 20 left to the bottom, the row
        // is drawn 20 high; with only 3 left it stays 5.
        if (s.rows == 0 && height > table->rowHeight) {
            height = std::max(table->rowHeight, std::min(height, table->rect.bottom() - s.cursor));
        }
        drawRow(*table, rows[i].first, s.rows, s.cursor, height);
        // The cursor moves by the height actually drawn, not the height wanted.
        s.cursor += height;
        ++s.rows;
    }
    return Fit::Placed;
}

Result<Fit> ReportJob::printFieldsEnd()
{
    if (!m_printing) {
        return fail(ResultCode::NotPrinting);
    }
    const LayoutObject *main = m_layout.table(QString());
    // Only a list's unnamed main table with a footer gets one; in every other case nothing is
    // drawn and the call succeeds.
    if (main == nullptr || main->footer.isEmpty() || m_layout.type != ProjectType::List) {
        return Fit::Placed;
    }
    if (m_pageFull) {
        return Fit::PageFull;
    }
    if (!m_pageOpen) {
        if (auto printed = print(); !printed.ok()) {
            return printed.error();
        }
    }
    TableState &s = state(*main);
    // The footer goes just below the last row, or below the header on a page without rows, and
    // must fit like a row.
    const double top = s.rows == 0 ? tableTop(*main) : s.cursor;
    if (s.rows > 0 && top + main->rowHeight > main->rect.bottom() + 1e-6) {
        m_pageFull = true;
        return Fit::PageFull;
    }
    drawRow(*main, main->footer, footerRow, top);
    s.cursor = top + main->rowHeight;
    return Fit::Placed;
}

Result<void> ReportJob::enableObject(const QString &table, bool enabled)
{
    const LayoutObject *object = m_layout.table(table);
    if (object == nullptr) {
        return fail(ResultCode::NoTable);
    }
    TableState &s = state(*object);
    s.enabled = enabled;
    // Once controlled, a named table no longer takes main rows, even when it is disabled.
    s.controlled = true;
    return {};
}

int ReportJob::remainingRows(const QString &table) const
{
    const LayoutObject *object = m_layout.table(table);
    if (object == nullptr || !m_pageOpen) {
        return 0;
    }
    const TableState *s = stateOf(*object);
    const double top = s == nullptr || s->rows == 0 ? tableTop(*object) : s->cursor;
    // Counts how many rows of the layout's height still fit. For example, a bottom of 100, a
    // cursor of 82 and rowHeight 5 give 3. An unknown table or no open page gives 0.
    return std::max(0, int((object->rect.bottom() - top + 1e-6) / object->rowHeight));
}

Result<void> ReportJob::printEnd()
{
    if (!m_printing) {
        return fail(ResultCode::NotPrinting);
    }
    if (m_layout.type == ProjectType::List && m_pageCount == 0) {
        // A list without rows still shows its page: the texts, and the headings of the main table
        // over no rows.
        if (auto started = print(); !started.ok()) {
            return started;
        }
        if (const LayoutObject *main = m_layout.table(QString());
            main != nullptr && !main->header.isEmpty()) {
            drawRow(*main, main->header, headerRow, main->rect.top());
        }
    }
    // Printing ends before the last objects and the target are written, so no further print call
    // is accepted even when writing fails.
    m_printing = false;
    // Objects meant for the last page go onto the list's final page.
    if (m_layout.type == ProjectType::List && m_pageOpen) {
        drawObjects(Appear::Last, {});
    }
    return writeTarget();
}

void ReportJob::deletePreviewFiles()
{
    removePreview(m_previewFile);
    // Clearing the path makes a second call harmless, because remove ignores an empty name.
    m_previewFile.clear();
}

void ReportJob::removePreview(const QString &previewFile)
{
    PreviewFile::remove(previewFile);
}

} // namespace tarvo::report
