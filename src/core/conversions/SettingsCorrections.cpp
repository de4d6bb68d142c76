/*
 * Holds the two corrections that prime text lists in the settings. Both go through changeSettings,
 * which reads the first Parameter record, lets SettingsValues edit a copy of it and writes the
 * record back only when its values changed. The progress total is one step, taken whether or not a
 * settings record exists.
 */
#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "core/startup/SettingsValues.h"
#include "platform/data/FileManager.h"

#include <functional>

namespace tarvo::core {

namespace {

// Changes the settings record, when there is one, and writes it back when that changed it.
void changeSettings(CorrectionRun &run, const std::function<void(SettingsValues &)> &change)
{
    CorrectionProgress &progress = run.progress();
    progress.setTotal(1);
    const QString label = QStringLiteral("Parameter");
    if (auto settings = run.firstRecord(label)) {
        SettingsValues values(*settings);
        change(values);
        // Comparing the values skips the write for settings that already hold the new texts.
        if (!values.record().sameValues(*settings)) {
            const data::Record stored = *settings;
            *settings = values.record();
            (void)run.write(run.file(label), *settings, stored);
        }
    }
    progress.step();
}

} // namespace

void primeFunctionList(CorrectionRun &run)
{
    changeSettings(run, [](SettingsValues &settings) {
        // The entries are separated by CR LF, one entry per line.
        settings.setFunctionList(QStringLiteral("Investigation\r\nResolution"));
    });
}

void primeCustomerSources(CorrectionRun &run)
{
    changeSettings(run, [](SettingsValues &settings) {
        settings.setCustomerSources(
            QStringLiteral("Referral\r\nAdvertisement\r\nSearch Engine\r\nInternet\r\nFlyer\r\n"
                           "Newsgroup"));
        // The location is set only for an exact match of these three language names; for example
        // "Deutsch" gives "Germany", and any other language keeps its stored location.
        const QString language = settings.language();
        QString location;
        if (language == QLatin1String("English"))
            location = QStringLiteral("United States");
        else if (language == QLatin1String("English (UK)"))
            location = QStringLiteral("United Kingdom");
        else if (language == QLatin1String("Deutsch"))
            location = QStringLiteral("Germany");
        if (!location.isEmpty())
            settings.setLocation(location);
    });
}

} // namespace tarvo::core
