/*
 * Keeps a fixed table of countries, each with a two-letter code, an English name and a German
 * name, and converts between what a record stores and what a drop-down shows. countryList turns
 * the table into list entries of name and code, and FillCountryQueue puts them into the shared
 * list. countryShown maps a stored code or English name to the name in the interface's language,
 * and countryToStore maps the user's choice back, keeping the stored value while the shown text is
 * unchanged. Every lookup walks the table in order and ignores case.
 */
#include "core/lists/CountryQueue.h"

#include <array>

namespace tarvo::core {

namespace {

// One row of the table. All three members point to string literals with static storage, so a
// pointer to a row stays valid for the program's whole run.
struct Country final {
    // The code is plain ASCII and is read as Latin-1, while both names may hold non-ASCII letters
    // and are read as UTF-8.
    const char *code;
    const char *name;   // English, as stored
    const char *german; // as a German interface shows it
};

// In the order the drop-downs show them, alphabetical by name; nothing sorts the list later.
constexpr std::array<Country, 238> kCountries{{
    {"AF", "Afghanistan", "Afghanistan"},
    {"AL", "Albania", "Albanien"},
    {"DZ", "Algeria", "Algerien"},
    {"AS", "American Samoa", "Amerikanisch-Samoa"},
    {"AD", "Andorra", "Andorra"},
    {"AO", "Angola", "Angola"},
    {"AI", "Anguilla", "Anguilla"},
    {"AG", "Antigua and Barbuda", "Antigua und Barbuda"},
    {"AR", "Argentina", "Argentinien"},
    {"AM", "Armenia", "Armenien"},
    {"AW", "Aruba", "Aruba"},
    {"AU", "Australia", "Australien"},
    {"AT", "Austria", "Österreich"},
    {"AZ", "Azerbaijan", "Aserbaidschan"},
    {"BS", "Bahamas", "Bahamas"},
    {"BH", "Bahrain", "Bahrain"},
    {"BD", "Bangladesh", "Bangladesch"},
    {"BB", "Barbados", "Barbados"},
    {"BY", "Belarus", "Belarus"},
    {"BE", "Belgium", "Belgien"},
    {"BZ", "Belize", "Belize"},
    {"BJ", "Benin", "Benin"},
    {"BM", "Bermuda", "Bermuda"},
    {"BT", "Bhutan", "Bhutan"},
    {"BO", "Bolivia", "Bolivien"},
    {"BA", "Bosnia and Herzegovina", "Bosnien und Herzegowina"},
    {"BW", "Botswana", "Botsuana"},
    {"BV", "Bouvet Island", "Bouvet-Insel"},
    {"BR", "Brazil", "Brasilien"},
    {"IO", "British Indian Ocean Territory", "Britisches Territorium im Indischen Ozean"},
    {"VG", "British Virgin Islands", "Britische Jungferninseln"},
    {"BN", "Brunei", "Brunei"},
    {"BG", "Bulgaria", "Bulgarien"},
    {"BF", "Burkina Faso", "Burkina Faso"},
    {"BI", "Burundi", "Burundi"},
    {"KH", "Cambodia", "Kambodscha"},
    {"CM", "Cameroon", "Kamerun"},
    {"CA", "Canada", "Kanada"},
    {"CV", "Cape Verde", "Kap Verde"},
    {"KY", "Cayman Islands", "Kaimaninseln"},
    {"CF", "Central African Republic", "Zentralafrikanische Republik"},
    {"TD", "Chad", "Tschad"},
    {"CL", "Chile", "Chile"},
    {"CN", "China", "China"},
    {"CX", "Christmas Island", "Weihnachtsinsel"},
    {"CC", "Cocos (Keeling) Islands", "Kokos-(Keeling-)Inseln"},
    {"CO", "Colombia", "Kolumbien"},
    {"KM", "Comoros", "Komoren"},
    {"CG", "Congo", "Kongo"},
    {"CD", "Congo - Democratic Republic of", "Demokratische Republik Kongo"},
    {"CK", "Cook Islands", "Cookinseln"},
    {"CR", "Costa Rica", "Costa Rica"},
    {"CI", "Cote d'Ivoire", "Côte d'Ivoire"},
    {"HR", "Croatia", "Kroatien"},
    {"CU", "Cuba", "Kuba"},
    {"CY", "Cyprus", "Zypern"},
    {"CZ", "Czech Republic", "Tschechische Republik"},
    {"DK", "Denmark", "Dänemark"},
    {"DJ", "Djibouti", "Dschibuti"},
    {"DM", "Dominica", "Dominica"},
    {"DO", "Dominican Republic", "Dominikanische Republik"},
    {"TP", "East Timor", "Osttimor"},
    {"EC", "Ecuador", "Ecuador"},
    {"EG", "Egypt", "Ägypten"},
    {"SV", "El Salvador", "El Salvador"},
    {"GQ", "Equitorial Guinea", "Äquatorialguinea"},
    {"ER", "Eritrea", "Eritrea"},
    {"EE", "Estonia", "Estland"},
    {"ET", "Ethiopia", "Äthiopien"},
    {"FK", "Falkland Islands (Islas Malvinas)", "Falklandinseln"},
    {"FO", "Faroe Islands", "Färöer"},
    {"FJ", "Fiji", "Fidschi"},
    {"FI", "Finland", "Finnland"},
    {"FR", "France", "Frankreich"},
    {"GF", "French Guyana", "Französisch-Guyana"},
    {"PF", "French Polynesia", "Französisch-Polynesien"},
    {"TF", "French Southern and Antarctic Lands", "Französische Süd- und Antarktisgebiete"},
    {"GA", "Gabon", "Gabun"},
    {"GM", "Gambia", "Gambia"},
    {"GZ", "Gaza Strip", "Gazastreifen"},
    {"GE", "Georgia", "Georgien"},
    {"DE", "Germany", "Deutschland"},
    {"GH", "Ghana", "Ghana"},
    {"GI", "Gibraltar", "Gibraltar"},
    {"GR", "Greece", "Griechenland"},
    {"GL", "Greenland", "Grönland"},
    {"GD", "Grenada", "Grenada"},
    {"GP", "Guadeloupe", "Guadeloupe"},
    {"GU", "Guam", "Guam"},
    {"GT", "Guatemala", "Guatemala"},
    {"GN", "Guinea", "Guinea"},
    {"GW", "Guinea-Bissau", "Guinea-Bissau"},
    {"GY", "Guyana", "Guyana"},
    {"HT", "Haiti", "Haiti"},
    {"HM", "Heard Island and McDonald Islands", "Heard und McDonaldinseln"},
    {"VA", "Holy See (Vatican City)", "Vatikanstadt"},
    {"HN", "Honduras", "Honduras"},
    {"HK", "Hong Kong", "Hongkong"},
    {"HU", "Hungary", "Ungarn"},
    {"IS", "Iceland", "Island"},
    {"IN", "India", "Indien"},
    {"ID", "Indonesia", "Indonesien"},
    {"IR", "Iran", "Iran"},
    {"IQ", "Iraq", "Irak"},
    {"IE", "Ireland", "Irland"},
    {"IL", "Israel", "Israel"},
    {"IT", "Italy", "Italien"},
    {"JM", "Jamaica", "Jamaika"},
    {"JP", "Japan", "Japan"},
    {"JO", "Jordan", "Jordanien"},
    {"KZ", "Kazakhstan", "Kasachstan"},
    {"KE", "Kenya", "Kenia"},
    {"KI", "Kiribati", "Kiribati"},
    {"KW", "Kuwait", "Kuwait"},
    {"KG", "Kyrgyzstan", "Kirgisistan"},
    {"LA", "Laos", "Laos"},
    {"LV", "Latvia", "Lettland"},
    {"LB", "Lebanon", "Libanon"},
    {"LS", "Lesotho", "Lesotho"},
    {"LR", "Liberia", "Liberia"},
    {"LY", "Libya", "Libyen"},
    {"LI", "Liechtenstein", "Liechtenstein"},
    {"LT", "Lithuania", "Litauen"},
    {"LU", "Luxembourg", "Luxemburg"},
    {"MO", "Macau", "Macau"},
    {"MK", "Macedonia - The Former Yugoslav Republic of", "Mazedonien"},
    {"MG", "Madagascar", "Madagaskar"},
    {"MW", "Malawi", "Malawi"},
    {"MY", "Malaysia", "Malaysia"},
    {"MV", "Maldives", "Malediven"},
    {"ML", "Mali", "Mali"},
    {"MT", "Malta", "Malta"},
    {"MH", "Marshall Islands", "Marshallinseln"},
    {"MQ", "Martinique", "Martinique"},
    {"MR", "Mauritania", "Mauretanien"},
    {"MU", "Mauritius", "Mauritius"},
    {"YT", "Mayotte", "Mayotte"},
    {"MX", "Mexico", "Mexiko"},
    {"FM", "Micronesia - Federated States of", "Mikronesien"},
    {"MD", "Moldova", "Moldau"},
    {"MC", "Monaco", "Monaco"},
    {"MN", "Mongolia", "Mongolei"},
    {"MS", "Montserrat", "Montserrat"},
    {"MA", "Morocco", "Marokko"},
    {"MZ", "Mozambique", "Mosambik"},
    {"MM", "Myanmar", "Myanmar"},
    {"NA", "Namibia", "Namibia"},
    {"NR", "Naura", "Nauru"},
    {"NP", "Nepal", "Nepal"},
    {"NL", "Netherlands", "Niederlande"},
    {"AN", "Netherlands Antilles", "Niederländische Antillen"},
    {"NC", "New Caledonia", "Neukaledonien"},
    {"NZ", "New Zealand", "Neuseeland"},
    {"NI", "Nicaragua", "Nicaragua"},
    {"NE", "Niger", "Niger"},
    {"NG", "Nigeria", "Nigeria"},
    {"NU", "Niue", "Niue"},
    {"NF", "Norfolk Island", "Norfolkinsel"},
    {"KP", "North Korea", "Nordkorea"},
    {"MP", "Northern Mariana Islands", "Nördliche Marianen"},
    {"NO", "Norway", "Norwegen"},
    {"OM", "Oman", "Oman"},
    {"PK", "Pakistan", "Pakistan"},
    {"PW", "Palau", "Palau"},
    {"PA", "Panama", "Panama"},
    {"PG", "Papua New Guinea", "Papua-Neuguinea"},
    {"PY", "Paraguay", "Paraguay"},
    {"PE", "Peru", "Peru"},
    {"PH", "Philippines", "Philippinen"},
    {"PN", "Pitcairn Islands", "Pitcairninseln"},
    {"PL", "Poland", "Polen"},
    {"PT", "Portugal", "Portugal"},
    {"PR", "Puerto Rico", "Puerto Rico"},
    {"QA", "Qatar", "Katar"},
    {"RE", "Reunion", "Réunion"},
    {"RO", "Romania", "Rumänien"},
    {"RU", "Russia", "Russland"},
    {"RW", "Rwanda", "Ruanda"},
    {"KN", "Saint Kitts and Nevis", "St. Kitts und Nevis"},
    {"LC", "Saint Lucia", "St. Lucia"},
    {"VC", "Saint Vincent and the Grenadines", "St. Vincent und die Grenadinen"},
    {"WS", "Samoa", "Samoa"},
    {"SM", "San Marino", "San Marino"},
    {"ST", "Sao Tome and Principe", "São Tomé und Príncipe"},
    {"SA", "Saudi Arabia", "Saudi-Arabien"},
    {"SN", "Senegal", "Senegal"},
    {"CS", "Serbia and Montenegro", "Serbien und Montenegro"},
    {"SC", "Seychelles", "Seychellen"},
    {"SL", "Sierra Leone", "Sierra Leone"},
    {"SG", "Singapore", "Singapur"},
    {"SK", "Slovakia", "Slowakei"},
    {"SI", "Slovenia", "Slowenien"},
    {"SB", "Solomon Islands", "Salomoninseln"},
    {"SO", "Somalia", "Somalia"},
    {"ZA", "South Africa", "Südafrika"},
    {"GS", "South Georgia and the South Sandwich Islands", "South Georgia und die Südlichen Sandwichinseln"},
    {"KR", "South Korea", "Südkorea"},
    {"ES", "Spain", "Spanien"},
    {"LK", "Sri Lanka", "Sri Lanka"},
    {"SH", "St. Helena", "St. Helena"},
    {"PM", "St. Pierre and Miquelon", "St. Pierre und Miquelon"},
    {"SD", "Sudan", "Sudan"},
    {"SR", "Suriname", "Suriname"},
    {"SJ", "Svalbard", "Svalbard"},
    {"SZ", "Swaziland", "Swasiland"},
    {"SE", "Sweden", "Schweden"},
    {"CH", "Switzerland", "Schweiz"},
    {"SY", "Syria", "Syrien"},
    {"TW", "Taiwan", "Taiwan"},
    {"TJ", "Tajikistan", "Tadschikistan"},
    {"TZ", "Tanzania", "Tansania"},
    {"TH", "Thailand", "Thailand"},
    {"TG", "Togo", "Togo"},
    {"TK", "Tokelau", "Tokelau"},
    {"TO", "Tonga", "Tonga"},
    {"TT", "Trinidad and Tobago", "Trinidad und Tobago"},
    {"TN", "Tunisia", "Tunesien"},
    {"TR", "Turkey", "Türkei"},
    {"TM", "Turkmenistan", "Turkmenistan"},
    {"TC", "Turks and Caicos Islands", "Turks- und Caicosinseln"},
    {"TV", "Tuvalu", "Tuvalu"},
    {"UG", "Uganda", "Uganda"},
    {"UA", "Ukraine", "Ukraine"},
    {"AE", "United Arab Emirates", "Vereinigte Arabische Emirate"},
    {"GB", "United Kingdom", "Vereinigtes Königreich"},
    {"US", "United States", "Vereinigte Staaten"},
    {"VI", "United States Virgin Islands", "Amerikanische Jungferninseln"},
    {"UY", "Uruguay", "Uruguay"},
    {"UZ", "Uzbekistan", "Usbekistan"},
    {"VU", "Vanuatu", "Vanuatu"},
    {"VE", "Venezuela", "Venezuela"},
    {"VN", "Vietnam", "Vietnam"},
    {"WF", "Wallis and Futuna", "Wallis und Futuna"},
    {"PS", "West Bank", "Westjordanland"},
    {"EH", "Western Sahara", "Westsahara"},
    {"YE", "Yemen", "Jemen"},
    {"ZM", "Zambia", "Sambia"},
    {"ZW", "Zimbabwe", "Simbabwe"},
}};

} // namespace

// Builds the entries afresh on each call, in table order. Each entry takes the English name as its
// name and the code as its id, so the German names never reach the list.
std::vector<CountryQueueEntry> countryList()
{
    std::vector<CountryQueueEntry> rows;
    // Exactly one entry is added per country, so reserving the table's size avoids any regrowth.
    rows.reserve(kCountries.size());
    for (const Country &country : kCountries)
        rows.push_back({QString::fromUtf8(country.name), QString::fromLatin1(country.code)});
    return rows;
}

// By default this is the global list, so every window that calls it without an argument fills the
// same list.
void FillCountryQueue(CountryQueue &queue)
{
    queue.fillOnce(countryList);
}

namespace {

// The country a stored value names: its English name or its two-letter code, in any case.
const Country *storedCountry(const QString &stored)
{
    // Surrounding blanks are ignored, so " DE " still finds Germany.
    const QString value = stored.trimmed();
    // An empty or all-blank value names no country, and countryShown then returns it unchanged.
    if (value.isEmpty())
        return nullptr;
    // The first row whose code or English name matches wins, so both "de" and "germany" find the
    // DE row. German names are not accepted in this lookup.
    for (const Country &country : kCountries)
        if (value.compare(QLatin1String(country.code), Qt::CaseInsensitive) == 0 ||
            value.compare(QString::fromUtf8(country.name), Qt::CaseInsensitive) == 0)
            return &country;
    // When nothing matches, the caller gets nullptr and must fall back to the stored text.
    return nullptr;
}

QString shownName(const Country &country, bool german)
{
    // The flag picks the column, and the English column holds the same text that is stored.
    return QString::fromUtf8(german ? country.german : country.name);
}

} // namespace

QString countryShown(const QString &stored, bool german)
{
    const Country *country = storedCountry(stored);
    // An unknown value, such as a freely typed "Atlantis", is shown exactly as stored, with its
    // blanks kept.
    return country ? shownName(*country, german) : stored;
}

QString countryToStore(const QString &shown, const QString &stored, bool german)
{
    // Comparing with what countryShown would show keeps a stored code. "AT" shows as "Österreich"
    // in German, and while the field still reads that, "AT" is written back rather than "Austria".
    // The comparison is exact, so an added blank or a change of case falls through to the lookup
    // below.
    if (shown == countryShown(stored, german))
        return stored;
    const QString typed = shown.trimmed();
    // A name in the interface's language matches regardless of case and surrounding blanks, so
    // "schweiz" in a German interface stores "Switzerland". An English name typed into a German
    // interface does not match here.
    for (const Country &country : kCountries)
        if (typed.compare(shownName(country, german), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(country.name);
    // Text that names no country is stored as the user left it, untrimmed, so a free-text country
    // is kept.
    return shown;
}

} // namespace tarvo::core
