/*
 * Shows a browse window of customers with the contacts of the current customer below them. The
 * constructor declares both lists over view sources, the tag, search, export and import tools, the
 * sort orders and the two update procedures. open() builds the window once, sets row looks and
 * filters, restores the splitter and ties the contact list to the current customer. followCustomer
 * binds that customer's id into the contact filter. In picker mode (a Select request), customers
 * of other programs are filtered out and the Select buttons store a CustomerPick and close.
 * Contacts can be dragged onto a customer row, moving them or, after a right-button drag, copying
 * them.
 */
#include "masterdata/ui/customers/BrowseCustomer.h"

#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameMdi.h"
#include "masterdata/customers/CustomerColumns.h"
#include "masterdata/customers/CustomerLinks.h"
#include "masterdata/customers/CustomerTagQueue.h"
#include "masterdata/ui/customers/CustomerForms.h"
#include "masterdata/ui/customers/CustomerLook.h"
#include "masterdata/ui/customers/OpenedFile.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace tarvo::masterdata::ui {

using listext::ui::BrowseList;
using listext::ui::ListDeclaration;

namespace {

// Names this window's settings, including the user-ini key "HSplit Pos" that keeps the splitter
// position.
const QString Section = QStringLiteral("BrowseCustomer");
// A picker is placed and sized apart from the customer window, which it would otherwise move.
const QString PickerPositionSection = QStringLiteral("BrowseCustomerSelect");
// Key under which the tag tools keep this window's queries.
const QString QueryKey = QStringLiteral("BROWSECUSTOMER");
// The drag identity of a contact.
const QString Contacts = QStringLiteral("application/x-tarvo-contacts");

// A function-local static, so the asker exists before any window is made. It is set by
// setPathAsker and shared by every BrowseCustomer.
std::function<QString(QWidget *, bool)> &pathAsker()
{
    static std::function<QString(QWidget *, bool)> asker;
    return asker;
}

} // namespace

