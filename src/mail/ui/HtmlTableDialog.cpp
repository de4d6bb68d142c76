/*
 * Provides a dialog that gathers the size and layout of a new HTML table. Its spin boxes start
 * from the defaults of HtmlEditor::TableLayout. OK, Cancel and the watched keys all end in
 * finish(), which records the response and closes the window. layout() reads the widgets back into
 * a TableLayout and maps the alignment index to an untranslated word.
 */
#include "mail/ui/HtmlTableDialog.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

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

// The range is set before the value, so the value is kept inside the range.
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
    // The spin boxes take their start values from a default TableLayout. The alignment and unit
    // combos instead rely on their indexes: 2 for Center, and 0 for Percent, which matches
    // widthIsPercent being true.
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
    // The window's translation leaves the entries of a list alone: they are translated here.
    m_alignment->addItems(
        {translated("Left"), translated("Right"), translated("Center"), translated("Justify")});
    // Index 2 must name "Center" both in this list and in the word table of layout().
    m_alignment->setCurrentIndex(2); // Center
    m_border = spinBox(QStringLiteral("BorderSize"), 0, 99, defaults.borderSize);
    m_padding = spinBox(QStringLiteral("CellPadding"), 0, 99, defaults.cellPadding);
    m_spacing = spinBox(QStringLiteral("CellSpacing"), 0, 99, defaults.cellSpacing);
    m_width = spinBox(QStringLiteral("TableWidth"), 1, 9999, defaults.width);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("WidthUnit"));
    m_unit->addItems({translated("Percent"), translated("Pixel")});
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(m_width);
    widthRow->addWidget(m_unit);
    layoutForm->addRow(QStringLiteral("Alignment:"), m_alignment);
    layoutForm->addRow(QStringLiteral("Border Size:"), m_border);
    layoutForm->addRow(QStringLiteral("Cell Padding:"), m_padding);
    layoutForm->addRow(QStringLiteral("Cell Spacing:"), m_spacing);
    layoutForm->addRow(QStringLiteral("Width:"), widthRow);

    auto *column = new QVBoxLayout(window);
    column->addWidget(size);
    column->addWidget(layoutBox);
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None, column);
    // Both key callbacks end the dialog with the same results as OK and Cancel.
    m_frame.watchKeys(
        window, [this] { finish(Response::Completed); }, [this] { finish(Response::Cancelled); });
    setWindow(window);
    // Presses of these buttons come back through takeAccepted() under the control's name.
    acceptOn(row.ok);
    acceptOn(row.cancel);
}

void HtmlTableDialog::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<HtmlTableDialog> controls[] = {
        {"OK", [](HtmlTableDialog &w) { w.finish(Response::Completed); }},
        {"Cancel", [](HtmlTableDialog &w) { w.finish(Response::Cancelled); }},
    };
    // Names not listed here go to the base class.
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

void HtmlTableDialog::finish(int response)
{
    // The response is set before close(), so whoever handles the closing already sees it.
    setResponse(response);
    close();
}

HtmlEditor::TableLayout HtmlTableDialog::layout() const
{
    HtmlEditor::TableLayout table;
    table.rows = m_rows->value();
    table.columns = m_columns->value();
    // The words, not the shown texts, which are translated.
    static const char *const alignments[] = {"Left", "Right", "Center", "Justify"};
    // qBound turns index -1 (no entry chosen) into 0, so that case gives "Left". The order must
    // match the items added in the constructor; for example, index 3 gives "Justify", which
    // alignmentOf() maps to AlignJustify.
    table.alignment = QString::fromLatin1(alignments[qBound(0, m_alignment->currentIndex(), 3)]);
    table.borderSize = m_border->value();
    table.cellPadding = m_padding->value();
    table.cellSpacing = m_spacing->value();
    table.width = m_width->value();
    // Index 0 is "Percent"; index 1, "Pixel", makes the editor use a fixed width.
    table.widthIsPercent = m_unit->currentIndex() == 0;
    return table;
}

} // namespace tarvo::mail::ui
