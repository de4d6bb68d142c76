/*
 * Builds the form of one contact person of the customer held in the session's Customer buffer: a
 * header with the customer's search name, the contact's ID, a map button and the key-contact
 * switch, above tabs filled by PersonPages under the CCO prefix. The constructor binds the ID and
 * key-contact controls, primes new contacts with the customer's ID and wires the map button;
 * open() then calls applyNetwork on the pages.
 */
#include "masterdata/ui/customers/UpdateCustomerContacts.h"

#include "masterdata/customers/CustomerLinks.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Translator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

UpdateCustomerContacts::UpdateCustomerContacts(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateCustomerContacts"), session,
                 QStringLiteral("CustomerContacts"), parent)
{
    auto *window = new QWidget;
    window->setObjectName(procedureName());
    auto *layout = new QVBoxLayout(window);
    auto *header = new QGridLayout;
    header->addWidget(new QLabel(translated("Customer:"), window), 0, 0);
    auto *customer = new QLabel(window);
    customer->setObjectName(QStringLiteral("CUS:Searchname"));
    // The search name is read once, when the form is built, so the label shows whichever customer
    // is in the buffer at that moment.
    customer->setText(session.file(QStringLiteral("Customer"))->buffer().text(QStringLiteral("Searchname")));
    header->addWidget(customer, 0, 1);
    header->addWidget(new QLabel(translated("ID:"), window), 0, 2);
    auto *id = new QLabel(window);
    id->setObjectName(QStringLiteral("CCO:CID"));
    header->addWidget(id, 0, 3);
    QPushButton *map = PersonPages::button(window, QStringLiteral("IL:3"), "Show &Map");
    header->addWidget(map, 0, 4);
    layout->addLayout(header);

    m_pages = std::make_unique<PersonPages>(*this, QStringLiteral("CCO"));
    auto *sheet = new QTabWidget(window);
    sheet->setObjectName(QStringLiteral("SHEET1"));
    sheet->addTab(m_pages->general(), translated("General"));
    sheet->addTab(m_pages->hardware(), translated("Hardware"));
    sheet->addTab(m_pages->notes(), translated("Notes"));
    layout->addWidget(sheet, 1);
    auto *keyContact = new QCheckBox(translated("Key Contact"), window);
    keyContact->setObjectName(QStringLiteral("CCO:KEYCONTACT"));
    // The key-contact box goes into the header's sixth column, beside the map button, although it
    // is created after the tabs.
    header->addWidget(keyContact, 0, 5);

    setWindow(window);
    // The contact has no page of its own in the help: its button opens the help's contents.
    addButtonRow(QString());
    setCaptions(QStringLiteral("Add Contact..."), QStringLiteral("Change Contact..."));
    window->resize(760, 480);

    field(QStringLiteral("CCO:CID"), id);
    field(QStringLiteral("CCO:KEYCONTACT"), keyContact);
    // A new contact belongs to the customer the caller has chosen.
    onPrime([&session](data::Record &contact) {
        contact.setValue(QStringLiteral("ID"),
                         session.file(QStringLiteral("Customer"))->buffer().integer(QStringLiteral("ID")));
    });
    connect(map, &QPushButton::clicked, this, [this, &session]() {
        // The address map is shown only when takeControls succeeds.
        if (takeControls())
            CustomerLinks::showAddressMap(
                AddressLinks::contactAddress(record(), session.file(QStringLiteral("Customer"))->buffer()));
    });
    refreshOnClose(QStringLiteral("|CustomerContacts|"));
}

UpdateCustomerContacts::~UpdateCustomerContacts() = default;

bool UpdateCustomerContacts::open()
{
    if (!UpdateForm::open())
        return false;
    // applyNetwork runs only when the base open succeeded and the form is still open afterwards.
    if (isOpen())
        m_pages->applyNetwork();
    return true;
}

} // namespace tarvo::masterdata::ui
