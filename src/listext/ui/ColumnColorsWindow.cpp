/*
 * A dialog that sets a column's four colours in the list's model, each through its own drop list.
 * It reads the model's colours once to show them; each choice writes the whole four-colour set
 * back to the model at once, with no wait for OK. Reset returns every place to -1, the list's own
 * colours.
 */
#include "listext/ui/ColumnColorsWindow.h"

#include "listext/ColourNames.h"
#include "listext/ui/XploreClass.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/TranslateWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvo::listext::ui {

namespace {

// Drop list i sets this place of the column's colours (text, background, selected text,
// selected background).
constexpr int ColourPlace[4] = {1, 3, 0, 2};

} // namespace

ColumnColorsWindow::ColumnColorsWindow(XploreClass &list, const QString &field, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(list.list())), m_list(list), m_field(field)
{
    setObjectName(QStringLiteral("ColumnColorsWindow"));
    const ColumnDefinition *d = list.model()->definition(field);
    setWindowTitle(translated("Colors for Column: %1").arg(d ? d->description.trimmed() : field));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Background")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Normal")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected")), 2, 0);
    const auto colours = list.model()->columnColors(field);
    const char *names[4] = {"NormalBackground", "SelectedBackground", "NormalText", "SelectedText"};
    for (int i = 0; i < 4; ++i) {
        auto *drop = new QComboBox(this);
        drop->setObjectName(QLatin1String(names[i]));
        drop->addItems(ColourNames::names());
        // A value ColourNames has no name for is shown as "None".
        drop->setCurrentText(ColourNames::name(colours[ColourPlace[i]]).value_or(QStringLiteral("None")));
        connect(drop, &QComboBox::textActivated, this, [this, i](const QString &name) { choose(i, name); });
        m_drops[i] = drop;
        // The grid puts drop i at row 1 + i % 2 and column 1 + i / 2. For example, drop 2
        // (NormalText) goes to row 1, column 2, under "Text" beside "Normal", and sets colour
        // place 0.
        grid->addWidget(drop, 1 + i % 2, 1 + i / 2);
    }
    auto *resetButton = new QPushButton(QStringLiteral("&Reset"), this);
    resetButton->setObjectName(QStringLiteral("Reset"));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    grid->addWidget(resetButton, 3, 1);
    grid->addWidget(ok, 3, 2);
    connect(resetButton, &QPushButton::clicked, this, &ColumnColorsWindow::reset);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    tarvo::ui::translateWindow(this);
}

void ColumnColorsWindow::choose(int drop, const QString &name)
{
    // A name with no colour value leaves the model as it was.
    const auto value = ColourNames::value(name);
    if (!value)
        return;
    // The current colours are read again here, so the other three places keep whatever the model
    // holds now.
    auto colours = m_list.model()->columnColors(m_field);
    colours[ColourPlace[drop]] = *value;
    m_list.model()->setColumnColors(m_field, colours[0], colours[1], colours[2], colours[3]);
    m_drops[drop]->setCurrentText(name);
}

void ColumnColorsWindow::reset()
{
    // Only the shown names change here; the model is reset once, with a single call.
    for (int i = 0; i < 4; ++i)
        m_drops[i]->setCurrentText(QStringLiteral("None"));
    m_list.model()->setColumnColors(m_field, -1, -1, -1, -1);
}

} // namespace tarvo::listext::ui
