/*
 * Builds the form of one customer's purchase of a program: a program choice, purchase and
 * support-contract groups and a notes tab. Each date field gets a calendar button and each price a
 * currency edit. fillChoices loads the program tree, the contract types and the periods before the
 * program field's accessors are set and before any record is primed, since priming reads the first
 * period. Choosing a row without a program is refused, and the Run button starts the settings'
 * program for customer programs with the customer buffer and this record.
 */
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"

#include "core/frame/FrameGlobals.h"
#include "core/lists/FillProgramTree.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/PickDate.h"
#include "masterdata/customers/CustomerProgramCommand.h"
#include "masterdata/ui/customers/PersonPages.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/MessageTitle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// Every date and price field on the form shares these two pictures.
const QString DatePicture = QStringLiteral("@D017B");
const QString PricePicture = QStringLiteral("@n12.2");

} // namespace

UpdateCustomerPrograms::UpdateCustomerPrograms(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateCustomerPrograms"), session,
                 QStringLiteral("CustomerPrograms"), parent)
{
    auto *window = new QWidget;
    window->setObjectName(procedureName());
    auto *layout = new QVBoxLayout(window);
    auto *sheet = new QTabWidget(window);
    layout->addWidget(sheet, 1);

    auto *general = new QWidget;
    auto *grid = new QGridLayout(general);
    grid->addWidget(new QLabel(translated("Program:"), general), 0, 0);
    m_program = new QComboBox(general);
    m_program->setObjectName(QStringLiteral("PRGLOC"));
    grid->addWidget(m_program, 0, 1, 1, 3);

    // Adds a date row to a grid: a caption, an edit bound to the field under its own name with the
    // date picture, and a calendar button that PickDateOnPress ties to that same field.
    const auto dateRow = [this](QGridLayout *g, int row, const char *caption, const char *fieldName,
                                const char *calendar) {
        QWidget *parent = g->parentWidget();
        g->addWidget(new QLabel(translated(caption), parent), row, 0);
        QLineEdit *date = PersonPages::edit(parent, QLatin1String(fieldName));
        g->addWidget(date, row, 1);
        field(QLatin1String(fieldName), date).picture(DatePicture);
        QPushButton *pick = PersonPages::button(parent, QLatin1String(calendar), "...");
        g->addWidget(pick, row, 2);
        core::ui::PickDateOnPress(*this, pick, QLatin1String(fieldName));
    };
    // Adds a price row: the amount with the price picture, then the currency in a second edit
    // bound to its own field.
    const auto priceRow = [this](QGridLayout *g, int row, const char *price, const char *currency) {
        QWidget *parent = g->parentWidget();
        g->addWidget(new QLabel(translated("Price:"), parent), row, 0);
        QLineEdit *amount = PersonPages::edit(parent, QLatin1String(price));
        g->addWidget(amount, row, 1);
        field(QLatin1String(price), amount).picture(PricePicture);
        QLineEdit *money = PersonPages::edit(parent, QLatin1String(currency));
        g->addWidget(money, row, 2);
        field(QLatin1String(currency), money);
    };

    auto *purchase = new QGroupBox(translated("Purchase Information"), general);
    auto *p = new QGridLayout(purchase);
    dateRow(p, 0, "Date:", "CUP:PurchasedDate", "CALLOOKUP");
    p->addWidget(new QLabel(translated("Licenses:"), purchase), 1, 0);
    QLineEdit *licenses = PersonPages::edit(purchase, QStringLiteral("CUP:PurchasedLicenses"));
    p->addWidget(licenses, 1, 1);
    field(QStringLiteral("CUP:PurchasedLicenses"), licenses).picture(QStringLiteral("@n6"));
    priceRow(p, 2, "CUP:PurchasedPrice", "CUP:PurchasedCurrency");
    QPushButton *command = PersonPages::button(purchase, QStringLiteral("BUTTON9"), "Run...");
    command->setToolTip(translated("Start the program for customer programs"));
    p->addWidget(command, 2, 3);
    p->addWidget(new QLabel(translated("Reg. Code:"), purchase), 3, 0);
    QLineEdit *regCode = PersonPages::edit(purchase, QStringLiteral("CUP:RegCode"));
    p->addWidget(regCode, 3, 1, 1, 3);
    field(QStringLiteral("CUP:RegCode"), regCode);
    grid->addWidget(purchase, 1, 0, 1, 4);

    auto *contract = new QGroupBox(translated("Support Contract"), general);
    auto *c = new QGridLayout(contract);
    c->addWidget(new QLabel(translated("Type:"), contract), 0, 0);
    m_contractType = new QComboBox(contract);
    m_contractType->setObjectName(QStringLiteral("CUP:CONTRACTTYPE"));
    c->addWidget(m_contractType, 0, 1, 1, 2);
    field(QStringLiteral("CUP:ContractType"), m_contractType);
    dateRow(c, 1, "Valid from:", "CUP:ContractValidFrom", "CALLOOKUP:2");
    dateRow(c, 2, "to:", "CUP:ContractValidTo", "CALLOOKUP:3");
    priceRow(c, 3, "CUP:ContractPrice", "CUP:ContractCurrency");
    c->addWidget(new QLabel(translated("Period:"), contract), 4, 0);
    m_period = new QComboBox(contract);
    m_period->setObjectName(QStringLiteral("CUP:CONTRACTPERIOD"));
    c->addWidget(m_period, 4, 1, 1, 2);
    field(QStringLiteral("CUP:ContractPeriod"), m_period);
    grid->addWidget(contract, 2, 0, 1, 4);
    sheet->addTab(general, translated("General"));

    auto *notesPage = new QWidget;
    auto *n = new QVBoxLayout(notesPage);
    auto *notes = new QPlainTextEdit(notesPage);
    notes->setObjectName(QStringLiteral("CUP:NOTES"));
    n->addWidget(notes, 1);
    field(QStringLiteral("CUP:Notes"), notes);
    sheet->addTab(notesPage, translated("Notes"));

    setWindow(window);
    addButtonRow(QStringLiteral("UpdatingCustomerPrograms.htm"));
    setCaptions(QStringLiteral("Add Customer program..."), QStringLiteral("Change Customer program..."));

    // Must run before onPrime can fire, because priming takes the first period item.
    fillChoices();
    // The program is chosen by its number behind the name the list shows.
    field(QStringLiteral("CUP:PrgID"), m_program)
        .accessors(
            [](QWidget *control, const QVariant &value) {
                auto *combo = static_cast<QComboBox *>(control);
                // A value of zero or below selects nothing; so does an ID that no item carries,
                // since findData then gives -1.
                const int at = value.toLongLong() > 0 ? combo->findData(value.toLongLong()) : -1;
                combo->setCurrentIndex(at);
            },
            [](const QWidget *control) {
                const QVariant id = static_cast<const QComboBox *>(control)->currentData();
                // With no program selected the field reads 0.
                return QVariant(id.isValid() ? id.toLongLong() : 0);
            });
    connect(m_program, &QComboBox::activated, this, &UpdateCustomerPrograms::chooseProgram);
    onPrime([&session, this](data::Record &purchase) {
        purchase.setValue(QStringLiteral("ID"),
                          session.file(QStringLiteral("Customer"))->buffer().integer(QStringLiteral("ID")));
        // Both currencies start as the settings' currency.
        const QString currency = core::SettingsRecord::instance().values().currency();
        purchase.setValue(QStringLiteral("PurchasedCurrency"), currency);
        purchase.setValue(QStringLiteral("ContractCurrency"), currency);
        purchase.setValue(QStringLiteral("ContractPeriod"), m_period->itemText(0));
    });
    connect(command, &QPushButton::clicked, this, &UpdateCustomerPrograms::runCommand);
    refreshOnClose(QStringLiteral("|CustomerPrograms|"));
}

