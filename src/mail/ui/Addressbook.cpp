#include "mail/ui/Addressbook.h"

#include "core/services/Services.h"
#include "platform/runtime/Text.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

constexpr int RowRole = Qt::UserRole;
const QColor kGrey(192, 192, 192);

} // namespace

Addressbook::Addressbook(Context &context, int mode, std::vector<AddressbookRows::Row> rows)
    : WindowManager(context, QStringLiteral("Addressbook")), m_mode(mode), m_rows(std::move(rows))
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("Addressbook"));
    window->setWindowTitle(QStringLiteral("Addressbook"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("Available Recipients")));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setRootIsDecorated(false);
    const bool roles = AddressbookRows::isRoleMode(mode);
    if (roles)
        m_list->setHeaderLabels({QStringLiteral("Recipient")});
    else
        m_list->setHeaderLabels({QStringLiteral("Recipient"), QStringLiteral("EMail")});
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const AddressbookRows::Row &row = m_rows.at(size_t(i));
        auto *item =
            new QTreeWidgetItem(m_list, {QString(row.level * 3, QLatin1Char(' ')) + row.text, row.address});
        item->setData(0, RowRole, i);
        for (int column = 0; column < m_list->columnCount(); ++column) {
            QFont font = item->font(column);
            font.setBold(row.style == AddressbookRows::Bold || row.style == AddressbookRows::BoldGrey);
            item->setFont(column, font);
            if (row.style == AddressbookRows::BoldGrey || row.style == AddressbookRows::Grey)
                item->setBackground(column, kGrey);
        }
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None, layout,
                                          {QStringLiteral("&Select"), QStringLiteral("&Close"), QString(),
                                           QStringLiteral("Select"), QStringLiteral("Close")});
    m_select = row.ok;
    QPushButton *close = row.cancel;
    m_frame.watchKeys(
        window, [this] { m_select->click(); }, [this] { dismiss(); });
    window->resize(roles ? 280 : 460, 380);
    setWindow(window);
    acceptOn(m_select);
    acceptOn(close);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        const AddressbookRows::Row *row = current();
        m_select->setEnabled(row && !row->group);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_select->isEnabled())
            takeAccepted(QStringLiteral("Select"));
    });
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_select->setEnabled(current() && !current()->group);
}

void Addressbook::pick(Context &context, data::Session *session, int mode, QWidget *caller, Chosen chosen)
{
    auto *book =
        new Addressbook(context, mode, AddressbookRows::rows(mode, session, *core::Services::access()));
    book->openModal(caller, [book, chosen = std::move(chosen)](int) { chosen(book->result()); });
}

QString Addressbook::appended(const QString &field, const QString &entry)
{
    if (entry.isEmpty())
        return field;
    const QString clipped = Text::clip(field);
    return clipped.isEmpty() ? entry : clipped + QLatin1Char(',') + entry;
}

bool Addressbook::open()
{
    if (!WindowManager::open())
        return false;
    m_list->setFocus();
    return true;
}

const AddressbookRows::Row *Addressbook::current() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return nullptr;
    const int index = item->data(0, RowRole).toInt();
    return index >= 0 && index < int(m_rows.size()) ? &m_rows.at(size_t(index)) : nullptr;
}

void Addressbook::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<Addressbook> controls[] = {
        {"Select", [](Addressbook &w) { w.select(); }},
        {"Close", [](Addressbook &w) { w.dismiss(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

void Addressbook::select()
{
    // A group's heading is no recipient.
    const AddressbookRows::Row *row = current();
    if (!row || row->group)
        return;
    m_result = AddressbookRows::result(m_mode, *row);
    setResponse(Response::Completed);
    close();
}

void Addressbook::dismiss()
{
    m_result.clear();
    setResponse(Response::Cancelled);
    close();
}

} // namespace tarvo::mail::ui