// The window is a picker exactly when its context's thread request is Select; that choice holds
// for the window's lifetime.
BrowseCustomer::BrowseCustomer(Context &context, data::Session &session, BrowseCustomerUser user,
                               QObject *parent)
    : ListWindow(context, Section, parent), m_session(session), m_user(std::move(user)),
      m_userIni(m_user.userIniPath), m_tasks(session), m_picker(context.threadRequest() == Request::Select)
{
    // keep() gives the window ownership of the source and hands back its pointer. Customers are
    // read in CUS:KeySearchname order.
    m_customers = keep(std::make_unique<listext::ViewRowSource>(opened(session, "Customer"),
                                                                QStringLiteral("CUS:KeySearchname")));
    // Contacts are read in CCO:KeyID order. CustomerPrograms is opened with the other two, and its
    // result is not kept.
    m_contacts = keep(std::make_unique<listext::ViewRowSource>(opened(session, "CustomerContacts"),
                                                               QStringLiteral("CCO:KeyID")));
    (void)opened(session, "CustomerPrograms");
    ListDeclaration customers;
    customers.control = QStringLiteral("?Browse:1");
    customers.columns = CustomerColumns::customers();
    customers.updateProcedure = UpdateCustomerProcedure;
    // The customer list watches both files, since a contact change can change what it shows; the
    // contact list below watches only contacts.
    customers.watchedFiles = QStringLiteral("|Customer|CustomerContacts|");
    addList(std::move(customers), *m_customers);
    listext::ui::TagToolsDeclaration tools;
    tools.tags = &CustomerTagQueue::global();
    tools.source = m_customers;
    tools.idField = QStringLiteral("CUS:ID");
    tools.dataFolder = session.dictionary().dataFolder();
    tools.queryKey = QueryKey;
    tools.queryExampleField = QStringLiteral("CUS:City");
    tools.exportName = QStringLiteral("Customer.csv");
    tools.importCaption = translated("Import");
    tools.tagMovesOn = true;
    // The asker is looked up at each call, so one set after construction still applies. Without
    // one, the tools get nullopt.
    tools.askPath = [](QWidget *parent, bool save) -> std::optional<QString> {
        if (!pathAsker())
            return std::nullopt;
        return pathAsker()(parent, save);
    };
    tools.applyFilter = [this] { return applyCustomerFilter(); };
    tools.reload = [this] { reloadCustomers(); };
    // The shared pointer keeps the copied registered file alive for as long as the finder is held,
    // apart from m_tasks.
    tools.searcher = [this]() -> Result<listext::ui::TagToolsDeclaration::Finder> {
        // The search holds a copy of the registered file, made here on the window's thread.
        auto file = std::make_shared<const query::RegisteredFile>(m_tasks.customers());
        return listext::ui::TagToolsDeclaration::byIds([file](const data::View &view, const QString &text,
                                                              bool ignoreCase,
                                                              const query::TextSearch::Progress &progress) {
            return CustomerTasks::search(*file, view, text, ignoreCase, progress);
        });
    };
    // The same pattern as the searcher: the writer holds its own copy of the registered file.
    tools.exporter = [this]() -> Result<listext::ui::TagExport::Writer> {
        return listext::ui::TagExport::byIds(
            [file = std::make_shared<const query::RegisteredFile>(m_tasks.customers())](
                data::Session &session, const std::vector<qint64> &ids, QIODevice &out,
                const listext::ui::TagExport::Progress &progress) {
                return CustomerTasks::exportCustomers(*file, session, ids, out, progress);
            });
    };
    tools.readCsv = [this](const QString &text) { return m_tasks.importCustomers(text); };
    m_tools = keep(std::make_unique<listext::ui::TagTools>(*this, list(0), std::move(tools)));
    ListDeclaration contacts;
    contacts.control = QStringLiteral("?List");
    contacts.columns = CustomerColumns::contacts();
    contacts.updateProcedure = UpdateContactsProcedure;
    contacts.watchedFiles = QStringLiteral("|CustomerContacts|");
    contacts.locator = false;
    addList(std::move(contacts), *m_contacts);
    // Each sort order lists its key fields. Lastname and Firstname each break ties on the other
    // name.
    setSortOrders(
        {{translated("Searchname"), {{QStringLiteral("CUS:Searchname")}}},
         {translated("Lastname"), {{QStringLiteral("CUS:Lastname")}, {QStringLiteral("CUS:Firstname")}}},
         {translated("Firstname"), {{QStringLiteral("CUS:Firstname")}, {QStringLiteral("CUS:Lastname")}}}});
    setUserIni(m_userIni);
    // A picker keeps its size and place under its own section, leaving the customer window's
    // settings untouched.
    if (m_picker)
        setPositionSection(PickerPositionSection);

    // Edits the current customer in the customer form. When the form wrote a record (key > 0), the
    // list moves to that key. Then finished runs, and the contacts follow the customer now
    // current.
    setProcedure(UpdateCustomerProcedure, [this](std::function<void()> finished) {
        startCustomerForm(CustomerForm::Customer, this->context(), m_session, frame(),
                          customerList().currentKey(), [this, finished](qint64 written) {
                              if (written > 0)
                                  followKey(written);
                              finished();
                              followCustomer();
                          });
    });
    setProcedure(UpdateContactsProcedure, [this](std::function<void()> finished) {
        // A contact belongs to the customer chosen above.
        data::FileManager &customers = *m_session.file(QStringLiteral("Customer"));
        // The Customer buffer is reset, then filled from the current customer if there is one. So
        // when the contact form starts, the buffer holds the customer chosen above, or a blank
        // record.
        customers.buffer() = customers.newRecord();
        if (const qint64 key = customerList().currentKey(); key > 0)
            (void)customers.fetchRow(key, customers.buffer());
        startCustomerForm(CustomerForm::Contact, this->context(), m_session, frame(),
                          contactList().currentKey(), [this, finished](qint64 written) {
                              if (written > 0)
                                  followKey(written);
                              finished();
                          });
    });
}

