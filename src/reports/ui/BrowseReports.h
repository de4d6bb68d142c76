#pragma once

#include "core/services/ReportServices.h"
#include "listext/ui/ListWindow.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tarvo::data {
class Session;
class View;
} // namespace tarvo::data

namespace tarvo::reports::ui {

// "Reports": the report definitions of one report type, from which a list or form prints. The
// definitions are ordered, added, changed, deleted and duplicated here, their layouts designed,
// and the selected one printed through the print job.
class BrowseReports final : public listext::ui::ListWindow {
    Q_OBJECT
  public:
    static constexpr int UpdateReportProcedure = 1;
    // The column of the definition's kind of layout ("List", "Card" or "Label").
    static inline const QString TypeColumn = QStringLiteral("PrintTypeText");

    // request: the definitions listed are those of its type (CurrentIssueOnly: the issue reports,
    // for its issue alone), and they print its records; userIni: the user's "User.ini".
    BrowseReports(Context &context, data::Session &session, core::ReportRequest request,
                  const QString &userIni, QObject *parent = nullptr);
    ~BrowseReports() override;

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    // The buttons of the window.
    void moveSelected(int step);
    void duplicate();
    void design();
    void print();

    QPushButton *button(const QString &name) const;
    QCheckBox *closeAfterPrinting() const { return m_closeAfter; }
    QPlainTextEdit *notes() const { return m_notes; }

  private:
    QWidget *buildWindow();
    void followSelection();

    data::Session &m_session;
    core::ReportRequest m_request;
    QString m_userIni;
    QCheckBox *m_closeAfter = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};

} // namespace tarvo::reports::ui
