/*
 * Builds a tree view over a row of request buttons: reload fills the view from the loader, keeps
 * each row's key in column 0 as user data, and currentKey reads it back. updateButtons enables
 * each button from the usable flag and whether a row is current. press runs the fetcher for any
 * request other than Insert before passing the request to the form's handler. showEvent reads the
 * rows only the first time the list is shown.
 */
#include "platform/ui/FormList.h"

#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::ui {

FormList::FormList(const QString &name, const QStringList &headers, Loader loader, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeWidget(this);
    m_view->setObjectName(name + QStringLiteral(":List"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setHeaderLabels(headers);
    m_view->header()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    m_buttons = new QHBoxLayout;
    // The stretch comes first, so buttons added later by addButton line up at the right end.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    // This also fires when reload clears the view or sets its current item, so the buttons follow;
    // the handler gets -1 when no item is current.
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this]() {
        updateButtons();
        if (m_current)
            m_current(currentKey());
    });
}

QPushButton *FormList::addButton(const QString &name, const QString &caption, Request request)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    m_buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, request]() { press(request); });
    m_requestButtons.emplace_back(button, request);
    updateButtons();
    // A double click goes through the Change button's click, so it does nothing while that button
    // is disabled (no current row, or the list is not usable).
    if (request == Request::Change)
        connect(m_view, &QTreeWidget::itemDoubleClicked, button, [button]() {
            if (button->isEnabled())
                button->click();
        });
    return button;
}

void FormList::setUsable(bool usable)
{
    m_usable = usable;
    updateButtons();
}

void FormList::updateButtons()
{
    // A key of -1 means no current item, which disables every button except Insert.
    const bool row = currentKey() >= 0;
    for (const auto &[button, request] : m_requestButtons)
        button->setEnabled(m_usable && (request == Request::Insert || row));
}

void FormList::press(Request request)
{
    // Without an onRequest handler a press does nothing, not even the fetch.
    if (!m_request)
        return;
    if (request != Request::Insert) {
        const qint64 key = currentKey();
        if (key < 0)
            return;
        if (m_fetch) {
            // A failed fetch is shown under the window's title, and the request is not passed on.
            if (auto fetched = m_fetch(key); !fetched) {
                tarvo::data::showError(fetched.error(), {}, window()->windowTitle());
                return;
            }
        }
    }
    m_request(request);
}

Result<void> FormList::reload()
{
    // Set before reading, so a failed read is not tried again by showEvent on the next show.
    m_loaded = true;
    // With no loader the list is simply emptied.
    auto rows = m_loader ? m_loader() : Result<std::vector<Row>>(std::vector<Row>{});
    if (!rows)
        return rows.error();
    // Read before clear so the same row becomes current again: if key 42 was current and is still
    // read, it stays current; if it is gone, the first row is taken. With duplicate keys the last
    // match wins.
    const qint64 kept = currentKey();
    m_view->clear();
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *current = nullptr;
    for (const Row &row : *rows) {
        auto *item = new QTreeWidgetItem(row.cells);
        item->setData(0, Qt::UserRole, row.key);
        if (row.key == kept)
            current = item;
        items << item;
    }
    m_view->addTopLevelItems(items);
    if (!current && !items.isEmpty())
        current = items.first();
    if (current)
        m_view->setCurrentItem(current);
    updateButtons();
    // Every column but the last fits its contents; the last stretches to the view's width.
    for (int c = 0; c + 1 < m_view->columnCount(); ++c)
        m_view->resizeColumnToContents(c);
    Q_EMIT reloaded();
    return {};
}

int FormList::rowCount() const
{
    return m_view->topLevelItemCount();
}

QStringList FormList::cells(int row) const
{
    QStringList out;
    // A row out of range has no item, so the result is an empty list.
    if (const QTreeWidgetItem *item = m_view->topLevelItem(row))
        for (int c = 0; c < item->columnCount(); ++c)
            out << item->text(c);
    return out;
}

qint64 FormList::currentKey() const
{
    const QTreeWidgetItem *item = m_view->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

void FormList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A list is read the first time its tab is shown, not while the form opens.
    if (!m_loaded) {
        // The error is shown, but the list still counts as loaded.
        if (auto loaded = reload(); !loaded)
            tarvo::data::showError(loaded.error(), {}, window()->windowTitle());
    }
}

} // namespace tarvo::ui
