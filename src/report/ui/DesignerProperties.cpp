/*
 * Holds the designer's properties panel: one group for the selected layout object, and one for the
 * page and, in label projects, the label grid. showObject and showPage fill the editors with
 * m_loading set, so the change signals they trigger do not emit objectEdited or pageEdited.
 * takeObject, takePage and takeLabels copy the editors' values onto the value they are given and
 * return it, leaving fields the form lacks unchanged. Column widths that cannot be read are
 * dropped by takeObject and named to the user by refuseWidths, when editing of that field finishes
 * or before another object is shown.
 */
#include "report/ui/DesignerProperties.h"

#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvo::report::ui {

namespace {

QDoubleSpinBox *millimetres(QWidget *parent, const QString &name, double max = 1000)
{
    // Range from 0 to max, one decimal place, a step of 1 mm and a " mm" suffix.
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, max);
    spin->setDecimals(1);
    spin->setSingleStep(1);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

QString joined(const QList<double> &values)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v);
    // Uses the same "|" separator that numbers reads back. QString::number gives, e.g., "12.5" and
    // "20".
    return texts.join(QLatin1Char('|'));
}

// The widths typed, each apart from the next by "|" or ";"; "12,5" as a German user writes it. A
// part that is no width in millimetres goes to refused.
QList<double> numbers(const QString &text, QStringList *refused = nullptr)
{
    // Static so the expression is built only once.
    static const QRegularExpression apart(QStringLiteral("[|;]"));
    QList<double> values;
    for (const QString &typed : text.split(apart)) {
        const QString part = typed.trimmed();
        // Empty parts are skipped, so "10||20" gives 10 and 20.
        if (part.isEmpty())
            continue;
        bool ok = false;
        const double v = QString(part).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && v > 0)
            values << v;
        else if (refused)
            *refused << part;
    }
    return values;
}

QStringList texts(const QString &text)
{
    // An empty field gives no entries rather than one empty string. Inner empty parts stay, so
    // "A||B" gives three.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

} // namespace

DesignerProperties::DesignerProperties(ProjectType type, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Properties"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The object group is built first because showObject, called at the end, uses its editors.
    layout->addWidget(buildObjectGroup());
    layout->addWidget(buildPageGroup(type));
    layout->addStretch(1);
    // With no object the group is disabled and shows the defaults of a LayoutObject.
    showObject(nullptr);
}

QGroupBox *DesignerProperties::buildObjectGroup()
{
    m_objectGroup = new QGroupBox(translated("Object"), this);
    auto *form = new QFormLayout(m_objectGroup);
    m_name = new QLineEdit(m_objectGroup);
    m_name->setObjectName(QStringLiteral("ObjectName"));
    form->addRow(translated("Name:"), m_name);
    const char *geometry[] = {"Left:", "Top:", "Width:", "Height:"};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = millimetres(m_objectGroup, QStringLiteral("Geometry%1").arg(i));
        form->addRow(translated(geometry[i]), m_geometry[i]);
    }
    m_family = new QComboBox(m_objectGroup);
    m_family->setEditable(true);
    // Editable, so a family that is not installed can still be typed.
    m_family->addItems(QFontDatabase::families());
    m_family->setObjectName(QStringLiteral("FontFamily"));
    form->addRow(translated("Font:"), m_family);
    auto *style = new QHBoxLayout;
    m_size = new QDoubleSpinBox(m_objectGroup);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(4, 96);
    m_size->setDecimals(1);
    m_bold = new QCheckBox(translated("Bold"), m_objectGroup);
    m_italic = new QCheckBox(translated("Italic"), m_objectGroup);
    style->addWidget(m_size);
    style->addWidget(m_bold);
    style->addWidget(m_italic);
    form->addRow(translated("Size:"), style);
    m_align = new QComboBox(m_objectGroup);
    m_align->setObjectName(QStringLiteral("Align"));
    // takeObject stores the index as an HAlign, so these items must follow that enum's order. The
    // same holds for m_appear and Appear.
    m_align->addItems(translated("Left|Center|Right").split(QLatin1Char('|')));
    form->addRow(translated("Alignment:"), m_align);
    m_appear = new QComboBox(m_objectGroup);
    m_appear->setObjectName(QStringLiteral("Appear"));
    m_appear->addItems(translated("First page|Every page|Last page").split(QLatin1Char('|')));
    form->addRow(translated("Appears on:"), m_appear);
    m_text = new QPlainTextEdit(m_objectGroup);
    m_text->setObjectName(QStringLiteral("ObjectText"));
    m_text->setMaximumHeight(90);
    form->addRow(translated("Contents:"), m_text);

    m_tableGroup = new QGroupBox(translated("Table"), m_objectGroup);
    auto *table = new QFormLayout(m_tableGroup);
    m_rowHeight = millimetres(m_tableGroup, QStringLiteral("RowHeight"), 100);
    m_rowHeight->setMinimum(1);
    table->addRow(translated("Row height:"), m_rowHeight);
    const std::pair<QLineEdit **, const char *> lines[] = {
        {&m_widths, "Column widths:"}, {&m_header, "Header:"}, {&m_cells, "Cells:"}, {&m_footer, "Footer:"}};
    // Each pointer fills its member; the object names are the captions without colon and spaces,
    // e.g. "ColumnWidths".
    for (const auto &[edit, caption] : lines) {
        *edit = new QLineEdit(m_tableGroup);
        (*edit)->setObjectName(
            QString::fromLatin1(caption).remove(QLatin1Char(':')).remove(QLatin1Char(' ')));
        table->addRow(translated(caption), *edit);
    }
    form->addRow(m_tableGroup);

    // Every object editor reports through edited, which stays silent while m_loading is set.
    for (QDoubleSpinBox *spin :
         {m_geometry[0], m_geometry[1], m_geometry[2], m_geometry[3], m_size, m_rowHeight})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &DesignerProperties::edited);
    for (QLineEdit *edit : {m_name, m_widths, m_header, m_cells, m_footer})
        connect(edit, &QLineEdit::textEdited, this, &DesignerProperties::edited);
    for (QCheckBox *box : {m_bold, m_italic})
        connect(box, &QCheckBox::toggled, this, &DesignerProperties::edited);
    for (QComboBox *combo : {m_family, m_align, m_appear})
        connect(combo, &QComboBox::currentTextChanged, this, &DesignerProperties::edited);
    // textChanged also fires for setPlainText, which is one reason m_loading exists.
    connect(m_text, &QPlainTextEdit::textChanged, this, &DesignerProperties::edited);
    // editingFinished comes on Return or loss of focus, not on each keystroke.
    connect(m_widths, &QLineEdit::editingFinished, this, &DesignerProperties::refuseWidths);
    return m_objectGroup;
}

