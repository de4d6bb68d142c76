#include "mail/ui/SelectFields.h"

#include "mail/FieldVocabulary.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {
constexpr int LevelRole = Qt::UserRole + 1;
}

SelectFields::SelectFields(Context &context, int wrap, int mode)
    : WindowManager(context, QStringLiteral("SelectFields")), m_wrap(wrap)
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
    for (const FieldVocabulary::Row &row : FieldVocabulary::rows(mode)) {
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
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None, layout,
                                          {QStringLiteral("&Select"), QStringLiteral("&Close"), QString(),
                                           QStringLiteral("Select"), QStringLiteral("Close")});
    m_select = row.ok;
    QPushButton *close = row.cancel;
    m_frame.watchKeys(
        window, [this] { m_select->click(); }, [this] { dismiss(); });
    window->resize(320, 420);
    setWindow(window);
    acceptOn(m_select);
    acceptOn(close);

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_select->setEnabled(!chosenName().isEmpty()); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!chosenName().isEmpty())
            takeAccepted(QStringLiteral("Select"));
    });
    // The first field of the first group; the first row in the flat list of special values.
    m_list->setCurrentItem(m_list->topLevelItem(mode == 99 ? 0 : 1));
    m_select->setEnabled(!chosenName().isEmpty());
}

void SelectFields::pick(Context &context, int wrap, int mode, QWidget *caller, Chosen chosen)
{
    auto *picker = new SelectFields(context, wrap, mode);
    picker->openModal(caller, [picker, chosen = std::move(chosen)](int) { chosen(picker->result()); });
}

bool SelectFields::open()
{
    if (!WindowManager::open())
        return false;
    // The keyboard moves through the fields at once; Enter chooses.
    m_list->setFocus();
    return true;
}

QString SelectFields::chosenName() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item && item->data(0, LevelRole).toInt() == 1 ? item->data(0, Qt::UserRole).toString() : QString();
}

void SelectFields::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<SelectFields> controls[] = {
        {"Select", [](SelectFields &w) { w.select(); }},
        {"Close", [](SelectFields &w) { w.dismiss(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

void SelectFields::select()
{
    const QString name = chosenName();
    if (name.isEmpty())
        return;
    m_result = FieldVocabulary::result(name, m_wrap);
    setResponse(Response::Completed);
    close();
}

void SelectFields::dismiss()
{
    m_result.clear();
    setResponse(Response::Cancelled);
    close();
}

} // namespace tarvo::mail::ui
