/*
 * Lets the user pick one field name from a list in a modal dialog, or hands the choice to a picker
 * installed through setPicker, which then replaces the dialog in every later call. names builds
 * the sorted list for a mode; pick shows it in a one-column tree and returns the chosen name,
 * optionally wrapped in carets, or an empty string. A "Bugs" header row in mode 1 is shown but is
 * not selectable. Select is enabled, and a double-click accepts, only while a selectable row is
 * current.
 */
#include "masterdata/ui/options/SelectFields.h"

#include "core/placeholders/TemplateVariables.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::masterdata::ui {

namespace {

// Function-local static, so the installed picker is shared by every call to pick and lives until
// the program ends.
SelectFields::Picker &picker()
{
    static SelectFields::Picker p;
    return p;
}

} // namespace

// A picker that tests false brings the dialog back.
void SelectFields::setPicker(Picker p)
{
    picker() = std::move(p);
}

// Only modes 1 and 99 give names; any other mode gives an empty list, and the dialog then offers
// nothing to select.
QStringList SelectFields::names(int mode)
{
    QStringList names;
    if (mode == 1)
        names = core::TemplateVariables::issueFieldNames();
    else if (mode == 99)
        names = {"Logged_In_UserInitials", "Logged_In_UserName", "Newest_Version", "Time", "Date"};
    std::sort(names.begin(), names.end());
    return names;
}

QString SelectFields::pick(int wrap, int mode, QWidget *parent)
{
    if (picker())
        return picker()(wrap, mode);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SelectFields"));
    dialog.setWindowTitle(translated("Available fields"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *tabs = new QTabWidget;
    auto *list = new QTreeWidget;
    list->setObjectName(QStringLiteral("FieldList"));
    list->setHeaderLabels({translated("Field")});
    list->setRootIsDecorated(false);
    // The header row has only ItemIsEnabled, not ItemIsSelectable, so chosen() answers empty for
    // it; the names below are its siblings, not its children.
    if (mode == 1) {
        auto *group = new QTreeWidgetItem(list, {QStringLiteral("Bugs")});
        QFont bold = group->font(0);
        bold.setWeight(QFont::Bold);
        group->setFont(0, bold);
        group->setFlags(Qt::ItemIsEnabled);
    }
    for (const QString &name : names(mode))
        new QTreeWidgetItem(list, {name});
    tabs->addTab(list, translated("Field"));
    layout->addWidget(tabs);
    const tarvo::ui::FormFrame::Buttons buttons =
        tarvo::ui::FormFrame::makeButtons(&dialog, tarvo::ui::FormFrame::Help::None, layout,
                                          {translated("&Select"), translated("&Close"), QString(),
                                           QStringLiteral("Select"), QStringLiteral("Close")});
    QPushButton *select = buttons.ok;
    // Reads the current row at call time, so the same lambda serves the signals and the result
    // after exec.
    const auto chosen = [list]() {
        const QTreeWidgetItem *item = list->currentItem();
        return item && (item->flags() & Qt::ItemIsSelectable) ? item->text(0) : QString();
    };
    QObject::connect(list, &QTreeWidget::currentItemChanged, select,
                     [select, chosen]() { select->setEnabled(!chosen().isEmpty()); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [&dialog, chosen]() {
        if (!chosen().isEmpty())
            dialog.accept();
    });
    QObject::connect(buttons.box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // In mode 1 row 0 is the header, so the first name is row 1. With no names there is no current
    // row, and pick then returns empty.
    list->setCurrentItem(list->topLevelItem(mode == 1 ? 1 : 0));
    dialog.resize(320, 420);
    // Accepting through the button box also passes through here, so a header row or no row still
    // yields an empty result.
    if (dialog.exec() != QDialog::Accepted || chosen().isEmpty())
        return {};
    const QString name = chosen().trimmed();
    // With wrap 1, for example, "Time" becomes "^Time^".
    return wrap == 1 ? QLatin1Char('^') + name + QLatin1Char('^') : name;
}

} // namespace tarvo::masterdata::ui
