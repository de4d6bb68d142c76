#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QTableWidget;

namespace tarvo::report::ui {

// The layout's user variables in the designer: a name ("@Pagebreaks") and its contents per row,
// added, renamed, changed and removed here; every accepted change is handed on at once.
class DesignerVariables final : public QGroupBox {
    Q_OBJECT
  public:
    explicit DesignerVariables(QWidget *parent = nullptr);

    void showVariables(const std::vector<std::pair<QString, QString>> &variables);
    std::vector<std::pair<QString, QString>> variables() const;
    // Adds a variable under a name no other one has and opens its name for editing; its row.
    int addVariable();
    void removeSelected();
    QTableWidget *table() const { return m_table; }

    // "@" and then letters, digits or "_": what the print job and the layout file can name.
    static bool isValidName(const QString &name);

  Q_SIGNALS:
    void edited();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void cellChanged(int row, int column);
    void setRow(int row, const QString &name, const QString &contents);

    bool m_loading = false;
    QTableWidget *m_table = nullptr;
    // The names as last accepted, a row each: a name that is refused goes back to its own.
    QStringList m_names;
};

} // namespace tarvo::report::ui