BrowseCustomer::~BrowseCustomer()
{
    // A search still under way ends before the window's lists go.
    m_tools->endSearch();
    // The event filters were installed in buildWindow. A viewport already destroyed reads as null
    // and is skipped.
    for (QWidget *viewport : {m_customerViewport.data(), m_contactViewport.data()})
        if (viewport)
            viewport->removeEventFilter(this);
}

void BrowseCustomer::setPathAsker(std::function<QString(QWidget *parent, bool save)> asker)
{
    pathAsker() = std::move(asker);
}

QPushButton *BrowseCustomer::toolButton(QWidget *parent, const char *name, const char *caption,
                                        const char *tip)
{
    auto *button = new QPushButton(translated(caption), parent);
    button->setObjectName(QLatin1String(name));
    // A null tip leaves the button without a tooltip; caption and tip are both translated.
    if (tip)
        button->setToolTip(translated(tip));
    acceptOn(button);
    return button;
}

QWidget *BrowseCustomer::buildCustomerPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // sortTabs may give no tab bar, and then no tab row is added.
    if (QTabBar *tabs = sortTabs(panel)) {
        tabs->setObjectName(QStringLiteral("SHEET1"));
        layout->addWidget(tabs);
    }
    auto *tools = new QHBoxLayout;
    tools->addWidget(toolButton(panel, "?DASTAG", "*", "Tag / Untag record"));
    tools->addWidget(toolButton(panel, "?DASTAGALL", "**", "Tag all records"));
    tools->addWidget(toolButton(panel, "?DASUNTAGALL", "-", "Untag all records"));
    tools->addWidget(toolButton(panel, "?SEARCHBUTTON", "Search...", "Search records for text..."));
    tools->addWidget(toolButton(panel, "?QUERY", "Query..."));
    QPushButton *reset = toolButton(panel, "?RESET", "Void Query");
    reset->setEnabled(false);
    tools->addWidget(reset);
    tools->addWidget(toolButton(panel, "?EXPORTS", "Export..."));
    tools->addWidget(toolButton(panel, "?IMPORTS", "Import..."));
    tools->addWidget(toolButton(panel, "?AKTUALISIEREN", "Mass Update"));
    tools->addWidget(toolButton(panel, "?PRINT", "&Print"));
    // No Alt key of its own: inside the frame Alt+H opens the frame's Help menu, F1 the help.
    tools->addWidget(toolButton(panel, "?HELP", "Help"));
    tools->addStretch(1);
    layout->addLayout(tools);
    // The switch and the count go on a row of their own, so that the window can be narrow.
    auto *switches = new QHBoxLayout;
    // Both widgets come from the tag tools, which keep them up to date.
    switches->addWidget(m_tools->makeOnlyTagged(panel));
    switches->addWidget(m_tools->makeTagCount(panel));
    switches->addStretch(1);
    layout->addLayout(switches);
    layout->addWidget(customerList().panel(), 1);
    auto *links = new QHBoxLayout;
    links->addWidget(toolButton(panel, "?WAHL", "Call", "Call number"));
    links->addWidget(toolButton(panel, "?INTERNETLINK", "E-Mail", "Send EMail"));
    links->addWidget(toolButton(panel, "?INTERNETLINK:2", "Web", "Surf the web"));
    // Select buttons exist only in picker mode; takeAccepted maps them to pick().
    if (m_picker)
        links->addWidget(toolButton(panel, "?SELECT", "&Select"));
    links->addStretch(1);
    links->addWidget(toolButton(panel, "Close", "&Close"));
    layout->addLayout(links);
    return panel;
}

QWidget *BrowseCustomer::buildContactPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    m_contactPanel = panel;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(translated("Contacts"), panel);
    caption->setObjectName(QStringLiteral("?CONTACTS"));
    layout->addWidget(caption);
    layout->addWidget(contactList().panel(), 1);
    auto *links = new QHBoxLayout;
    links->addWidget(toolButton(panel, "?WAHL:2", "Call", "Call number"));
    links->addWidget(toolButton(panel, "?IL", "E-Mail", "Send EMail"));
    links->addWidget(toolButton(panel, "?IL:2", "Web", "Surf the web"));
    if (m_picker)
        links->addWidget(toolButton(panel, "?SELECT:2", "&Select"));
    links->addStretch(1);
    layout->addLayout(links);
    return panel;
}