QGroupBox *DesignerProperties::buildPageGroup(ProjectType type)
{
    auto *group = new QGroupBox(translated("Page"), this);
    auto *form = new QFormLayout(group);
    m_paper = new QComboBox(group);
    m_paper->setObjectName(QStringLiteral("Paper"));
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A5"),
                       QStringLiteral("Letter"), QStringLiteral("Legal")});
    form->addRow(translated("Paper:"), m_paper);
    m_landscape = new QCheckBox(translated("Landscape"), group);
    m_landscape->setObjectName(QStringLiteral("Landscape"));
    form->addRow(QString(), m_landscape);
    const char *margins[] = {"Left margin:", "Top margin:", "Right margin:", "Bottom margin:"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(group, QStringLiteral("Margin%1").arg(i), 200);
        form->addRow(translated(margins[i]), m_margins[i]);
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this, &DesignerProperties::pageChanged);
    }
    // Page editors report through pageChanged, apart from object edits.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &DesignerProperties::pageChanged);
    connect(m_landscape, &QCheckBox::toggled, this, &DesignerProperties::pageChanged);
    // Only label projects get grid editors; showPage and takeLabels test m_gridCount[0] before
    // using them.
    if (type == ProjectType::Label) {
        const char *counts[] = {"Columns:", "Rows:"};
        for (int i = 0; i < 2; ++i) {
            m_gridCount[i] = new QSpinBox(group);
            // From 1 to 50 labels across or down.
            m_gridCount[i]->setRange(1, 50);
            form->addRow(translated(counts[i]), m_gridCount[i]);
            connect(m_gridCount[i], &QSpinBox::valueChanged, this, &DesignerProperties::pageChanged);
        }
        const char *sizes[] = {"Label width:", "Label height:", "Gap across:", "Gap down:"};
        for (int i = 0; i < 4; ++i) {
            m_gridSize[i] = millimetres(group, QStringLiteral("Label%1").arg(i), 500);
            form->addRow(translated(sizes[i]), m_gridSize[i]);
            connect(m_gridSize[i], &QDoubleSpinBox::valueChanged, this, &DesignerProperties::pageChanged);
        }
    }
    return group;
}

void DesignerProperties::refuseWidths()
{
    // The object holds the widths that could be read from the first keystroke on; what could not
    // be read is named before the form shows the widths the object holds.
    QStringList refused;
    const QList<double> widths = numbers(m_widths->text(), &refused);
    // With nothing refused, the field keeps the text as typed.
    if (refused.isEmpty())
        return;
    // The field is set to the widths that could be read, so "20|x|30" becomes "20|30" and the
    // message names "x". setText does not emit textEdited, so this rewrite raises no edit.
    m_widths->setText(joined(widths));
    Messages::show(
        translated("The column widths do not take %1. Type a width in millimetres for each column, "
                   "each apart from the next by a vertical bar or a semicolon.")
            .arg(QLatin1Char('"') + refused.join(QStringLiteral("\", \"")) + QLatin1Char('"')),
        translated("Report Designer"), MessageIcon::Exclamation);
}

