#pragma once

#include "platform/query/SavedQueries.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace tarvo::listext::ui {

// Asks for a new saved query of a list: its description and its filter, with an example the list
// can answer. What the check refuses keeps the window open with everything typed, the message
// said and the cursor where the fault lies.
class NewQueryDialog final : public QDialog {
  public:
    using Check = std::function<std::optional<query::FilterFault>(const QString &filter)>;

    // `example` is a filter the list answers; empty, the prompt shows none.
    NewQueryDialog(QWidget *parent, const QString &example, Check check);

    query::SavedQuery query() const;
    QLineEdit *descriptionField() const { return m_description; }
    QLineEdit *filterField() const { return m_filter; }

    void accept() override;

  private:
    void refuse(QLineEdit *field, const QString &text, int position);

    QLineEdit *m_description;
    QLineEdit *m_filter;
    Check m_check;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::listext::ui
