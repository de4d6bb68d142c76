/*
 * Asks the user for the values a mass update sets on the tagged records, either through a
 * replaceable asker or through a built-in dialog. setAsker stores a function in one function-local
 * static. When that function is set, ask hands the whole question to it and builds no dialog.
 * Otherwise ask lays out one editor per field the update offers and writes the typed values into
 * the update only when OK is pressed. It returns true only if the dialog was accepted.
 */
#include "listext/ui/MassUpdateWindow.h"

#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace tarvo::listext::ui {

namespace {

// Being a function-local static, the asker is made on first use, is shared by every call and stays
// empty until setAsker gives it a function.
MassUpdateWindow::Asker &massUpdateAsker()
{
    static MassUpdateWindow::Asker a;
    return a;
}

} // namespace

void MassUpdateWindow::setAsker(Asker a)
{
    massUpdateAsker() = std::move(a);
}

bool MassUpdateWindow::ask(QWidget *parent, query::MassUpdate &update, int tagged)
{
    if (massUpdateAsker())
        return massUpdateAsker()(parent, update, tagged);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("MassUpdate"));
    dialog.setWindowTitle(translated(QStringLiteral("Mass Update")));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(translated(QStringLiteral("Records to update: %1")).arg(tagged), &dialog));
    auto *scroll = new QScrollArea(&dialog);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Each editor's field and how its text is read; a blank entry leaves the field as it is.
    std::vector<std::pair<QString, std::function<QString()>>> editors;
    for (const query::FieldEditor &e : update.editors()) {
        const QString name = e.field->name;
        if (e.kind == query::FieldEditor::Kind::Entry) {
            auto *edit = new QLineEdit(page);
            edit->setObjectName(name);
            form->addRow(e.field->shownName() + QLatin1Char(':'), edit);
            editors.emplace_back(name, [edit] { return edit->text(); });
        } else {
            auto *combo = new QComboBox(page);
            combo->setObjectName(name);
            combo->setEditable(e.kind == query::FieldEditor::Kind::ComboBox);
            // The blank first item lets a choice stay unset, and OK turns that into a cleared
            // value.
            combo->addItem(QString());
            combo->addItems(e.choices);
            form->addRow(e.field->shownName() + QLatin1Char(':'), combo);
            editors.emplace_back(name, [combo] { return combo->currentText(); });
        }
    }
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    const auto buttons = tarvo::ui::FormFrame::makeButtons(
        &dialog, tarvo::ui::FormFrame::Help::None, layout,
        {translated(QStringLiteral("&OK")), translated(QStringLiteral("&Cancel")), {}});
    QObject::connect(buttons.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons.box, &QDialogButtonBox::accepted, &dialog, [&] {
        // A value that does not fit its field keeps the dialog open with the field's message.
        for (const auto &[name, text] : editors) {
            const QString value = text();
            if (value.isEmpty()) {
                update.clearValue(name);
            } else if (Result<void> set = update.setValue(name, value); !set) {
                tarvo::data::showError(set.error(), {}, dialog.windowTitle());
                return;
            }
        }
        dialog.accept();
    });
    // Enter is OK outside the memos; Escape asks once a value was typed.
    tarvo::ui::FormFrame frame;
    frame.watchButtons(&dialog, buttons.ok, buttons.cancel);
    dialog.resize(420, 560);
    // Cancel, Escape or closing the dialog return false, and the update keeps whatever an earlier
    // refused OK already wrote into it.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvo::listext::ui
