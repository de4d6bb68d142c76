// The program form's customers tab: the purchases of the program with their buyers, tagged
// for an export of the purchases.
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/TagTools.h"
#include "masterdata/customers/CustomerTagQueue.h"
#include "masterdata/programs/ProgramExport.h"
#include "masterdata/ui/customers/CustomerLook.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/NamedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

using tarvo::ui::namedButton;

namespace {

// A function-local static, built on first use and shared by every form; it stays empty until
// setExportPathAsker installs a function, and while empty the tag tools' askPath below answers
// with no path.
std::function<QString(QWidget *)> &exportPathAsker()
{
    static std::function<QString(QWidget *)> asker;
    return asker;
}

// The buyer's fields the customers list shows beside the purchase: list column, customer field.
const std::pair<const char *, const char *> BuyerColumns[] = {{"CustomerStatus", "CUS:Status"},
                                                              {"CustomerAddress", "CUS:Address"},
                                                              {"CustomerLastname", "CUS:Lastname"},
                                                              {"CustomerFirstname", "CUS:Firstname"}};

} // namespace

// Builds the declaration, the page and the tag tools in that order; the tag tools and the row
// decorator read the browse that addBrowse has just created, so they must come after it.
QWidget *UpdatePrograms::addCustomerList()
{
    listext::ui::ListDeclaration declaration;
    // Adds one column. An empty header falls back to the field as description, as for "TagField"
    // and "CUP:PurchasedCurrency". Only purchase columns are view fields and sortable; buyer
    // columns get their values from the row decorator. Columns whose kind() is not text are
    // right-justified.
    auto column = [&](const char *field, const char *header, const char *picture, int width,
                      bool ofPurchase) {
        listext::ColumnDefinition c;
        c.field = QLatin1String(field);
        c.header = QLatin1String(header);
        c.description = c.header.isEmpty() ? c.field : c.header;
        c.picture = QLatin1String(picture);
        c.width = width;
        c.viewField = c.sortable = ofPurchase;
        // Only the tag column is drawn as an icon, the mark that markRow sets.
        c.icon = c.field == QLatin1String("TagField");
        if (c.kind() != listext::ColumnKind::Text)
            c.justification = QLatin1Char('R');
        declaration.columns.push_back(c);
    };
    column("TagField", "", "@s1", 16, false);
    column("CustomerStatus", "Status", "@s35", 60, false);
    column("CustomerAddress", "Address", "@s35", 60, false);
    column("CustomerLastname", "Lastname/Company", "@s100", 140, false);
    column("CustomerFirstname", "Firstname", "@s100", 100, false);
    column("CUP:PurchasedDate", "Date", "@D017B", 80, true);
    column("CUP:PurchasedLicenses", "Lic.", "@N3B", 40, true);
    column("CUP:PurchasedPrice", "Price", "@n12`2", 80, true);
    column("CUP:PurchasedCurrency", "", "@s3", 40, true);
    // Change and delete of a purchase go to procedure CustomerList (6); the requests name no
    // insert.
    declaration.updateProcedure = CustomerList;
    declaration.requests = {Request::Change, Request::Delete};

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *toolRow = new QHBoxLayout;
    auto *exports = namedButton(QStringLiteral("EXPORTS"), QStringLiteral("Export Wizard"));
    auto *tag = namedButton(QStringLiteral("DASTAG"), QStringLiteral("Tag / Untag record"));
    auto *tagAll = namedButton(QStringLiteral("DASTAGALL"), QStringLiteral("Tag all records"));
    auto *untagAll = namedButton(QStringLiteral("DASUNTAGALL"), QStringLiteral("Untag all records"));
    for (QWidget *w : {static_cast<QWidget *>(exports), static_cast<QWidget *>(tag),
                       static_cast<QWidget *>(tagAll), static_cast<QWidget *>(untagAll)})
        toolRow->addWidget(w);
    layout->addLayout(toolRow);
    // Stretch factor 1, so the browse takes the height left under the tool row.
    layout->addWidget(addBrowse(CustomerList, QStringLiteral("CustomerPrograms"),
                                QStringLiteral("CUP:KeyPrgIDID"), QStringLiteral("CUP:PrgID"),
                                std::move(declaration)),
                      1);

    // Both this and m_lists.back() rely on addBrowse having appended the customer list last.
    listext::ui::BrowseList &customers = *list(CustomerList);
    listext::ui::TagToolsDeclaration tools;
    // Tags go into the one global customer queue, not a queue of this form's own.
    tools.tags = &CustomerTagQueue::global();
    tools.source = m_lists.back().source;
    // One customer may have bought the program more than once: each purchase is tagged.
    tools.idField = QStringLiteral("CUP:ID");
    tools.tagFields = {QStringLiteral("CUP:PrgID"), QStringLiteral("CUP:PurchasedDate")};
    tools.exportName = QStringLiteral("Customer.csv");
    tools.tagMovesOn = true;
    // The bool argument is ignored; the path comes only from the asker that setExportPathAsker
    // installed.
    tools.askPath = [](QWidget *parent, bool) -> std::optional<QString> {
        if (exportPathAsker())
            return exportPathAsker()(parent);
        return std::nullopt;
    };
    // The refresh's result is dropped: a failed reload leaves the list as it was.
    tools.reload = [this] { (void)list(CustomerList)->refresh(); };
    // The writer is built only when an export runs, so it takes the form's fields, note and
    // attachment as they are at that moment.
    tools.exporter = [this] { return purchasesExporter(); };
    // keep hands ownership to the base form; m_tagTools is only a pointer into it.
    m_tagTools = keep(std::make_unique<listext::ui::TagTools>(*this, customers, std::move(tools)));
    QLabel *count = m_tagTools->makeTagCount(page);
    // Named as the form's other controls are.
    count->setObjectName(QStringLiteral("STR"));
    // Stretch 1 puts the count after the four buttons and gives it the rest of the row.
    toolRow->addWidget(count, 1);

    // Called per row: the row's CUP:ID is the key passed to customerOf. A buyer that can't be read
    // gives an empty status to disabledLook and an invalid QVariant in each buyer column; markRow
    // then adds the tag mark.
    customers.model().setRowDecorator([this](const listext::SourceRow &row) {
        const listext::ui::BrowseListModel &model = list(CustomerList)->model();
        const data::Record &customer =
            customerOf(model.fieldValue(row, QStringLiteral("CUP:ID")).toLongLong());
        listext::ui::RowLook look =
            disabledLook(customer.isValid() ? customer.text(QStringLiteral("CUS:Status")) : QString());
        for (const auto &[column, field] : BuyerColumns)
            look.values[QLatin1String(column)] =
                customer.isValid() ? customer.value(QLatin1String(field)) : QVariant();
        m_tagTools->markRow(look, row);
        return look;
    });
    // Each state change of the list drops the cache, so a customer changed elsewhere shows once
    // the list is read again.
    connect(&customers, &listext::ui::BrowseList::stateChanged, this, [this] { m_customers.clear(); });
    m_tagTools->tagOnMarkClick();
    connect(tag, &QPushButton::clicked, this, [this] { m_tagTools->tagCurrent(true); });
    connect(tagAll, &QPushButton::clicked, this, [this] { m_tagTools->tagAll(); });
    connect(untagAll, &QPushButton::clicked, this, [this] { m_tagTools->untagAll(); });
    // takeControls copies the controls into the record first; if it fails, no export is offered.
    connect(exports, &QPushButton::clicked, this, [this] {
        // The program is exported as it stands on the screen.
        if (takeControls())
            m_tagTools->askExport();
    });
    return page;
}