QWidget *BrowseCustomer::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("Customers"));
    auto *layout = new QVBoxLayout(content);
    // The split is vertical: the customer panel on top, the contacts below. Stretch 3 to 2 shares
    // extra height between them.
    m_hsplit = new QSplitter(Qt::Vertical, content);
    m_hsplit->setObjectName(QStringLiteral("?HSPLIT"));
    m_hsplit->addWidget(buildCustomerPanel(m_hsplit));
    m_hsplit->addWidget(buildContactPanel(m_hsplit));
    m_hsplit->setStretchFactor(0, 3);
    m_hsplit->setStretchFactor(1, 2);
    layout->addWidget(m_hsplit);
    content->setMinimumHeight(150);
    // Every move of the bar saves the top pane's height at once.
    connect(m_hsplit, &QSplitter::splitterMoved, this, &BrowseCustomer::saveBar);
    // Contacts are dragged from their list onto a customer.
    m_contactViewport = contactList().view()->viewport();
    // The contact viewport is watched to start drags; the customer viewport accepts drops and is
    // watched to take them.
    m_contactViewport->installEventFilter(this);
    m_customerViewport = customerList().view()->viewport();
    m_customerViewport->setAcceptDrops(true);
    m_customerViewport->installEventFilter(this);
    // A picker's content goes back to the caller as a plain widget; otherwise it is placed in an
    // MDI window of the frame.
    if (m_picker)
        return content;
    return core::ui::FrameMdi::addWindow(content, context());
}

bool BrowseCustomer::open()
{
    // Opening an open window does nothing more and succeeds.
    if (isOpen())
        return true;
    // The window is built only on the first open; later opens reuse it and the help binding.
    if (!window()) {
        setWindow(buildWindow());
        setHelp(window()->findChild<QPushButton *>(QStringLiteral("?HELP")),
                QStringLiteral("Maintaining Customer Information.htm"));
    }
    // Tags are cleared at each open and each close, so no tags carry over from an earlier session
    // of the window.
    CustomerTagQueue::global().clear();
    // The ids of customers tied to other programs are read again at each open. On failure the
    // error is shown and the earlier value stays in use by the filter.
    if (m_picker) {
        auto others = m_tasks.customersOfOtherPrograms(m_user.prgId);
        if (!others)
            showError(others.error());
        else
            m_otherPrograms = *others;
    }
    // Rows get a disabled look from CUS:Status, then the tag tools add their tag mark.
    customerList().model().setRowDecorator([this](const listext::SourceRow &row) {
        const listext::ui::BrowseListModel &model = customerList().model();
        listext::ui::RowLook look =
            disabledLook(model.fieldValue(row, QStringLiteral("CUS:Status")).toString());
        m_tools->markRow(look, row);
        return look;
    });
    contactList().model().setRowDecorator([this](const listext::SourceRow &row) {
        const listext::ui::BrowseListModel &model = contactList().model();
        listext::ui::RowLook look =
            disabledLook(model.fieldValue(row, QStringLiteral("CCO:Status")).toString());
        // A contact flagged in CCO:KEYCONTACT is shown bold.
        look.bold = model.fieldValue(row, QStringLiteral("CCO:KEYCONTACT")).toInt() != 0;
        return look;
    });
    // CusID starts at -1 until followCustomer binds the current customer's id.
    m_contacts->names().bind(QStringLiteral("CusID"), qint64(-1));
    if (auto r = m_contacts->setBaseFilter(QStringLiteral("CCO:ID = CusID")); !r)
        showError(r.error());
    if (auto r = applyCustomerFilter(); !r)
        showError(r.error());
    m_tools->tagsChanged();
    setDefaultSize(QSize(1000, 640));
    if (!ListWindow::open())
        return false;
    // The saved top pane height; a missing or non-positive value keeps the default split.
    const int bar = m_userIni.value(Section, QStringLiteral("HSplit Pos"), QString()).toInt();
    // Example: a saved 300 in a 640-high splitter gives panes of 300 and 340. The lower pane never
    // gets less than 1.
    if (bar > 0)
        m_hsplit->setSizes({bar, std::max(m_hsplit->height() - bar, 1)});
    m_tools->watchOnlyTagged();
    connect(customerList().view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BrowseCustomer::followCustomer);
    connect(&customerList(), &BrowseList::stateChanged, this, &BrowseCustomer::followCustomer);
    m_tools->tagOnMarkClick();
    // Called once here, so the contacts match the first current customer before any row change.
    followCustomer();
    m_tools->showTitle();
    return true;
}

