#pragma once

#include "report/ReportLayout.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tarvo::report::ui {

// The designer's property form: the selected object (place and size in mm, font, alignment, the
// pages it appears on, its text; a table's row height, column widths and its header, row and footer
// texts) and the page (paper, orientation, margins, a label project's grid). Every change is
// handed on at once; column widths that cannot be read are named when the user leaves them.
class DesignerProperties final : public QWidget {
    Q_OBJECT
  public:
    explicit DesignerProperties(ProjectType type, QWidget *parent = nullptr);

    // Shows the object (none: its group is disabled) and the page.
    void showObject(const LayoutObject *object);
    void showPage(const PageSetup &page, const LabelGrid &labels);
    // The object as the form holds it, starting from `object`.
    LayoutObject takeObject(LayoutObject object) const;
    PageSetup takePage(PageSetup page) const;
    LabelGrid takeLabels(LabelGrid labels) const;
    // The text control of the object ("{Name}" goes in at its cursor).
    QPlainTextEdit *textEdit() const { return m_text; }
    QLineEdit *cellsEdit() const { return m_cells; }
    QDoubleSpinBox *geometry(int i) const { return m_geometry[i]; }

  Q_SIGNALS:
    void objectEdited();
    void pageEdited();

  private:
    QGroupBox *buildObjectGroup();
    QGroupBox *buildPageGroup(ProjectType type);
    void edited();
    void pageChanged();
    // Names the parts of the typed column widths that are no widths, and shows the widths taken.
    void refuseWidths();

    bool m_loading = false;
    QGroupBox *m_objectGroup = nullptr;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_geometry[4] = {nullptr, nullptr, nullptr, nullptr};
    QComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QComboBox *m_align = nullptr;
    QComboBox *m_appear = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QGroupBox *m_tableGroup = nullptr;
    QDoubleSpinBox *m_rowHeight = nullptr;
    QLineEdit *m_widths = nullptr;
    QLineEdit *m_header = nullptr;
    QLineEdit *m_cells = nullptr;
    QLineEdit *m_footer = nullptr;
    QComboBox *m_paper = nullptr;
    QCheckBox *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {nullptr, nullptr, nullptr, nullptr};
    QSpinBox *m_gridCount[2] = {nullptr, nullptr};
    QDoubleSpinBox *m_gridSize[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace tarvo::report::ui
