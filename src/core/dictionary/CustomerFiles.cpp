/*
 * Declares the customer-side files: customers, their contacts and the programs bought under a
 * customer. Each function starts from decl::file with a label, a prefix, a physical file name and
 * a layout version. It then fills in the fields in record order, the keys, the setIfNew values and
 * the alternate stored names. Customers also get a text index and stamp fields. The functions
 * share no state, and each returns a new FileDecl by value, so callers may change what they get.
 */
#include "core/dictionary/DeclHelpers.h"
#include "core/dictionary/TarvoDictionary.h"

namespace tarvo::core {

using namespace decl;

// The customer record itself, with prefix CUS and layout version 6.
data::FileDecl customerFile()
{
    // The label "Customer" also becomes the table name, because decl::file copies the label into
    // tableName.
    auto f = file(QStringLiteral("Customer"), QStringLiteral("CUS"), QStringLiteral("Customer.TPS"), 6);
    // String and memo sizes go into FieldDecl::size. Long and byte fields leave size and places at
    // 0 through decl::field. Every memo here holds 4096.
    f.fields = {
        longField("ID"),
        stringField("Searchname", 100),
        longField("LastContact"),
        stringField("Identifier", 35),
        stringField("Status", 35),
        stringField("Address", 35),
        stringField("Firstname", 100),
        stringField("Lastname", 100),
        stringField("Department", 100),
        stringField("Address1", 50),
        stringField("Address2", 50),
        stringField("City", 50),
        stringField("State", 2),
        stringField("Zip", 10),
        stringField("Province", 50),
        stringField("Country", 50),
        stringField("Phone", 35),
        stringField("Fax", 35),
        stringField("Mobile", 35),
        stringField("Pager", 35),
        stringField("EMail", 100),
        stringField("Web", 100),
        stringField("Source", 100),
        stringField("Hardware", 35),
        stringField("OperatingSystem", 35),
        stringField("OperatingSystemServicePack", 35),
        byteField("Network"),
        stringField("NetworkType", 35),
        longField("CreateDate"),
        stringField("CreatedBy", 3),
        longField("ChangedDate"),
        stringField("ChangedBy", 3),
        memoField("Notes", 4096),
        memoField("EnvironmentText", 4096),
        memoField("Direction", 4096),
    };
    // The customer browse's text search looks into every text field and memo.
    for (const data::FieldDecl &field : f.fields)
        if (field.type == data::FieldType::String || field.type == data::FieldType::Memo)
            f.textIndex << field.name;
    // Only KeyID is unique, primary and numbered. The other three pass no flags, so they take
    // Duplicates (0) and allow repeats. The two name keys hold the same fields in opposite order,
    // so a browse can sort by either name first.
    f.keys = {
        key("KeyID", {asc("ID")}, Unique | Primary | AutoNumber),
        key("KeySearchname", {asc("Searchname")}),
        key("KeyFirstnameLastname", {asc("Firstname"), asc("Lastname")}),
        key("KeyLastnameFirstname", {asc("Lastname"), asc("Firstname")}),
    };
    // Older layouts kept a person's name in Customer and Company and had no number.
    f.setIfNew = {{QStringLiteral("ID"), QStringLiteral("AUTONUMBER")}};
    // Each rule pairs a current field with a prefixed name. Searchname may be found as
    // "CUS:Lastname", while Lastname itself may be found as "CUS:Company", so the two rules point
    // different ways.
    f.alternateNames = {
        {QStringLiteral("Searchname"), QStringLiteral("CUS:Lastname")},
        {QStringLiteral("Firstname"), QStringLiteral("CUS:Customer")},
        {QStringLiteral("Lastname"), QStringLiteral("CUS:Company")},
    };
    // Only the change fields are named as stamps; CreateDate and CreatedBy are not.
    f.stampFields = {QStringLiteral("ChangedDate"), QStringLiteral("ChangedBy")};
    return f;
}

// Contacts of a customer, with prefix CCO and layout version 2.
data::FileDecl customerContactsFile()
{
    auto f =
        file(QStringLiteral("CustomerContacts"), QStringLiteral("CCO"), QStringLiteral("CustCont.TPS"), 2);
    // Names keep the mixed case given here, such as "HARDWARE" beside "Firstname". Unlike
    // customers, contacts have no Searchname, Source or Direction fields and no text index.
    f.fields = {
        longField("ID"),
        longField("CID"),
        stringField("Status", 35),
        byteField("KEYCONTACT"),
        stringField("Address", 35),
        stringField("Firstname", 100),
        stringField("Lastname", 100),
        stringField("Department", 100),
        stringField("Address1", 50),
        stringField("Address2", 50),
        stringField("City", 50),
        stringField("State", 2),
        stringField("Zip", 10),
        stringField("Province", 50),
        stringField("Country", 50),
        stringField("Phone", 35),
        stringField("Fax", 35),
        stringField("Mobile", 35),
        stringField("Pager", 35),
        stringField("EMail", 100),
        stringField("Web", 100),
        stringField("HARDWARE", 35),
        stringField("OPERATINGSYSTEM", 35),
        stringField("OPERATINGSYSTEMSERVICEPACK", 35),
        byteField("NETWORK"),
        stringField("NETWORKTYPE", 35),
        longField("CREATEDATE"),
        stringField("CREATEDBY", 3),
        longField("CHANGEDDATE"),
        stringField("CHANGEDBY", 3),
        memoField("Notes", 4096),
        memoField("EnvironmentText", 4096),
    };
    // The unique, primary and numbered key here is KeyCID, over CID. KeyID passes no flags and so
    // allows duplicates.
    f.keys = {
        key("KeyID", {asc("ID")}),
        key("KeyCID", {asc("CID")}, Unique | Primary | AutoNumber),
    };
    // The stored names carry the customer prefix: contacts were once copies of customer records.
    f.setIfNew = {{QStringLiteral("ID"), QStringLiteral("AUTONUMBER")}};
    // There is no Searchname rule here, since contacts have no Searchname field.
    f.alternateNames = {
        {QStringLiteral("Firstname"), QStringLiteral("CUS:Customer")},
        {QStringLiteral("Lastname"), QStringLiteral("CUS:Company")},
    };
    // No stamp fields are set for contacts, so stampFields stays as decl::file left it.
    return f;
}

// Programs bought under a customer, with prefix CUP and layout version 6.
data::FileDecl customerProgramsFile()
{
    // The physical name "CustProg.TPS" differs from the label, which becomes the table name.
    auto f =
        file(QStringLiteral("CustomerPrograms"), QStringLiteral("CUP"), QStringLiteral("CustProg.TPS"), 6);
    // Prices are five-byte decimals: nine digits, two of them after the point.
    f.fields = {
        longField("ID"),
        stringField("PRGNAME", 250),
        longField("PrgID"),
        longField("PurchasedDate"),
        shortField("PurchasedLicenses"),
        decimalField("PurchasedPrice", 9, 2),
        stringField("PurchasedCurrency", 3),
        stringField("RegCode", 35),
        stringField("ContractType", 50),
        longField("ContractValidFrom"),
        longField("ContractValidTo"),
        decimalField("ContractPrice", 9, 2),
        stringField("ContractCurrency", 3),
        stringField("ContractPeriod", 35),
        memoField("Notes", 4096),
    };
    // A record is unique per combination of ID, PrgID and PurchasedDate. No key is numbered, so
    // the caller must supply ID. KeyPrgIDID orders the same records by program first.
    f.keys = {
        key("KeyIDPrgIDPurchasedDate", {asc("ID"), asc("PrgID"), asc("PurchasedDate")}, Unique | Primary),
        key("KeyPrgIDID", {asc("PrgID"), asc("ID")}),
    };
    // Both currencies get "USD" through setIfNew, and this file declares no insertDefaults.
    f.setIfNew = {
        {QStringLiteral("PurchasedCurrency"), QStringLiteral("USD")},
        {QStringLiteral("ContractCurrency"), QStringLiteral("USD")},
    };
    return f;
}

} // namespace tarvo::core
