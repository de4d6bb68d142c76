/*
 * Modal dialog that lists the caller's active filters, each with its field or caption, operator
 * and value, and removes one or all of them from that vector. answer names what was removed: the
 * field of a single filter, or VoidAll after Void All. Close rejects without setting it. ask opens
 * the dialog, unless setAsker has installed a function, which then answers in its place.
 */
#include "issues/ui/VoidFilters.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/AltKeys.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::issues::ui {

namespace {

VoidFilters::Asker &asker()
{
    // Function-local static, empty until setAsker gives it a function.
    static VoidFilters::Asker a;
    return a;
}

} // namespace

// Returned by ask after Void All, so a caller compares the answer with it rather than with a field
// name.
const QString VoidFilters::VoidAll = QStringLiteral("°VOID ALL°");

VoidFilters::VoidFilters(std::vector<ActiveFilter> &filters, QWidget *parent)
    : QDialog(parent), m_filters(filters)
{
    setObjectName(QStringLiteral("VoidFilters"));
    setWindowTitle(translated("Void Filters..."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(translated("The following filters are currently active."), this));
    auto *sheet = new QTabWidget(this);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("?List"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({translated("Field"), QString(), translated("Value")});
    m_list->header()->resizeSection(0, 150);
    m_list->header()->resizeSection(1, 30);
    for (const ActiveFilter &f : m_filters) {
        // Rows are added in the vector's order, and voidSelected relies on this: a row's index is
        // its filter's index.
        auto *item = new QTreeWidgetItem(m_list, {f.caption.isEmpty() ? f.field : f.caption, f.op, f.value});
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    sheet->addTab(m_list, translated("Filter"));
    layout->addWidget(sheet, 1);
    auto *buttons = new QDialogButtonBox(this);
    auto *all = buttons->addButton(translated("Void &All"), QDialogButtonBox::ActionRole);
    all->setObjectName(QStringLiteral("?VoidAll"));
    auto *one = buttons->addButton(translated("&Void"), QDialogButtonBox::ActionRole);
    one->setObjectName(QStringLiteral("?Void"));
    auto *close = buttons->addButton(translated("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("?Close"));
    layout->addWidget(buttons);
    connect(all, &QPushButton::clicked, this, &VoidFilters::voidAll);
    connect(one, &QPushButton::clicked, this, &VoidFilters::voidSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        QAction *item = menu.addAction(translated("&Void"));
        // The menu's only entry acts on the current item, as the Void button does.
        if (menu.exec(m_list->viewport()->mapToGlobal(pos)) == item)
            voidSelected();
    });
    tarvo::ui::AltKeys::separate(this);
    resize(420, 260);
}

void VoidFilters::voidAll()
{
    // m_filters refers to the caller's vector, so the filters are removed there directly.
    m_filters.clear();
    m_answer = VoidAll;
    accept();
}

void VoidFilters::voidSelected()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0 || row >= int(m_filters.size()))
        return; // nothing chosen: the window stays open
    // The field is copied before erase, which would otherwise remove the element it is read from.
    m_answer = m_filters.at(size_t(row)).field;
    m_filters.erase(m_filters.begin() + row);
    accept();
}

QString VoidFilters::ask(QWidget *parent, std::vector<ActiveFilter> &filters)
{
    // With an asker installed, the dialog is never built.
    if (asker())
        return asker()(parent, filters);
    VoidFilters window(filters, parent);
    window.exec();
    return window.answer();
}

void VoidFilters::setAsker(Asker a)
{
    asker() = std::move(a);
}

} // namespace tarvo::issues::ui
