/*
 * Asks for a text search: a term of at most 40 characters and whether case is ignored. The answer
 * comes back as a TextSearchRequest, or as nothing when the dialog is cancelled. An asker
 * installed through setAsker answers every later call in place of the dialog.
 */
#include "listext/ui/SflSuchen.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::listext::ui {

namespace {

SflSuchen::Asker &searchAsker()
{
    // A single function-local asker is shared by all callers, built on first use and empty until
    // setAsker fills it.
    static SflSuchen::Asker a;
    return a;
}

} // namespace

void SflSuchen::setAsker(Asker a)
{
    searchAsker() = std::move(a);
}

std::optional<TextSearchRequest> SflSuchen::ask(QWidget *parent)
{
    // A set asker's answer is returned as it stands, and no dialog is built.
    if (searchAsker())
        return searchAsker()(parent);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SFL_suchen"));
    dialog.setWindowTitle(QStringLiteral("Tarvo"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(translated("Textsearch"), &dialog));
    layout->addWidget(new QLabel(translated("Text to search for:"), &dialog));
    auto *text = new QLineEdit(&dialog);
    text->setMaxLength(40);
    layout->addWidget(text);
    layout->addWidget(
        new QLabel(translated("(All text fields, including memos, will be searched)"), &dialog));
    auto *ignoreCase = new QCheckBox(translated("Case Insensitive"), &dialog);
    // Ignoring case is preset.
    ignoreCase->setChecked(true);
    layout->addWidget(ignoreCase);
    const auto buttons = tarvo::ui::FormFrame::makeButtons(&dialog, tarvo::ui::FormFrame::Help::None, layout,
                                                           {translated("&OK"), translated("&Cancel"), {}});
    QObject::connect(buttons.box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel or closing the dialog gives no request. The fields are read before the dialog on the
    // stack, and the widgets it owns, are destroyed.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TextSearchRequest{text->text(), ignoreCase->isChecked()};
}

} // namespace tarvo::listext::ui
