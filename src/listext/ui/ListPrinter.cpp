/*
 * Prints a list as a generated report. The constructor sizes each shown column, in characters, by
 * its longest text among the rows pageRows gives. render builds a one-table layout from those
 * widths, feeds the rows through a report job, sums the totalled columns, and paints the document
 * on a paged device. In View mode the rows come from the model's whole source; otherwise
 * LoadedRows reads back only the rows the model holds. preview calls render each time the preview
 * dialog asks for pages.
 */
#include "listext/ui/ListPrinter.h"

#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Translator.h"
#include "report/PageRenderer.h"
#include "report/ReportJob.h"

#include <QDateTime>
#include <QPagedPaintDevice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include <algorithm>

namespace tarvo::listext::ui {

namespace {

// The rows the list shows, for "Print Page": those in the view that the model holds (rows still
// to come are not printed), or those the model holds when the view shows none.
std::pair<int, int> pageRows(const XploreClass &list)
{
    const BrowseListModel &model = *list.model();
    const int first = model.firstHeld();
    const int end = first + model.heldCount();
    const QTableView *view = list.list();
    // rowAt(0) is -1 when there is no view or no row at the viewport's top, for example on an
    // empty list; every held row is then taken.
    const int top = view ? view->rowAt(0) : -1;
    if (top < 0)
        return {first, end};
    const int bottom = view->rowAt(view->viewport()->height() - 1);
    // A bottom edge below the last row gives -1, so the end runs to rowCount and is then clipped
    // to the held end. For example, with rows 100..200 held and 120..150 shown, the result is
    // {120, 151}.
    const int shownEnd = bottom < 0 ? model.rowCount() : bottom + 1;
    const int from = std::max(top, first);
    // The outer max gives an empty range, never a backward one, when the shown rows end before
    // `from`.
    return {from, std::max(from, std::min(shownEnd, end))};
}

// Serves the held rows [first, end) as the report's table rows, one row per next(). Each row's raw
// values are kept so that totals are summed from value() rather than from the formatted text.
class LoadedRows final : public TableRowReader {
  public:
    LoadedRows(BrowseListModel &model, std::vector<TableColumn> columns, std::pair<int, int> rows)
        : m_model(model), m_columns(std::move(columns)), m_row(rows.first), m_end(rows.second)
    {
    }
    QStringList headers() const override
    {
        QStringList h;
        for (const auto &c : m_columns)
            h << c.header;
        return h;
    }
    Result<bool> next(QStringList &cells) override
    {
        // Rows held when the print began may have made way for others since (the preview waits for
        // the user): those no longer held are left out, never read here.
        while (m_row < m_end && !m_model.loader().heldRow(m_row))
            ++m_row;
        if (m_row >= m_end)
            return false;
        cells.clear();
        m_values.clear();
        for (const auto &c : m_columns) {
            cells << m_model.cellText(m_row, c.field);
            m_values << m_model.rawValue(m_row, c.field);
        }
        ++m_row;
        return true;
    }
    QVariant value(int column) const override { return m_values.value(column); }

