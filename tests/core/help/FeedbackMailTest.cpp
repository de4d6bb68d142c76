/*
 * Checks both steps of FeedbackMail. refusal() gives the refusal text, or an empty string when the
 * mail may go. message() builds the plain-text MailMessage to the support address. The address is
 * checked before the text, and input of whitespace only counts as empty.
 */
#include "core/help/FeedbackMail.h"

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

TEST(FeedbackMail, IsRefusedWithoutAnAddressOrText)
{
    const struct {
        const char *sender;
        const char *text;
        const char *refusal;
    } cases[] = {
        {"", "Hello", "You have to enter your EMail address!"},
        {"   ", "Hello", "You have to enter your EMail address!"},
        {"", "", "You have to enter your EMail address!"},
        {"anna@example.org", "", "You have to enter an EMail text!"},
        {"anna@example.org", " \n ", "You have to enter an EMail text!"},
        {"anna@example.org", "Hello", ""},
    };
    // With both fields missing, the address refusal is the one expected.
    for (const auto &c : cases) {
        FeedbackMail mail;
        mail.sender = QString::fromUtf8(c.sender);
        mail.text = QString::fromUtf8(c.text);
        EXPECT_EQ(mail.refusal(), QString::fromUtf8(c.refusal)) << c.sender << "|" << c.text;
    }
}

TEST(FeedbackMail, GoesToSupportAsTextWithTheVersionAndPathsFirst)
{
    // The version carries trailing spaces, which must be trimmed in the mail. The header lines end
    // in CRLF, while the user's text keeps its bare newlines.
    FeedbackMail feedback{QStringLiteral("anna@example.org"), QStringLiteral("Line one\nLine two"),
                          QStringLiteral("4.1       "), QStringLiteral("/opt/tarvo"),
                          QStringLiteral("/srv/data")};
    const MailMessage mail = feedback.message();
    // The mail is not logged and has no cc, attachments, images or priority.
    EXPECT_EQ(mail.logKind, MailLogKind::None);
    EXPECT_EQ(mail.from, QStringLiteral("anna@example.org"));
    EXPECT_EQ(mail.to, MakerAddresses::support());
    EXPECT_TRUE(mail.cc.isEmpty());
    EXPECT_EQ(mail.subject, QStringLiteral("Tarvo Feedback"));
    EXPECT_FALSE(mail.isHtml());
    EXPECT_TRUE(mail.attachments.isEmpty() && mail.images.isEmpty() && mail.priority.isEmpty());
    EXPECT_EQ(mail.text,
              QStringLiteral("Version: 4.1\r\nEMail: anna@example.org\r\nProgram path: /opt/tarvo\r\n"
                             "Data path: /srv/data\r\n\r\nLine one\nLine two"));
}

} // namespace
} // namespace tarvo::core
