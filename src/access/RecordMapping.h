/*
 * Maps the access record structs onto named table fields. Each FieldBinding pairs a field name
 * with a getter and a setter over one member. The per-table lists are built once as function-local
 * statics, and fillRecord, readRecord and readRecords walk a list to copy values between a struct
 * and a data::Record. A struct member without a binding here is neither stored nor loaded.
 */
#pragma once

#include "access/AccessRecords.h"
#include "platform/data/Record.h"

#include <QVariant>

#include <functional>
#include <vector>

namespace tarvo::access {

// How a record struct maps onto the declared fields of its table (field names without prefix).
template <class R> struct FieldBinding final {
    QString field;
    // get and set are std::function, so bindings made from member pointers and the index lambdas
    // for the USERBYTE fields share one type.
    std::function<QVariant(const R &)> get;
    std::function<void(R &, const QVariant &)> set;
};

// get wraps r.*member with QVariant::fromValue, and set converts back with QVariant::value<T>, so
// T must be a type QVariant can hold; a value that does not convert yields a default-constructed
// T.
template <class R, class T> FieldBinding<R> fieldBinding(const char *field, T R::*member)
{
    return {QString::fromLatin1(field), [member](const R &r) { return QVariant::fromValue(r.*member); },
            [member](R &r, const QVariant &v) { r.*member = v.value<T>(); }};
}

// The bindings are made once: every read and write of a record goes through them.
inline const std::vector<FieldBinding<UserRecord>> &userFields()
{
    using U = UserRecord;
    // Built on the first call, which C++ makes thread-safe; later callers share the same vector by
    // reference.
    static const std::vector<FieldBinding<U>> fields = [] {
        std::vector<FieldBinding<U>> c = {fieldBinding("SEIT", &U::seit),
                                          fieldBinding("ANREDE", &U::anrede),
                                          fieldBinding("NAME", &U::name),
                                          fieldBinding("ZUSATZ", &U::zusatz),
                                          fieldBinding("STRASSE", &U::strasse),
                                          fieldBinding("LKZ", &U::lkz),
                                          fieldBinding("PLZ", &U::plz),
                                          fieldBinding("ORT", &U::ort),
                                          fieldBinding("TELEFON", &U::telefon),
                                          fieldBinding("FAX", &U::fax),
                                          fieldBinding("MOBILTELEFON", &U::mobiltelefon),
                                          fieldBinding("EMAIL", &U::email),
                                          fieldBinding("INTERNET", &U::internet),
                                          fieldBinding("MAK", &U::mak),
                                          fieldBinding("PASSWORT", &U::passwort),
                                          fieldBinding("TYP", &U::typ),
                                          fieldBinding("GUELTIGBIS", &U::gueltigBis),
                                          fieldBinding("INAKTIV", &U::inaktiv),
                                          fieldBinding("PASSWORTAENDERN", &U::passwortAendern),
                                          fieldBinding("PASSWORTPERMANENT", &U::passwortPermanent),
                                          fieldBinding("PASSWORTERNEUERN", &U::passwortErneuern),
                                          fieldBinding("PASSWORTABLAUF", &U::passwortAblauf),
                                          fieldBinding("COMPUTERNAME", &U::computerName),
                                          fieldBinding("USERLONG1", &U::userLong1),
                                          fieldBinding("USERLONG2", &U::userLong2),
                                          fieldBinding("FEHLVERSUCHE", &U::fehlversuche)};
        // The nine byte fields are bound by index rather than by member pointer: USERBYTE1 maps to
        // userByte[0] and so on up to USERBYTE9 and userByte[8], each read back with toInt.
        for (int i = 0; i < 9; ++i)
            c.push_back({QStringLiteral("USERBYTE%1").arg(i + 1),
                         [i](const U &r) { return QVariant(r.userByte[i]); },
                         [i](U &r, const QVariant &v) { r.userByte[i] = v.toInt(); }});
        return c;
    }();
    return fields;
}

inline const std::vector<FieldBinding<OptionsRecord>> &optionsFields()
{
    using O = OptionsRecord;
    // ID is bound like any other field; OptionsChange::save always sets it to 1 before a write.
    static const std::vector<FieldBinding<OptionsRecord>> fields = {
        fieldBinding("ID", &O::id),
        fieldBinding("DISABLESECCHECK", &O::disableSecCheck),
        fieldBinding("LOGINONLY", &O::loginOnly),
        fieldBinding("REQUIREPASSWORD", &O::requirePassword),
        fieldBinding("AUDITLOGIN", &O::auditLogin),
        fieldBinding("DISABLEUSER", &O::disableUser),
        fieldBinding("NOLOGINS", &O::noLogins),
        fieldBinding("MINPASSWORDLEN", &O::minPasswordLen),
        fieldBinding("NOPASSWORD", &O::noPassword),
        fieldBinding("WARN", &O::warn),
        fieldBinding("MASTERMAK", &O::masterMak),
        fieldBinding("MASTERPASSWORD", &O::masterPassword),
        fieldBinding("MASTERCHANGEDATE", &O::masterChangeDate),
        fieldBinding("MASTERCHANGETIME", &O::masterChangeTime),
        fieldBinding("MASTERCHANGEMAK", &O::masterChangeMak),
        fieldBinding("MASTERABGELAUFEN", &O::masterAbgelaufen)};
    return fields;
}

inline const std::vector<FieldBinding<ProcRecord>> &procFields()
{
    static const std::vector<FieldBinding<ProcRecord>> fields = {
        fieldBinding("PROC", &ProcRecord::proc), fieldBinding("DESCRIPTION", &ProcRecord::description)};
    return fields;
}

inline const std::vector<FieldBinding<ResourceRecord>> &resourceFields()
{
    using R = ResourceRecord;
    static const std::vector<FieldBinding<ResourceRecord>> fields = {
        fieldBinding("RESOURCEID", &R::resourceId),     fieldBinding("PROC", &R::proc),
        fieldBinding("RESOURCE", &R::resource),         fieldBinding("DESCRIPTION", &R::description),
        fieldBinding("DESCRIPTION2", &R::description2), fieldBinding("TYP", &R::typ)};
    return fields;
}

inline const std::vector<FieldBinding<PasswordRecord>> &passwordFields()
{
    static const std::vector<FieldBinding<PasswordRecord>> fields = {
        fieldBinding("MAK", &PasswordRecord::mak), fieldBinding("PASSWORD", &PasswordRecord::password),
        fieldBinding("DATE", &PasswordRecord::date)};
    return fields;
}

inline const std::vector<FieldBinding<LoginRecord>> &loginFields()
{
    static const std::vector<FieldBinding<LoginRecord>> fields = {
        fieldBinding("MAK", &LoginRecord::mak), fieldBinding("DATE", &LoginRecord::date),
        fieldBinding("TIME", &LoginRecord::time), fieldBinding("COMPUTER", &LoginRecord::computer)};
    return fields;
}

// A record struct written into a record's fields, and read back from one or from many.
template <class R>
void fillRecord(data::Record &record, const std::vector<FieldBinding<R>> &fields, const R &from)
{
    // Only bound fields are set, so any other field of the record keeps the value it had.
    for (const auto &f : fields)
        record.setValue(f.field, f.get(from));
}

template <class R> R readRecord(const data::Record &record, const std::vector<FieldBinding<R>> &fields)
{
    // Starts from a default-constructed R and overwrites each bound member in turn; members
    // without a binding keep their defaults.
    R out;
    for (const auto &f : fields)
        f.set(out, record.value(f.field));
    return out;
}

template <class R>
std::vector<R> readRecords(const std::vector<data::Record> &records,
                           const std::vector<FieldBinding<R>> &fields)
{
    std::vector<R> out;
    // The full count is reserved first, so the vector allocates once.
    out.reserve(records.size());
    // One struct per record, in the order of the input.
    for (const auto &r : records)
        out.push_back(readRecord(r, fields));
    return out;
}

} // namespace tarvo::access