bool BrowseCustomer::close()
{
    // A window not open, or one the base window refuses to close, returns false and keeps its
    // tags.
    if (!isOpen())
        return false;
    if (!ListWindow::close())
        return false;
    CustomerTagQueue::global().clear();
    return true;
}

void BrowseCustomer::saveBar()
{
    // Only the top pane's height is stored; open() derives the lower pane from the splitter
    // height.
    if (m_hsplit && !m_hsplit->sizes().isEmpty())
        (void)m_userIni.setValue(Section, QStringLiteral("HSplit Pos"),
                                 QString::number(m_hsplit->sizes().front()));
}

Result<void> BrowseCustomer::applyCustomerFilter()
{
    QStringList parts;
    data::expr::NameTable &names = m_customers->names();
    // The expression frames each customer id in '|' and looks for it in m_otherPrograms. Example:
    // customer 4 builds '|4|' and is hidden when that string occurs there.
    if (m_picker) {
        names.bind(QStringLiteral("OtherPrograms"), m_otherPrograms);
        parts << QStringLiteral("NOT INSTRING('|' & CUS:ID & '|',OtherPrograms,1,1)");
    }
    parts << m_tools->filterParts();
    // The parts are joined with AND; with no parts at all, the base filter is an empty string.
    return m_customers->setBaseFilter(parts.join(QStringLiteral(" AND ")));
}

void BrowseCustomer::reloadCustomers()
{
    if (auto r = applyCustomerFilter(); !r) {
        showError(r.error());
        return;
    }
    // A negative key means no current row, so refresh gets no key to return to.
    const qint64 key = customerList().currentKey();
    (void)customerList().refresh(key >= 0 ? std::optional<qint64>(key) : std::nullopt);
    followCustomer();
}

void BrowseCustomer::followCustomer()
{
    const int row = customerList().currentRow();
    // A customer whose row is still to come (a far move) has no contacts to show yet: the list
    // shows none, reading nothing, and is greyed until the row is here and its state is told again.
    const bool held = row < 0 || customerList().currentHeld();
    if (m_contactPanel)
        m_contactPanel->setEnabled(held);
    // The id is -1 when no row is current, or when the current row is not yet held.
    const qint64 id =
        !held || row < 0 ? -1 : customerList().currentValue(QStringLiteral("CUS:ID")).toLongLong();
    // Nothing is rebound when the same id is already bound and either no row is held or its
    // contacts are already listed. A held customer with an empty contact list is read again.
    if (m_contacts->names().value(QStringLiteral("CusID")).toLongLong() == id &&
        (!held || contactList().model().rowCount() > 0))
        return;
    m_contacts->names().bind(QStringLiteral("CusID"), id);
    if (auto r = m_contacts->setBaseFilter(QStringLiteral("CCO:ID = CusID")); !r) {
        showError(r.error());
        return;
    }
    // For a row not yet held, the list is cleared without reading; a later stateChanged calls this
    // again.
    if (!held) {
        contactList().clear();
        return;
    }
    (void)contactList().reload();
}

