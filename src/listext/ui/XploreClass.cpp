/*
 * Drives a list window's table view over a BrowseListModel: its look, its popup of filters and
 * outputs, and the events routed through takeEvent. prepareCell remembers the cell the popup is
 * about (m_currentColumn, m_currentRow) and relabels the filter and graph items with that cell's
 * column and value. filterFromCell, graph and columnColors then act on that cell. m_filter keeps
 * the filter of each field, and applyFilter builds one expression from them, hands it to the model
 * or its source, and emits filterApplied. Exports write the source's rows to the ASCII or HTML
 * file under a progress dialog, then open the file.
 */
#include "listext/ui/XploreClass.h"

#include "listext/ListExport.h"
#include "listext/ui/ColumnColorsWindow.h"
#include "listext/ui/GraphWindow.h"
#include "listext/ui/ListCellPainter.h"
#include "listext/ui/ListPrinter.h"
#include "listext/ui/ListPropertiesWindow.h"
#include "listext/ui/PopupOnRelease.h"
#include "listext/ui/ProgressPacer.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>
#include <QUrl>

namespace tarvo::listext::ui {

namespace {

const QString XploreTitle = ProgramInfo::productName();

// The object name lets popupItem find the item later; a trigger reaches takeEvent with the item's
// event number.
QAction *addItem(QMenu *menu, const QString &text, const QString &name, XploreClass *x, int event)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, x, [x, event]() { x->takeEvent(event); });
    return a;
}

} // namespace

int XploreClass::rowHeightFor(const QFont &font)
{
    // Six pixels of padding above the font: a font 16 pixels high gives rows of 22.
    return QFontMetrics(font).height() + 6;
}

void XploreClass::setListFont(QFont font)
{
    // Every move of a list paints all its visible cells anew; shaping each cell's text (kerning,
    // ligatures) was most of that. Scripts that need shaping to be read are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    m_list->setFont(font);
}