// Fills the three combo boxes. A failure while building the program tree is shown, and the rows
// the tree already holds are still added.
void UpdateCustomerPrograms::fillChoices()
{
    // The program tree of this form alone.
    core::ProgramTreeQueue tree;
    const auto translate = [](const QString &text) { return translated(text); };
    if (auto r = core::FillProgramTree(session(), core::FrameGlobals::instance().secP(), translate, tree); !r)
        tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(*this));
    for (const core::ProgramTreeQueueEntry &row : tree.rows())
        m_program->addItem(QString(std::abs(row.level) * 2, QLatin1Char(' ')) + row.prgName, row.id);

    data::FileManager *types = session().file(QStringLiteral("ContractTypes"));
    if (types && types->open()) {
        data::View view(*types, QStringLiteral("KeyContractType"));
        std::optional<data::Record> last;
        for (;;) {
            // The contract types are read in pages of 200, each page starting after the last
            // record of the one before; reading stops at an empty page or a failed read.
            auto page = view.rowsAfter(last ? &*last : nullptr, 200);
            if (!page || page->empty())
                break;
            for (const data::Record &type : *page)
                m_contractType->addItem(type.text(QStringLiteral("CONTRACTTYPE")));
            last = page->back();
        }
    }
    m_period->addItems(
        translated("monthly|quarterly|half-yearly|yearly|").split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

// Runs when the user activates a program row. A row whose ID is zero or less is refused: it beeps,
// clears the choice and the record's PrgID, and returns focus to the combo.
void UpdateCustomerPrograms::chooseProgram(int index)
{
    // The root row names no program.
    if (m_program->itemData(index).toLongLong() > 0)
        return;
    Messages::beep(MessageIcon::Exclamation);
    m_program->setCurrentIndex(-1);
    record().setValue(QStringLiteral("PrgID"), 0);
    m_program->setFocus();
}

void UpdateCustomerPrograms::runCommand()
{
    // The command is built only when the controls' values have been taken into the record.
    if (!takeControls())
        return;
    const CustomerProgramCommand command(core::SettingsRecord::instance().values().customerRegCodeProgram(),
                                         session().file(QStringLiteral("Customer"))->buffer(), record(),
                                         qint32(DayDate::today()), qint32(DayDate::clock()));
    if (auto started = command.start(); !started) {
        Messages::beep(MessageIcon::Exclamation);
        tarvo::data::showError(started.error());
    }
}

} // namespace tarvo::masterdata::ui
