/*
 * Keeps a two-column table of user variables in step with m_names, which holds the last accepted
 * name of each row in row order. showVariables and addVariable fill rows under m_loading, so the
 * table's cellChanged signals from filling are not taken as edits. Adding, removing and each
 * accepted edit emit edited. variables() reads each name from m_names and each contents from the
 * table. A typed name is trimmed and checked against the pattern and against the other rows; a
 * refused name is put back from m_names. The table's Delete key is caught by the event filter, so
 * it removes a variable row.
 */
#include "report/ui/DesignerVariables.h"

#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/RowButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvo::report::ui {

DesignerVariables::DesignerVariables(QWidget *parent) : QGroupBox(translated("User variables"), parent)
{
    setObjectName(QStringLiteral("UserVariables"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("VariableTable"));
    m_table->setHorizontalHeaderLabels({translated("Name"), translated("Contents")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setMinimumHeight(110);
    // The filter below sees the table's key events, so it can take Delete before a window shortcut
    // does.
    m_table->installEventFilter(this);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(translated("&Insert"), this);
    add->setObjectName(QStringLiteral("AddVariable"));
    add->setAutoDefault(false);
    auto *remove = new QPushButton(translated("&Delete"), this);
    remove->setObjectName(QStringLiteral("DeleteVariable"));
    remove->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { addVariable(); });
    connect(remove, &QPushButton::clicked, this, &DesignerVariables::removeSelected);
    new tarvo::ui::RowButtons(m_table, {remove});
    // setItem, setText and cell edits all send cellChanged; only those sent outside m_loading
    // reach the checks in cellChanged.
    connect(m_table, &QTableWidget::cellChanged, this, &DesignerVariables::cellChanged);
}

bool DesignerVariables::isValidName(const QString &name)
{
    // Anchored at both ends: "@Total_2" matches, while "@", "Total" and "@a b" do not.
    static const QRegularExpression valid(QStringLiteral("^@[A-Za-z0-9_]+$"));
    return valid.match(name).hasMatch();
}

void DesignerVariables::setRow(int row, const QString &name, const QString &contents)
{
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(contents));
}

void DesignerVariables::showVariables(const std::vector<std::pair<QString, QString>> &variables)
{
    // setRowCount and each setItem send cellChanged; m_loading makes cellChanged ignore them while
    // m_names is rebuilt to match the rows.
    m_loading = true;
    m_table->setRowCount(int(variables.size()));
    m_names.clear();
    for (int row = 0; row < int(variables.size()); ++row) {
        setRow(row, variables[size_t(row)].first, variables[size_t(row)].second);
        m_names << variables[size_t(row)].first;
    }
    m_loading = false;
}

std::vector<std::pair<QString, QString>> DesignerVariables::variables() const
{
    std::vector<std::pair<QString, QString>> out;
    // Names come from m_names, not from the cells, so a name still being typed or just refused is
    // never returned; a row without a contents item gives an empty string.
    for (int row = 0; row < m_table->rowCount(); ++row)
        out.emplace_back(m_names.value(row),
                         m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString());
    return out;
}

int DesignerVariables::addVariable()
{
    QString name;
    // The loop starts from an empty name, so at least one candidate is tried. With "@Variable1"
    // and "@variable2" taken, it tries n = 1 and n = 2, both taken under case-insensitive
    // comparison, and stops at "@Variable3".
    for (int n = 1; name.isEmpty() || m_names.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("@Variable%1").arg(n);
    const int row = m_table->rowCount();
    m_loading = true;
    m_table->insertRow(row);
    setRow(row, name, QString());
    m_names << name;
    m_loading = false;
    // The new row becomes current, so removeSelected acts on it; its name cell is opened for
    // editing only while the table is visible.
    m_table->setCurrentCell(row, 0);
    if (m_table->isVisible())
        m_table->editItem(m_table->item(row, 0));
    Q_EMIT edited();
    return row;
}

void DesignerVariables::removeSelected()
{
    const int row = m_table->currentRow();
    // currentRow is -1 when there is no current row.
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->removeRow(row);
    // The name goes at the same index as the row, so m_names keeps one entry per row.
    m_names.removeAt(row);
    Q_EMIT edited();
}

void DesignerVariables::cellChanged(int row, int column)
{
    // Rows whose index is beyond m_names have no accepted name to compare with or restore, so they
    // are ignored.
    if (m_loading || row < 0 || row >= m_names.size())
        return;
    if (column == 0) {
        // Spaces around the typed name are dropped, so " @Sum " is checked and stored as "@Sum".
        const QString name = m_table->item(row, 0)->text().trimmed();
        bool taken = false;
        for (int other = 0; other < m_names.size(); ++other)
            taken = taken || (other != row && m_names[other].compare(name, Qt::CaseInsensitive) == 0);
        if (!isValidName(name) || taken) {
            Messages::show(
                translated("The name of a user variable is \"@\" followed by letters, digits or \"_\", "
                           "and no other variable of the layout may have it."),
                translated("Report Designer"), MessageIcon::Exclamation);
            // Putting the old name back sends cellChanged again; m_loading makes that call return
            // at once.
            m_loading = true;
            m_table->item(row, 0)->setText(m_names[row]);
            m_loading = false;
            return;
        }
        // No signal is sent only when the trimmed name equals the accepted one and the cell has no
        // extra spaces. Otherwise the trimmed name is stored and written back to the cell.
        if (name == m_names[row] && name == m_table->item(row, 0)->text())
            return;
        m_names[row] = name;
        m_loading = true;
        m_table->item(row, 0)->setText(name);
        m_loading = false;
    }
    // A change to a contents cell (column 1) reaches this point without any check.
    Q_EMIT edited();
}

bool DesignerVariables::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key removes the highlighted variable here, never the page's selected object; while
    // a cell is edited its editor has the keys.
    if (watched == m_table &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of
        // triggering a shortcut. Only the KeyPress removes a row, so one press removes one row.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            removeSelected();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace tarvo::report::ui
