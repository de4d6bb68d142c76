/*
 * Helpers that build the shared pieces of the field-rule forms: the window with its General tab,
 * coloured field labels, the select-field button, option-driven enabling of controls, and a
 * FormList whose rows are read in key order and fetched into a file buffer. Each helper returns a
 * new widget or layout for the caller to place.
 */
#include "masterdata/ui/options/FieldRuleFormKit.h"

#include "core/lists/ReadKeyOrder.h"
#include "core/startup/SettingsRecord.h"
#include "masterdata/options/FieldRuleStore.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"
#include "platform/ui/UpdateForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

// Creates the form's window with a single General tab, installs it with setWindow, and returns
// that tab's grid for the caller to fill; the grid and its tab belong to the window.
QGridLayout *FieldRuleFormKit::generalTab(tarvo::ui::UpdateForm &form, const QString &name)
{
    auto *window = new QWidget;
    window->setObjectName(name);
    // Wide enough for a field name, a special value and the buttons beside them.
    window->setMinimumWidth(520);
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget(window);
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("?Tab:1"));
    tabs->addTab(general, translated("General"));
    layout->addWidget(tabs, 1);
    form.setWindow(window);
    return new QGridLayout(general);
}

QLabel *FieldRuleFormKit::fieldLabel(const QString &name)
{
    // The label has no parent; it is owned by the layout it is later added to.
    auto *label = new QLabel;
    label->setObjectName(name);
    // A negative settings colour leaves the default palette. Otherwise the low byte is red, the
    // next green and the third blue, so 0x0000FF gives pure red.
    const qint64 colour = core::SettingsRecord::instance().record().integer(QStringLiteral("PAR:COLOR"));
    if (colour >= 0) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
        label->setPalette(palette);
    }
    return label;
}

QString FieldRuleFormKit::equalsTo(const QString &field)
{
    // The field name is clipped before the translated phrase is appended.
    return Text::clip(field) + QLatin1Char(' ') + translated("equals to...");
}

void FieldRuleFormKit::applyOptionRule(const QString &field, QWidget *forceSelection, QWidget *pickValue)
{
    // At most one of the two controls is enabled: ForceSelection enables the first, SpecialValue
    // the second, and any other option disables both.
    const FieldRuleOption option = fieldRuleOption(field);
    forceSelection->setEnabled(option == FieldRuleOption::ForceSelection);
    pickValue->setEnabled(option == FieldRuleOption::SpecialValue);
}

QPushButton *FieldRuleFormKit::selectFieldButton(const QString &name)
{
    auto *button = new QPushButton(translated("Select field..."));
    button->setObjectName(name);
    return button;
}

tarvo::ui::FormList *FieldRuleFormKit::rowList(data::Session &session, const QString &name,
                                               const QStringList &headers, const QString &label,
                                               const QString &keyName, Range range, Cells cells)
{
    using tarvo::ui::FormList;
    auto *list = new FormList(name, headers,
                              [&session, label, keyName, range = std::move(range),
                               cells = std::move(cells)]() -> Result<std::vector<FormList::Row>> {
                                  std::vector<FormList::Row> rows;
                                  // The range is evaluated on every load; when it yields no values
                                  // the list is empty and nothing is read.
                                  const std::optional<QVariantList> values = range();
                                  if (!values)
                                      return rows;
                                  // readKeyOrder returns an error only on failure; each record it
                                  // visits becomes a row of its row ID and the cells built from
                                  // it.
                                  if (const auto failed = core::readKeyOrder(
                                          session, label, keyName, *values, [&](const data::Record &r) {
                                              rows.push_back({r.rowId(), cells(r)});
                                          }))
                                      return *failed;
                                  return rows;
                              });
    // Both lambdas hold the session by reference, so it must outlive the list.
    list->onFetch([&session, label](qint64 key) -> Result<void> {
        data::FileManager *file = session.file(label);
        if (!file)
            return makeError(2, QStringLiteral("The file %1 is not declared").arg(label));
        return file->fetchRow(key, file->buffer());
    });
    // Each list gets the same Insert, Change and Delete buttons, mapped to the matching requests.
    list->addButton(QStringLiteral("Insert"), translated("&Insert"), Request::Insert);
    list->addButton(QStringLiteral("Change"), translated("&Change"), Request::Change);
    list->addButton(QStringLiteral("Delete"), translated("&Delete"), Request::Delete);
    return list;
}

} // namespace tarvo::masterdata::ui