XploreClass::XploreClass(QTableView *list, RowSource &source, ColumnDefinitions columns, quint32 featureMask,
                         QObject *parent)
    : QObject(parent), m_list(list), m_mask(featureMask)
{
    // A column whose locatorType is 'X' gets no filter field; the others are registered by filter
    // name and kind before the columns move into the model.
    for (const auto &d : columns)
        if (d.locatorType != QLatin1Char('X'))
            m_filter.addField(d.filterName(), d.kind());
    // The model is a child of this object and goes with it.
    m_model = new BrowseListModel(source, std::move(columns), this);
    m_list->setModel(m_model);
    m_model->setSortWindow(m_list);
    // A read anew whose sort was cancelled left the list empty: it is read in its own order.
    connect(m_model, &BrowseListModel::sortCancelled, this, &XploreClass::removeAllSorts,
            Qt::QueuedConnection);
    connect(&m_model->loader(), &ListLoader::reordered, this, &XploreClass::sortApplied);
    connect(&m_model->loader(), &ListLoader::orderCancelled, this, &XploreClass::sortKept);
    m_list->setItemDelegate(new ListCellPainter(m_list));
    // A list row is one line: long texts end with an ellipsis instead of wrapping out of the row.
    m_list->setWordWrap(false);
    // A click chooses a record, not a cell; rows are as high as the font needs; the columns fill
    // the width.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(rowHeightFor(m_list->font()));
    m_list->horizontalHeader()->setStretchLastSection(true);
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A column whose width is 0 or less keeps the header's default width.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (const int w = m_model->shownDefinition(c).width; w > 0)
            header->resizeSection(c, w);
    connect(header, &QHeaderView::sectionClicked, this, &XploreClass::headerClicked);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        const int c = header->logicalIndexAt(pos);
        // A right click outside every column (index -1) opens nothing.
        if (c >= 0)
            showSortPopup(c, header->mapToGlobal(pos));
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    new PopupOnRelease(m_list->viewport());
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Nothing shows before buildPopup has made the popup.
        if (!m_popup)
            return;
        // Prepared first, so the items name the cell that was clicked.
        prepareCell(m_list->indexAt(pos));
        m_popup->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // The design is taken from the columns as declared, before the font and the fitted captions
    // change any width.
    m_designFormat = ListFormat::build(columnStates());
    m_designAppearance = appearance();
    // After the design as well: a font set lays the header out at once, and the design would
    // take the width the view has now.
    setListFont(m_list->font());
    // After the design is taken: a stored layout is kept only while the design it was stored
    // under stays the same, which a width measured in the user's font would not.
    fitCaptions();
    // The default opener hands the file to the desktop; m_openFile is a member, so it can be
    // replaced.
    m_openFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

XploreClass::~XploreClass() = default;

void XploreClass::setLayoutStore(IniFile ini, const QString &section, const QString &listName)
{
    // A copy is kept for the class's own use; the layout store takes the original.
    m_ini = std::make_unique<IniFile>(ini);
    m_store = std::make_unique<ListLayoutStore>(std::move(ini), section, listName);
}

QString XploreClass::caption() const
{
    return m_list ? m_list->window()->windowTitle() : QString();
}

QString XploreClass::currentField() const
{
    // Gives the shown column's field, or an empty string while no valid column is remembered (-1).
    return m_currentColumn >= 0 && m_currentColumn < m_model->columnCount()
               ? m_model->shownColumns().at(m_currentColumn)
               : QString();
}

void XploreClass::showError(const Error &error) const
{
    tarvo::data::showError(error);
}

// ---- popup and events ----

void XploreClass::buildPopup()
{
    // The popup is made once, as a child of the list.
    if (!m_popup)
        m_popup = new QMenu(m_list);
    QMenu *filterMenu = m_popup->addMenu(translated("&Filter"));
    // The feature mask decides which items the popup has.
    if (m_mask & FeatureProperties)
        addItem(m_popup, translated("Properties"), QStringLiteral("PRP"), this, XploreEvent::Properties);
    if (m_mask & FeatureOutput) {
        QMenu *output = m_popup->addMenu(translated("&Output..."));
        addItem(output, translated("Graph on"), QStringLiteral("GBR"), this, XploreEvent::Graph);
        addItem(output, translated("Print All"), QStringLiteral("PVW"), this, XploreEvent::PrintAll);
        addItem(output, translated("Print Page"), QStringLiteral("PPG"), this, XploreEvent::PrintPage);
        addItem(output, translated("Export to ASCII (%1)").arg(m_asciiFileName.trimmed()),
                QStringLiteral("ASC"), this, XploreEvent::ExportAscii);
        addItem(output, translated("Export to HTML (%1)").arg(m_htmlFileName.trimmed()),
                QStringLiteral("HTM"), this, XploreEvent::ExportHtml);
    }
    const int events[] = {XploreEvent::FilterEqual, XploreEvent::FilterLess, XploreEvent::FilterGreater,
                          XploreEvent::FilterNotEqual};
    // Four filter items, ADDF1 to ADDF4, in the same order as the events here and the operators in
    // prepareCell.
    for (int i = 0; i < 4; ++i)
        addItem(filterMenu, translated("Filter:"), QStringLiteral("ADDF%1").arg(i + 1), this, events[i]);
    filterMenu->addSeparator()->setObjectName(QStringLiteral("S12"));
    addItem(filterMenu, translated("Void all filters"), QStringLiteral("VOID"), this,
            XploreEvent::VoidFilters);
    // An invalid index labels the items for the remembered column, or for the first one.
    prepareCell({});
}

QAction *XploreClass::popupItem(const QString &name) const
{
    return m_popup ? m_popup->findChild<QAction *>(name) : nullptr;
}

void XploreClass::prepareCell(const QModelIndex &index)
{
    // A valid index replaces the remembered cell; an invalid one keeps it unless its column is out
    // of range, in which case the first column is taken with no row.
    if (index.isValid()) {
        m_currentColumn = index.column();
        m_currentRow = index.row();
    } else if (m_currentColumn < 0 || m_currentColumn >= m_model->columnCount()) {
        m_currentColumn = m_model->columnCount() > 0 ? 0 : -1;
        m_currentRow = -1;
    }
    if (m_currentColumn < 0)
        return;
    const ColumnDefinition &d = m_model->shownDefinition(m_currentColumn);
    // A filter by the cell's value needs its row: one whose page is still to come offers none.
    const bool rows = m_currentRow >= 0 && m_currentRow < m_model->rowCount() &&
                      m_model->sourceRow(m_currentRow) != nullptr;
    QString value = rows ? m_model->cellText(m_currentRow, d.field) : QString();
    // A value of 60 characters shows its first 50 followed by "...".
    if (value.size() > 50)
        value = value.left(50) + QStringLiteral("...");
    const QString ops[] = {QStringLiteral(" = "), QStringLiteral(" < "), QStringLiteral(" > "),
                           QStringLiteral(" <> ")};
    // The items name the column as its heading does, in the user's language.
    const QString column = translated(d.description.trimmed());
    for (int i = 0; i < 4; ++i)
        if (QAction *a = popupItem(QStringLiteral("ADDF%1").arg(i + 1))) {
            a->setText(column + ops[i] + value);
            // Enabled only with a row that is held and a column that is a view field.
            a->setEnabled(rows && d.viewField);
        }
    if (QAction *g = popupItem(QStringLiteral("GBR"))) {
        g->setText(translated("Graph on") + QLatin1Char(' ') + column);
        g->setEnabled(m_graphEnabled && d.graph);
    }
}

bool XploreClass::takeEvent(int event)
{
    switch (event) {
    case XploreEvent::HeaderPress:
    case XploreEvent::HeaderRelease:
    case XploreEvent::PressEnded:
    case XploreEvent::RightButtonUp:
    case XploreEvent::DragMove:
        return true; // the header view presses, drags and clicks by itself
    case XploreEvent::RightButtonDown:
        // Right button down prepares the view's current cell.
        prepareCell(m_list ? m_list->currentIndex() : QModelIndex());
        return true;
    case XploreEvent::ResetWindow:
        if (auto r = m_model->reload(); !r)
            showError(r.error());
        return true;
    case XploreEvent::MoveColumnLeft:
    case XploreEvent::MoveColumnRight: {
        QHeaderView *h = m_list->horizontalHeader();
        // `from` is a visual position; with no current column the first logical column is moved.
        const int from = h->visualIndex(std::max(m_currentColumn, 0));
        // Example: moving left from visual position 0 gives -1, which beeps instead.
        const int to = from + (event == XploreEvent::MoveColumnLeft ? -1 : 1);
        if (to < 0 || to >= h->count())
            Messages::beep();
        else
            moveColumn(from, to);
        return true;
    }
    case XploreEvent::Properties:
        properties();
        return true;
    case XploreEvent::PrintPage:
        print(PrintMode::Page);
        return true;
    case XploreEvent::PrintAll:
        print(PrintMode::View);
        return true;
    case XploreEvent::Graph:
        graph();
        return true;
    case XploreEvent::ExportAscii:
        exportAscii();
        return true;
    case XploreEvent::ExportHtml:
        exportHtml();
        return true;
    case XploreEvent::FilterEqual:
        filterFromCell(XploreFilter::Operator::Equal);
        return true;
    case XploreEvent::FilterLess:
        filterFromCell(XploreFilter::Operator::Less);
        return true;
    case XploreEvent::FilterGreater:
        filterFromCell(XploreFilter::Operator::Greater);
        return true;
    case XploreEvent::FilterNotEqual:
        filterFromCell(XploreFilter::Operator::NotEqual);
        return true;
    case XploreEvent::VoidFilters:
        m_filter.clearAll();
        (void)applyFilter();
        return true;
    default:
        return false;
    }
}

// ---- filters ----

void XploreClass::filterFromCell(XploreFilter::Operator op)
{
    const QString field = currentField();
    const ColumnDefinition *d = m_model->definition(field);
    // The same conditions prepareCell uses to enable the items: a view field and a row that is
    // held.
    if (!d || !d->viewField || m_currentRow < 0 || m_currentRow >= m_model->rowCount() ||
        !m_model->sourceRow(m_currentRow))
        return;
    // The raw value, not the shown text; trailing spaces are dropped and leading ones kept, so
    // "Open   " becomes "Open".
    QString value = m_model->rawValue(m_currentRow, field).toString();
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    m_filter.setValueFilter(d->filterName(), op, value, m_upper);
    (void)applyFilter();
}

Result<void> XploreClass::applyFilter()
{
    auto expression = m_filter.buildFilter();
    if (!expression) {
        showError(expression.error());
        return expression.error();
    }
    // With m_ownFilterReads set, the source takes the filter directly; otherwise the model does.
    if (auto r = m_ownFilterReads ? m_model->source().setFilter(expression.value())
                                  : m_model->setFilter(expression.value());
        !r) {
        showError(r.error());
        return r;
    }
    // Emitted only once the filter has been accepted.
    Q_EMIT filterApplied(expression.value());
    return {};
}

// ---- outputs ----

qint64 XploreClass::recordCount()
{
    auto n = m_model->source().count();
    // A count that fails is taken as 0.
    return n ? n.value() : 0;
}

std::vector<TableColumn> XploreClass::exportColumns() const
{
    std::vector<TableColumn> columns;
    // The columns follow columnStates' order, each with its header text and picture.
    for (const ColumnState &c : columnStates())
        columns.push_back(TableColumn{c.field, m_model->headerText(c.field), c.picture});
    return columns;
}

void XploreClass::exportAscii()
{
    exportTo(false);
}

void XploreClass::exportHtml()
{
    exportTo(true);
}

void XploreClass::exportTo(bool html)
{
    // A blank file name exports nothing.
    const QString path = (html ? m_htmlFileName : m_asciiFileName).trimmed();
    if (path.isEmpty())
        return;
    // At least 1, so an empty or uncountable list still gives the pacer a positive total.
    const qint64 total = std::max<qint64>(recordCount(), 1);
    QProgressDialog progress(QString(), translated("Cancel"), 0, 100, m_list);
    // Modal, so that nothing but Cancel changes the list while its rows are written.
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if writing takes longer than half a second.
    progress.setMinimumDuration(500);
    ProgressPacer pacer(total);
    auto rows = tableRows(m_model->source(), exportColumns());
    auto step = [&](qint64 n) {
        // The pacer limits updates, and processEvents lets a click on Cancel be seen between rows.
        if (pacer.due()) {
            const int percent = pacer.percent(n);
            progress.setValue(percent);
            progress.setLabelText(QString::number(percent) + QLatin1Char('%'));
            QCoreApplication::processEvents();
        }
        // Returning false asks the writer to stop.
        return !progress.wasCanceled();
    };
    auto written = html ? ListExport::exportHtmlFile(path, caption(), *rows, step)
                        : ListExport::exportTextFile(path, *rows, step);
    progress.reset();
    // A cancel is not reported as an error.
    if (!written && written.error().code != ListExport::ErrorCancelled)
        tarvo::data::showError(written.error(), translated("The list could not be exported."));
    // The file is opened whenever it exists at this point, whatever the writer returned.
    if (!QFileInfo::exists(path))
        return;
    if (!m_openFile(path))
        Messages::show(
            QStringLiteral("Shell launching error:|you may need to specify a file type for your desktop|and "
                           "then specify a type for ") +
                path,
            XploreTitle);
}

QWidget *XploreClass::graph()
{
    // With no current column yet, the first column is taken.
    if (m_currentColumn < 0)
        prepareCell({});
    const QString field = currentField();
    if (field.isEmpty())
        return nullptr;
    return GraphWindow::run(*this, field);
}

void XploreClass::print(PrintMode mode)
{
    ListPrinter printer(*this, mode);
    printer.preview();
}

void XploreClass::properties()
{
    ListPropertiesWindow window(*this);
    window.exec();
    // The headers are refreshed once the properties dialog has closed.
    refreshHeaders();
}

void XploreClass::columnColors()
{
    const QString field = currentField();
    if (field.isEmpty())
        return;
    // The colors window works on the field of the remembered column.
    ColumnColorsWindow window(*this, field);
    window.exec();
}

} // namespace tarvo::listext::ui
