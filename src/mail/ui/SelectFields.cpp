/*
 * Fills a one-column list from the field vocabulary of a set: group headings at level 0 in bold,
 * fields at level 1 indented by three spaces. Each row carries its bare name and its level in item
 * data. chosenName accepts only level-1 rows, and chosen passes that name through
 * FieldVocabulary::result with the wrap. pick creates a picker, opens it window-modal and hands
 * its result to the callback when it closes.
 */
#include "mail/ui/SelectFields.h"

#include "mail/FieldVocabulary.h"

#include <QDialog>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {
// Second data role next to Qt::UserRole, which holds the name without the display indentation.
constexpr int LevelRole = Qt::UserRole + 1;
}

SelectFields::SelectFields(Context &context, core::FieldWrap wrap, core::FieldSet fields)
    : PickerWindow(context, QStringLiteral("SelectFields")), m_wrap(wrap)
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("SelectFields"));
    window->setWindowTitle(QStringLiteral("Available fields"));
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget;
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setHeaderLabels({QStringLiteral("Field")});
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    for (const FieldVocabulary::Row &row : FieldVocabulary::rows(fields)) {
        auto *item =
            new QTreeWidgetItem(m_list, {row.level == 0 ? row.name : QStringLiteral("   ") + row.name});
        item->setData(0, Qt::UserRole, row.name);
        item->setData(0, LevelRole, row.level);
        if (row.level == 0) {
            QFont bold = item->font(0);
            bold.setWeight(QFont::Bold);
            item->setFont(0, bold);
        }
    }
    tabs->addTab(m_list, QStringLiteral("Field"));
    layout->addWidget(tabs);
    window->resize(320, 420);
    // The first field of the first group; the first row in the flat list of special values.
    m_list->setCurrentItem(m_list->topLevelItem(fields == core::FieldSet::SpecialValues ? 0 : 1));
    // The current row is set before this call connects currentItemChanged; PickerWindow::open then
    // enables Select for it.
    setPickerWindow(window, layout, m_list);
}

void SelectFields::pick(Context &context, core::FieldWrap wrap, core::FieldSet fields, QWidget *caller,
                        Chosen chosen)
{
    auto *picker = new SelectFields(context, wrap, fields);
    // The response code is ignored: after Close, result() is empty, so chosen receives empty text.
    picker->openModal(caller, [picker, chosen = std::move(chosen)](int) { chosen(picker->result()); });
}

QString SelectFields::chosenName() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // Headings, any level other than 1, and no current row all give empty text, which keeps Select
    // disabled.
    return item && item->data(0, LevelRole).toInt() == 1 ? item->data(0, Qt::UserRole).toString() : QString();
}

QString SelectFields::chosen() const
{
    const QString name = chosenName();
    // Only a non-empty name is wrapped, so an empty result always stays empty.
    return name.isEmpty() ? QString() : FieldVocabulary::result(name, m_wrap);
}

} // namespace tarvo::mail::ui