  private:
    BrowseListModel &m_model;
    std::vector<TableColumn> m_columns;
    QVariantList m_values;
    int m_row = 0;
    int m_end = 0;
};

} // namespace

ListPrinter::ListPrinter(XploreClass &list, XploreClass::PrintMode mode) : m_list(list), m_mode(mode)
{
    BrowseListModel &model = *list.model();
    for (const ColumnState &c : list.columnStates()) {
        // A column without a definition is never totalled.
        const ColumnDefinition *d = model.definition(c.field);
        Column col{TableColumn{c.field, model.headerText(c.field).trimmed(), c.picture},
                   c.dataJustification,
                   d && d->total,
                   0,
                   0,
                   false};
        col.characters = static_cast<int>(col.column.header.size());
        const auto [first, end] = pageRows(list);
        for (int r = first; r < end; ++r)
            col.characters = std::max(col.characters, static_cast<int>(model.cellText(r, c.field).size()));
        m_columns.push_back(col);
    }
}

// Returns the largest of 14, 12, 10, 8 and 6 points at which the characters leave room on the
// page, else 4. Dividing by the column count never changes the sign, so only the total matters.
// For example, 150 characters on 540 points: at 6 points 150 × 6 × 0.6 is 540, the spare is 0 and
// not above 0, so 4 is returned.
int ListPrinter::fontSizeFor(int totalCharacters, int columns, int pageWidthPoints)
{
    for (int size : {14, 12, 10, 8, 6}) {
        // A character takes about 0.6 of the size in width.
        const double spare = (pageWidthPoints - totalCharacters * size * 0.6) / std::max(columns, 1);
        if (spare > 0)
            return size;
    }
    return 4;
}

Result<qint64> ListPrinter::render(QPagedPaintDevice &device)
{
    std::vector<TableColumn> columns;
    int characters = 0;
    for (auto &c : m_columns) {
        columns.push_back(c.column);
        // One extra character per column serves as its gap; the widths below count it the same
        // way. The sums are reset because the preview may call render many times.
        characters += c.characters + 1;
        c.sum = 0;
        c.hasSum = false;
    }
    std::unique_ptr<TableRowReader> rows;
    if (m_mode == XploreClass::PrintMode::View)
        rows = tableRows(m_list.model()->source(), columns);
    else
        rows = std::make_unique<LoadedRows>(*m_list.model(), columns, pageRows(m_list));

    // The list as a report layout: the caption, date and time on every page, the shown columns as
    // the table, the totals as its footer and the number of records at the end.
    const QSizeF paper = device.pageLayout().fullRectPoints().size() * (25.4 / 72.0);
    // Layout units are millimetres: the page's points times 25.4/72, with a 10 mm margin on each
    // side.
    constexpr double margin = 10;
    const double width = paper.width() - 2 * margin;
    // For example, 210 mm paper leaves a width of 190 mm, about 538 points.
    const int size =
        fontSizeFor(characters, static_cast<int>(m_columns.size()), static_cast<int>(width * 72.0 / 25.4));
    // A row is 1.5 times the font size, in millimetres. The caption uses at least 10 points plus
    // 2.
    const double line = size * 1.5 * 25.4 / 72.0;
    const double titleLine = (std::max(size, 10) + 2) * 1.5 * 25.4 / 72.0;
    const QString family = m_list.list()->font().family();
    report::ReportLayout layout;
    layout.page.landscape = paper.width() > paper.height();
    auto text = [&](const QString &name, const QRectF &rect, const QString &contents, int points, bool bold,
                    report::Appear appear) {
        report::LayoutObject object;
        object.name = name;
        object.rect = rect;
        object.text = contents;
        object.font = report::TextFont{family, double(points), bold, false};
        object.appear = appear;
        layout.objects.push_back(object);
    };
    const QDateTime now = QDateTime::currentDateTime();
    // Opening braces in the caption are doubled so that the report does not read them as a field
    // such as {Records}.
    text(QStringLiteral("Caption"), QRectF(margin, margin, width / 2, titleLine),
         m_list.caption().replace('{', "{{"), std::max(size, 10) + 2, true, report::Appear::Every);
    text(QStringLiteral("Date"), QRectF(margin, margin + titleLine, width / 2, line),
         translated("Date:") + QLatin1Char(' ') + Picture::format(now.date(), QStringLiteral("@D017B")), size,
         false, report::Appear::Every);
    text(QStringLiteral("Time"), QRectF(margin + width / 2, margin + titleLine, width / 2, line),
         translated("Time:") + QLatin1Char(' ') + Picture::format(now.time(), QStringLiteral("@T08B")), size,
         false, report::Appear::Every);
    // The table starts half a line below the date line. It ends two lines above the bottom margin,
    // and the Records line sits in the second of those lines.
    const double tableTop = margin + titleLine + line * 1.5;
    const double tableBottom = paper.height() - margin - 2 * line;
    // The count line appears only on the last page. Its {Records} is defined after all rows have
    // been printed.
    text(QStringLiteral("Records"), QRectF(margin, tableBottom + line, width, line),
         QStringLiteral("{Records} ") + translated("records"), size, false, report::Appear::Last);
    report::LayoutObject table;
    table.kind = report::ObjectKind::Table;
    table.rect = QRectF(margin, tableTop, width, tableBottom - tableTop);
    table.rowHeight = line;
    table.font = report::TextFont{family, double(size), false, false};
    // The table's width is shared in proportion to each column's characters plus one. For example,
    // a width of 190 with columns of 9 and 29 characters gives 40 units of 4.75 mm, so the columns
    // are 47.5 and 142.5 mm wide.
    const double unit = characters > 0 ? width / characters : 0;
    bool totals = false;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        table.widths.append((c.characters + 1) * unit);
        table.header.append(QString(c.column.header).replace('{', "{{").replace('}', "}}"));
        table.cells.append(QStringLiteral("{C%1}").arg(i));
        // R or D justification prints right-aligned, C centred, and anything else left-aligned.
        const QChar j = c.justification.toUpper();
        table.aligns.append(j == 'R' || j == 'D' ? report::HAlign::Right
                            : j == 'C'           ? report::HAlign::Center
                                                 : report::HAlign::Left);
        totals = totals || c.total;
    }
    // A footer is added only in View mode, and only when some column is totalled. Columns without
    // a total get an empty T variable below.
    if (m_mode == XploreClass::PrintMode::View && totals) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            table.footer.append(QStringLiteral("{T%1}").arg(i));
    }
    layout.objects.push_back(table);

    report::ReportJob job;
    job.setTarget(report::Target::Printer);
    if (!job.printStart(layout).ok() || !job.print().ok())
        return makeError(1, QStringLiteral("The printer could not be started."));
    qint64 count = 0;
    QStringList cells;
    for (;;) {
        // An error ends render with that error; false means there are no more rows.
        auto more = rows->next(cells);
        if (!more)
            return more.error();
        if (!*more)
            break;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            job.defineField(QStringLiteral("C%1").arg(i), cells.value(static_cast<int>(i)));
            if (m_columns[i].total) {
                m_columns[i].sum += rows->value(static_cast<int>(i)).toDouble();
                m_columns[i].hasSum = true;
            }
        }
        ++count;
        auto row = job.printFields();
        // When a row reports PageFull, print() is called and the same row is tried once more. A
        // second PageFull is not retried.
        if (row.ok() && *row == report::Fit::PageFull && job.print().ok())
            row = job.printFields();
        if (!row.ok())
            return row.error();
    }
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        job.defineVariable(QStringLiteral("T%1").arg(i),
                           c.total ? Picture::format(c.sum, c.column.picture).trimmed() : QString());
    }
    job.defineVariable(QStringLiteral("Records"), QString::number(count));
    // The footer and the count line follow the same one-retry rule as the rows when the page is
    // full.
    auto footer = job.printFieldsEnd();
    if (footer.ok() && *footer == report::Fit::PageFull && job.print().ok())
        footer = job.printFieldsEnd();
    if (!footer.ok())
        return footer.error();
    // The document is painted onto the device only after printEnd succeeds. Both failures give the
    // same error.
    if (!job.printEnd().ok() || !report::PageRenderer::paintDocument(device, job.document()))
        return makeError(1, QStringLiteral("The printer could not be started."));
    return count;
}

void ListPrinter::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, m_list.list());
    // The dialog emits paintRequested whenever it needs its pages again. A failure is shown to the
    // user, and the dialog stays open.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *target) {
        if (auto r = render(*target); !r)
            tarvo::data::showError(r.error(), translated("The list could not be printed."));
    });
    dialog.exec();
}

} // namespace tarvo::listext::ui