// try_emplace adds a blank record the first time an ID is asked for. When the fetch fails, the
// blank stays cached and the customer isn't fetched again until the cache is cleared. The
// reference stays valid across later insertions into the std::map, and only until stateChanged
// clears it.
const data::Record &UpdatePrograms::customerOf(qint64 customerId) const
{
    auto [it, added] = m_customers.try_emplace(customerId);
    if (added) {
        data::FileManager &file = *session().file(QStringLiteral("Customer"));
        data::Record customer = file.newRecord();
        customer.setValue(QStringLiteral("CUS:ID"), customerId);
        // A purchase whose customer is gone shows blank buyer columns.
        if (file.fetch(QStringLiteral("CUS:KeyID"), customer))
            it->second = customer;
    }
    return it->second;
}

void UpdatePrograms::setExportPathAsker(std::function<QString(QWidget *)> asker)
{
    exportPathAsker() = std::move(asker);
}

// The program record and the selected note and attachment are captured by value when the writer is
// made. When the writer runs, a failure to create ProgramExport returns that error without writing
// anything to the device.
Result<listext::ui::TagExport::Writer> UpdatePrograms::purchasesExporter()
{
    // The program as it stands on the screen, and the note and the attachment the form shows beside
    // each purchase, as records of the export's own.
    return listext::ui::TagExport::Writer(
        [program = record(), note = selectedRow(NoteList, QStringLiteral("Notes")),
         attachment = selectedRow(AttachmentList, QStringLiteral("Attachments"))](
            data::Session &session, const std::vector<listext::TagQueue::Tag> &tags, QIODevice &out,
            const listext::ui::TagExport::Progress &progress) -> Result<int> {
            auto exporter = ProgramExport::create(session);
            if (!exporter)
                return exporter.error();
            return exporter->write(program, note, attachment, tags, out, progress);
        });
}

} // namespace tarvo::masterdata::ui
