#include "mail/ui/HtmlTableDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

QSpinBox *spinBox(const QString &name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

HtmlTableDialog::HtmlTableDialog(Context &context) : WindowManager(context, QStringLiteral("HtmlTableDialog"))
{
    const HtmlEditor::TableLayout defaults;
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("HtmlTableDialog"));
    window->setWindowTitle(QStringLiteral("Insert Table..."));

    auto *size = new QGroupBox(QStringLiteral("Table Size"));
    auto *sizeForm = new QFormLayout(size);
    m_rows = spinBox(QStringLiteral("Rows"), 1, 999, defaults.rows);
    m_columns = spinBox(QStringLiteral("Columns"), 1, 99, defaults.columns);
    sizeForm->addRow(QStringLiteral("Rows:"), m_rows);
    sizeForm->addRow(QStringLiteral("Columns:"), m_columns);

    auto *layoutBox = new QGroupBox(QStringLiteral("Layout"));
    auto *layoutForm = new QFormLayout(layoutBox);
    m_alignment = new QComboBox;
    m_alignment->setObjectName(QStringLiteral("Alignment"));
    m_alignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                           QStringLiteral("Justify")});
    m_alignment->setCurrentIndex(m_alignment->findText(defaults.alignment));
    m_border = spinBox(QStringLiteral("BorderSize"), 0, 99, defaults.borderSize);
    m_padding = spinBox(QStringLiteral("CellPadding"), 0, 99, defaults.cellPadding);
    m_spacing = spinBox(QStringLiteral("CellSpacing"), 0, 99, defaults.cellSpacing);
    m_width = spinBox(QStringLiteral("TableWidth"), 1, 9999, defaults.width);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("WidthUnit"));
    m_unit->addItems({QStringLiteral("Percent"), QStringLiteral("Pixel")});
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(m_width);
    widthRow->addWidget(m_unit);
    layoutForm->addRow(QStringLiteral("Alignment:"), m_alignment);
    layoutForm->addRow(QStringLiteral("Border Size:"), m_border);
    layoutForm->addRow(QStringLiteral("Cell Padding:"), m_padding);
    layoutForm->addRow(QStringLiteral("Cell Spacing:"), m_spacing);
    layoutForm->addRow(QStringLiteral("Width:"), widthRow);

    auto *ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *column = new QVBoxLayout(window);
    column->addWidget(size);
    column->addWidget(layoutBox);
    column->addLayout(buttons);
    setWindow(window);
    acceptOn(ok);
    acceptOn(cancel);
}

void HtmlTableDialog::takeAccepted(const QString &controlName)
{
    if (controlName == QLatin1String("OK")) {
        setResponse(Response::Completed);
        close();
    } else if (controlName == QLatin1String("Cancel")) {
        setResponse(Response::Cancelled);
        close();
    } else {
        WindowManager::takeAccepted(controlName);
    }
}

HtmlEditor::TableLayout HtmlTableDialog::layout() const
{
    HtmlEditor::TableLayout table;
    table.rows = m_rows->value();
    table.columns = m_columns->value();
    // The words, not the shown texts, which are translated.
    static const char *const alignments[] = {"Left", "Right", "Center", "Justify"};
    table.alignment = QString::fromLatin1(alignments[qBound(0, m_alignment->currentIndex(), 3)]);
    table.borderSize = m_border->value();
    table.cellPadding = m_padding->value();
    table.cellSpacing = m_spacing->value();
    table.width = m_width->value();
    table.widthIsPercent = m_unit->currentIndex() == 0;
    return table;
}

} // namespace tarvo::mail::ui
