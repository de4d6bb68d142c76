/*
 * Opens map, mail, web and phone links for a customer's address through the desktop, with the URLs
 * built by AddressLinks. Mail and web URLs that come back invalid are refused with a beep and an
 * error message instead of being opened. Phone URLs are opened without that check.
 */
#include "masterdata/customers/CustomerLinks.h"

#include "core/lists/CountryQueue.h"
#include "core/startup/SettingsRecord.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

namespace tarvo::masterdata {

namespace {

// Always returns false, so a caller can return it as its own result.
bool refuseBlank()
{
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(translated(QStringLiteral("No address specified!")), translated(QStringLiteral("Error")),
                   MessageIcon::Exclamation);
    return false;
}

} // namespace

bool CustomerLinks::showAddressMap(const MapAddress &address)
{
    // The country queue is filled before it is read. Each row's loc and locId go into the map URL,
    // together with the user's language and location settings.
    core::FillCountryQueue();
    std::vector<MapCountry> countries;
    for (const core::CountryQueueEntry &c : core::CountryQueue::global().rows())
        countries.push_back({c.loc, c.locId});
    const core::SettingsValues settings = core::SettingsRecord::instance().values();
    return Desktop::openOrSay(
        AddressLinks::mapUrl(address, settings.language(), settings.location(), countries));
}

bool CustomerLinks::sendMailTo(const QString &address)
{
    const QUrl url = AddressLinks::mailUrl(address);
    return url.isValid() ? Desktop::openOrSay(url) : refuseBlank();
}

bool CustomerLinks::openWebAddress(const QString &address)
{
    const QUrl url = AddressLinks::webUrl(address);
    return url.isValid() ? Desktop::openOrSay(url) : refuseBlank();
}

void CustomerLinks::dialPhone(const QString &number)
{
    (void)Desktop::openOrSay(AddressLinks::telUrl(number));
}

} // namespace tarvo::masterdata
