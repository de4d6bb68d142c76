/*
 * Holds a fixed table of English and German text pairs for the frame's smaller windows and hands
 * it out as a read-only span. The span views static storage, so a caller may keep it for the
 * program's whole run.
 */
#include "core/frame/FrameWindowTexts.h"

namespace tarvo::core {

namespace {

// Each pair is English first and German second. Identical pairs keep texts that the German
// interface shows unchanged, and "&OK" with its accelerator ampersand needs a pair of its own
// beside the plain "OK".
constexpr TranslationPair kTexts[] = {
    // Tip of the day.
    {"Tip of the Day", "Tipp des Tages"},
    {"Tip of the Day: ", "Tipp des Tages: "},
    {"Next Tip", "Nächster Tipp"},
    // About and feedback.
    {"Support:", "Support:"},
    {"OK", "OK"},
    {"Feedback", "Feedback"},
    {"Your feedback is very important to improve Tarvo's functionality. If there are some features "
     "missing or you've got ideas to enhance existing features, please use the following form to tell us.",
     "Ihre Rückmeldung ist uns sehr wichtig, um Tarvo weiter zu verbessern. Wenn Ihnen Funktionen "
     "fehlen oder Sie Ideen haben, wie vorhandene Funktionen verbessert werden können, teilen Sie "
     "uns dies bitte mit dem folgenden Formular mit."},
    {"Are you sure you want to close without sending the feedback?",
     "Sind Sie sicher, dass Sie schließen möchten, ohne das Feedback zu senden?"},
    // System routines.
    {"System", "System"},
    {"The following functions should only be used when you were instructed to use them by a Veltrax "
     "Support member.",
     "Die folgenden Funktionen sollten nur benutzt werden, wenn Sie von einem Mitarbeiter des Veltrax "
     "Supports dazu angeleitet wurden."},
    {"Repair corrupted files", "Beschädigte Dateien reparieren"},
    {"Close", "Schließen"},
    {"Resort \"BUG:StatusSort\"", "Statussortierung neu aufbauen"},
    // User settings.
    {"&OK", "&OK"},
    {"Available Profiles", "Verfügbare Profile"},
    {"Cursor Position", "Cursorposition"},
    {"Color by Priority and by Status", "Nach Priorität und nach Status färben"},
};

} // namespace

std::span<const TranslationPair> frameWindowTexts()
{
    return kTexts;
}

} // namespace tarvo::core