void BrowseCustomer::takeAccepted(const QString &controlName)
{
    // Names are compared in upper case. The tag tools get the first chance at any control.
    const QString name = controlName.toUpper();
    if (m_tools->takeAccepted(name))
        return;
    static const tarvo::ui::AcceptedControl<BrowseCustomer> controls[] = {
        {"?AKTUALISIEREN", [](BrowseCustomer &w) { w.massUpdate(); }},
        {"?PRINT",
         [](BrowseCustomer &w) {
             // The reports print the customers as the list holds them.
             core::Services::reports()->browseReports(
                 w.context().number(),
                 core::ReportRequest(core::ReportType::Customers, w.m_customers->reportRows()));
             // After the reports return, the customer list is filtered and refreshed again.
             w.reloadCustomers();
         }},
        {"?SELECT", [](BrowseCustomer &w) { w.pick(core::CustomerPick::From::Customers); }},
        {"?SELECT:2", [](BrowseCustomer &w) { w.pick(core::CustomerPick::From::Contacts); }},
        {"CLOSE", [](BrowseCustomer &w) { (void)w.close(); }},
    };
    if (tarvo::ui::runAccepted(*this, controls, name))
        return;
    // The numbered link controls of a customer and a contact (?WAHL3, ?IL2) open their link.
    static const char *const linkControls[] = {"?WAHL", "?INTERNETLINK", "?IL"};
    // A prefix match, so ":2" and numbered forms reach linkOf too. Any other control goes to the
    // base window under its name as given.
    if (std::any_of(std::begin(linkControls), std::end(linkControls),
                    [&name](const char *prefix) { return name.startsWith(QLatin1String(prefix)); }))
        linkOf(name);
    else
        ListWindow::takeAccepted(controlName);
}

void BrowseCustomer::linkOf(const QString &controlName)
{
    // The customer's buttons, and the contact's.
    const bool contact =
        controlName == QLatin1String("?WAHL:2") || controlName.startsWith(QLatin1String("?IL"));
    // The contact's controls are "?WAHL:2" and every name starting "?IL". Every other link
    // control, such as "?WAHL" or "?INTERNETLINK:2", belongs to the customer.
    const BrowseList &l = contact ? contactList() : customerList();
    const QString prefix = contact ? QStringLiteral("CCO:") : QStringLiteral("CUS:");
    // No held row, no link.
    if (!l.currentHeld())
        return;
    const auto value = [&](const char *field) {
        return l.currentValue(prefix + QLatin1String(field)).toString();
    };
    // Names starting "?WAHL" dial; exactly "?INTERNETLINK" or "?IL" send mail; the rest open the
    // web address. Example: "?IL:2" opens CCO:Web.
    if (controlName.startsWith(QLatin1String("?WAHL")))
        CustomerLinks::dialPhone(value("Phone"));
    else if (controlName == QLatin1String("?INTERNETLINK") || controlName == QLatin1String("?IL"))
        CustomerLinks::sendMailTo(value("EMail"));
    else
        CustomerLinks::openWebAddress(value("Web"));
}

void BrowseCustomer::pick(core::CustomerPick::From from)
{
    const bool contact = from == core::CustomerPick::From::Contacts;
    BrowseList &l = contact ? contactList() : customerList();
    // A contact pick also needs a current customer, because both records are handed back.
    if (!m_picker || from == core::CustomerPick::From::Nothing || l.currentKey() < 0 ||
        customerList().currentKey() < 0)
        return;
    // The caller gets the records chosen as values.
    core::CustomerPick picked;
    data::FileManager &customers = *m_session.file(QStringLiteral("Customer"));
    picked.customer = customers.newRecord();
    // A failed fetch shows its error and returns early, so nothing is stored and the picker stays
    // open.
    if (auto r = customers.fetchRow(customerList().currentKey(), picked.customer); !r)
        return showError(r.error());
    if (contact) {
        data::FileManager &contacts = *m_session.file(QStringLiteral("CustomerContacts"));
        picked.contact = contacts.newRecord();
        if (auto r = contacts.fetchRow(contactList().currentKey(), picked.contact); !r)
            return showError(r.error());
    }
    picked.from = from;
    // The pick is stored before the response is set and the window closes, so it is in place by
    // the time the window finishes.
    m_picked = std::move(picked);
    setResponse(Response::Completed);
    close();
}

