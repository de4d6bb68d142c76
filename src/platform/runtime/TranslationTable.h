#pragma once

#include <span>

namespace tarvo {

// One English text of the interface and the German text that replaces it.
struct TranslationPair final {
    const char *english;
    const char *german;
};

// The product's slogan, alone and as the frame's title; both are rows of the table.
inline constexpr const char *kProductSlogan = "Issue tracking for software makers";
inline constexpr const char *kFrameTitleWithSlogan = "Tarvo - Issue tracking for software makers";

// The English/German pairs of the interface in table order (UTF-8, constant data). A key may
// occur more than once; the first row of a key is the one that counts.
std::span<const TranslationPair> translationTable();

// The English/German pairs of the program's own texts (messages such as a missing file or a
// function not built yet, menu items), kept apart from the interface table.
std::span<const TranslationPair> ownTextTable();

// The English/German pairs of the windows' texts that neither table above holds (buttons, prompts,
// tabs, list column headers).
std::span<const TranslationPair> windowTextTable();

// The English/German pairs of the notification-rule and mass e-mail windows.
std::span<const TranslationPair> mailWindowTextTable();

// The English/German pairs of the HTML editor and the mail template windows.
std::span<const TranslationPair> mailEditTextTable();
// The English/German pairs of a mail's way out: why it was not sent, through a server or a program.
std::span<const TranslationPair> mailSendTextTable();
// The English/German pairs of the report windows (list, definition form, duplicate, designer).
std::span<const TranslationPair> reportTextTable();
// The English/German pairs of the lists' own popups and small windows (filter, sort, properties,
// colours, graph).
std::span<const TranslationPair> listTextTable();
// The English/German pairs of the errors as the user reads them: why the data could not be read or
// stored, and what could not be done.
std::span<const TranslationPair> errorTextTable();

} // namespace tarvo
