#pragma once

#include "core/lists/SharedList.h"

#include <QString>

#include <vector>

namespace tarvo::core {

// One country of the country drop-downs: its English name and two-letter code.
struct CountryQueueEntry final {
    static constexpr int NameWidth = 50;
    static constexpr int CodeWidth = 2;

    QString loc;   // LOC: the English name
    QString locId; // LOCID: the two-letter code

    bool operator==(const CountryQueueEntry &) const = default;
};

// The countries, built into the program and shared by all windows.
using CountryQueue = SharedList<CountryQueueEntry>;

// The 238 built-in countries in their order.
std::vector<CountryQueueEntry> countryList();

// Fills the country list the first time a window needs it; later calls leave it as it is.
void FillCountryQueue(CountryQueue &queue = CountryQueue::global());

// A stored country (its English name or its two-letter code) as the user reads it: the country's
// name in German or English; a value that names no country as it is.
QString countryShown(const QString &stored, bool german);
// What to store for a country as the user left it: the stored value itself while the user left its
// name as shown (a code stays a code), the English name of a country named in the interface's
// language, else what was typed.
QString countryToStore(const QString &shown, const QString &stored, bool german);

} // namespace tarvo::core