void DesignerProperties::showObject(const LayoutObject *object)
{
    // Another object is shown: what the form could not take of the last one is named first.
    refuseWidths();
    m_loading = true;
    m_objectGroup->setEnabled(object != nullptr);
    // A null object shows a default LayoutObject, in a disabled group.
    const LayoutObject shown = object ? *object : LayoutObject{};
    m_name->setText(shown.name);
    const double geometry[] = {shown.rect.x(), shown.rect.y(), shown.rect.width(), shown.rect.height()};
    for (int i = 0; i < 4; ++i)
        m_geometry[i]->setValue(geometry[i]);
    m_family->setEditText(shown.font.family);
    m_size->setValue(shown.font.pointSize);
    m_bold->setChecked(shown.font.bold);
    m_italic->setChecked(shown.font.italic);
    m_align->setCurrentIndex(int(shown.align));
    m_appear->setCurrentIndex(int(shown.appear));
    m_text->setPlainText(shown.text);
    const bool table = shown.isTable();
    // Contents can be edited only for non-table objects other than lines and rectangles.
    m_text->setEnabled(!table && shown.kind != ObjectKind::Line && shown.kind != ObjectKind::Rect);
    m_tableGroup->setVisible(table);
    m_rowHeight->setValue(shown.rowHeight);
    m_widths->setText(joined(shown.widths));
    m_header->setText(shown.header.join(QLatin1Char('|')));
    m_cells->setText(shown.cells.join(QLatin1Char('|')));
    m_footer->setText(shown.footer.join(QLatin1Char('|')));
    m_loading = false;
}

void DesignerProperties::showPage(const PageSetup &page, const LabelGrid &labels)
{
    m_loading = true;
    m_paper->setCurrentText(page.paper);
    m_landscape->setChecked(page.landscape);
    const double margins[] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    // The label grid is filled only where its editors exist.
    if (m_gridCount[0]) {
        m_gridCount[0]->setValue(labels.columns);
        m_gridCount[1]->setValue(labels.rows);
        const double sizes[] = {labels.width, labels.height, labels.gapX, labels.gapY};
        for (int i = 0; i < 4; ++i)
            m_gridSize[i]->setValue(sizes[i]);
    }
    m_loading = false;
}

LayoutObject DesignerProperties::takeObject(LayoutObject object) const
{
    object.name = m_name->text().trimmed();
    // Width and height are kept at least 1 mm even if 0 was typed.
    object.rect = QRectF(m_geometry[0]->value(), m_geometry[1]->value(),
                         std::max(1.0, m_geometry[2]->value()), std::max(1.0, m_geometry[3]->value()));
    object.font.family = m_family->currentText().trimmed();
    object.font.pointSize = m_size->value();
    object.font.bold = m_bold->isChecked();
    object.font.italic = m_italic->isChecked();
    // An index of -1, which means no current item, is clamped to 0.
    object.align = HAlign(std::max(0, m_align->currentIndex()));
    object.appear = Appear(std::max(0, m_appear->currentIndex()));
    // A non-table object takes only the contents text, and its table fields stay as they were. A
    // table keeps its text and takes the table fields.
    if (!object.isTable()) {
        object.text = m_text->toPlainText();
        return object;
    }
    object.rowHeight = m_rowHeight->value();
    // Unreadable parts are silently dropped here; refuseWidths names them later.
    object.widths = numbers(m_widths->text());
    object.header = texts(m_header->text());
    object.cells = texts(m_cells->text());
    object.footer = texts(m_footer->text());
    return object;
}

PageSetup DesignerProperties::takePage(PageSetup page) const
{
    page.paper = m_paper->currentText();
    page.landscape = m_landscape->isChecked();
    page.marginLeft = m_margins[0]->value();
    page.marginTop = m_margins[1]->value();
    page.marginRight = m_margins[2]->value();
    page.marginBottom = m_margins[3]->value();
    return page;
}

LabelGrid DesignerProperties::takeLabels(LabelGrid labels) const
{
    // Without grid editors, the labels come back unchanged.
    if (!m_gridCount[0])
        return labels;
    labels.columns = m_gridCount[0]->value();
    labels.rows = m_gridCount[1]->value();
    labels.width = m_gridSize[0]->value();
    labels.height = m_gridSize[1]->value();
    labels.gapX = m_gridSize[2]->value();
    labels.gapY = m_gridSize[3]->value();
    return labels;
}

void DesignerProperties::edited()
{
    // Suppressed while showObject or showPage fills the form.
    if (!m_loading)
        Q_EMIT objectEdited();
}

void DesignerProperties::pageChanged()
{
    // Suppressed while showObject or showPage fills the form.
    if (!m_loading)
        Q_EMIT pageEdited();
}

} // namespace tarvo::report::ui