void BrowseCustomer::massUpdate()
{
    query::MassUpdate update(m_tasks.updatable(), CustomerTasks::updateChoices());
    // Changes go through m_tasks under the user's mak. Only success or the error goes back to the
    // tag tools; the changed result itself is dropped.
    m_tools->massUpdate(update, [this](const std::vector<qint64> &ids, const query::MassUpdate &values) {
        auto changed = m_tasks.massUpdate(ids, values, m_user.mak);
        return changed ? Result<void>() : Result<void>(changed.error());
    });
}

Result<qint64> BrowseCustomer::dropContact(qint64 contactId, int customerRow, bool copy)
{
    // A drop outside the rows (row -1) changes nothing and returns 0.
    if (customerRow < 0)
        return qint64(0);
    // The row dropped on becomes the current customer before the contact is moved to it.
    customerList().goToRow(customerRow);
    // A row whose page is still to come takes no contact.
    const QVariant id = customerList().model().rawValue(customerRow, QStringLiteral("CUS:ID"));
    // An invalid id means the row's data is not loaded yet; the drop returns 0.
    if (!id.isValid())
        return qint64(0);
    const qint64 customer = id.toLongLong();
    auto dropped = m_tasks.dropContact(contactId, customer, copy, m_user.mak);
    // The contact list is rebound and read again so it shows the change on the target customer.
    followCustomer();
    (void)contactList().reload();
    return dropped;
}

void BrowseCustomer::startContactDrag()
{
    const QVariant contact = contactList().currentValue(QStringLiteral("CCO:CID"));
    if (!contact.isValid())
        return;
    auto *mime = new QMimeData;
    const qint64 cid = contact.toLongLong();
    // The payload is the contact's CCO:CID, then "/ask" for a right-button drag, else "/move".
    // Example: contact 42 dragged with the left button carries "42/move".
    mime->setData(Contacts, QByteArray::number(cid) + (m_dragButton == Qt::RightButton ? "/ask" : "/move"));
    auto *drag = new QDrag(contactList().view());
    drag->setMimeData(mime);
    // Move is the default action offered to the drop target.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool BrowseCustomer::takeDrop(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // Returning false lets the viewport handle drags of any other kind itself.
    if (!drop->mimeData()->hasFormat(Contacts))
        return false;
    // Enter and move events are accepted so the cursor shows a drop is allowed; only the drop
    // itself acts.
    drop->acceptProposedAction();
    if (event->type() != QEvent::Drop)
        return true;
    const QList<QByteArray> parts = drop->mimeData()->data(Contacts).split('/');
    // The row under the drop point, or -1 below the last row.
    const int row = customerList().view()->rowAt(drop->position().toPoint().y());
    bool copy = false;
    // A "move" payload skips the menu and moves.
    if (parts.value(1) == "ask") {
        // A drag with the right button asks whether to copy or to move.
        QMenu menu;
        QAction *copyHere = menu.addAction(translated("Copy here"));
        QAction *moveHere = menu.addAction(translated("Move here"));
        menu.addSeparator();
        menu.addAction(translated("Cancel"));
        QAction *chosen =
            menu.exec(customerList().view()->viewport()->mapToGlobal(drop->position().toPoint()));
        // Cancel, or a menu closed without a choice, drops nothing.
        if (chosen != copyHere && chosen != moveHere)
            return true;
        copy = chosen == copyHere;
    }
    if (auto r = dropContact(parts.value(0).toLongLong(), row, copy); !r)
        showError(r.error());
    return true;
}

bool BrowseCustomer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contactViewport.data()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The press position and button are kept to measure the drag distance and to choose
            // "/ask" or "/move" later.
            m_dragStart = mouse->position().toPoint();
            m_dragButton = mouse->button();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A drag starts once the pointer has moved at least the platform's drag distance with
            // the left or right button held. Returning true keeps that move from the view.
            if ((mouse->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
                (mouse->position().toPoint() - m_dragStart).manhattanLength() >=
                    QApplication::startDragDistance()) {
                startContactDrag();
                return true;
            }
        }
    } else if (watched == m_customerViewport.data()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return takeDrop(event);
        default:
            break;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

} // namespace tarvo::masterdata::ui
