#pragma once

#include "core/services/MasterDataServices.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/ListWindow.h"
#include "listext/ui/TagTools.h"
#include "masterdata/customers/CustomerTasks.h"
#include "platform/runtime/IniFile.h"

#include <QPointer>
#include <QSplitter>

#include <functional>
#include <memory>

namespace tarvo::data {
class Session;
}

namespace tarvo::masterdata::ui {

// Who works in the customer browse and where the user's settings are kept.
struct BrowseCustomerUser final {
    QString mak;         // the user's code; its first three characters are the initials
    QString userIniPath; // "User.ini" in the user's folder
    qint64 prgId = 0;    // the program chosen in the issue browse, for the picker
};

// The customer browse: the customers above, under a movable bar the contacts of the customer
// chosen above, each list on the list-window base; tagging, text search, saved queries, export,
// import and mass update of the tagged customers; contacts dragged onto another customer. Run
// once from the menu, or as a picker (request Select) from the issue form.
class BrowseCustomer final : public listext::ui::ListWindow {
    Q_OBJECT
  public:
    static constexpr int UpdateCustomerProcedure = 1;
    static constexpr int UpdateContactsProcedure = 2;

    BrowseCustomer(Context &context, data::Session &session, BrowseCustomerUser user,
                   QObject *parent = nullptr);
    ~BrowseCustomer() override;

    bool open() override;
    bool close() override;
    void takeAccepted(const QString &controlName) override;

    listext::ui::BrowseList &customerList() const { return list(0); }
    listext::ui::BrowseList &contactList() const { return list(1); }
    bool isPicker() const { return m_picker; }
    // What the picker was ended with: the list and the records chosen there, else nothing.
    const core::CustomerPick &picked() const { return m_picked; }
    void pick(core::CustomerPick::From from);

    listext::ui::TagTools &tools() const { return *m_tools; }
    void tagCurrent(bool moveOn) { m_tools->tagCurrent(moveOn); }
    void tagAll() { m_tools->tagAll(); }
    void untagAll() { m_tools->untagAll(); }
    void setOnlyTagged(bool on) { m_tools->setOnlyTagged(on); }
    QString tagCountText() const { return m_tools->tagCountText(); }
    // Tags the customers that hold the text and shows only them; none found says so.
    void searchText(const QString &text, bool ignoreCase) { m_tools->searchText(text, ignoreCase); }
    Result<void> applyQuery(const QString &description) { return m_tools->applyQuery(description); }
    void voidQuery() { m_tools->voidQuery(); }
    void exportTagged(const QString &path, listext::ui::TagExport::Done done)
    {
        m_tools->exportTagged(path, std::move(done));
    }
    Result<query::ImportReport> importFile(const QString &path) { return m_tools->importFile(path); }
    // A contact dropped on the customer of that row: moved, or copied under a new number.
    Result<qint64> dropContact(qint64 contactId, int customerRow, bool copy);

    // Tests answer the file dialogs of the export and import through this.
    static void setPathAsker(std::function<QString(QWidget *parent, bool save)> asker);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *buildWindow();
    QWidget *buildCustomerPanel(QWidget *parent);
    QWidget *buildContactPanel(QWidget *parent);
    QPushButton *toolButton(QWidget *parent, const char *name, const char *caption,
                            const char *tip = nullptr);
    Result<void> applyCustomerFilter();
    void reloadCustomers();
    void followCustomer();
    void massUpdate();
    void linkOf(const QString &controlName);
    void startContactDrag();
    bool takeDrop(QEvent *event);
    void saveBar();

    data::Session &m_session;
    BrowseCustomerUser m_user;
    IniFile m_userIni;
    CustomerTasks m_tasks;
    listext::ViewRowSource *m_customers = nullptr;
    listext::ViewRowSource *m_contacts = nullptr;
    QPointer<QSplitter> m_hsplit;
    QPointer<QWidget> m_contactViewport;
    QPointer<QWidget> m_customerViewport;
    QPointer<QWidget> m_contactPanel; // the contacts, their links and their Select
    listext::ui::TagTools *m_tools = nullptr;
    QString m_otherPrograms; // the picker leaves out these customers ("|3|7|")
    QPoint m_dragStart;
    Qt::MouseButton m_dragButton = Qt::NoButton;
    bool m_picker = false;
    core::CustomerPick m_picked;
};

} // namespace tarvo::masterdata::ui
