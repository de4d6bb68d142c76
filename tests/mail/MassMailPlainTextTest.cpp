#include "mail/MassMailPlainText.h"

#include "mail/mime/HtmlPlainText.h"

#include <gtest/gtest.h>

namespace tarvo::mail {

namespace {

// A template, the values of its placeholders in the order they first appear, and whether the
// template's lines may stand for the filled mail's.
struct TemplateCase {
    const char *html;
    std::vector<const char *> values;
    bool fromTemplate;
};

// The template filled as the mass e-mail fills HTML: each value escaped, once.
QString filledHtml(const QString &html, const QStringList &written, const QStringList &values)
{
    QString out = html;
    for (qsizetype i = 0; i < written.size(); ++i)
        out.replace(written.at(i), values.at(i).toHtmlEscaped());
    return out;
}

class MassMailPlainTextTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(MassMailPlainTextTest, TheTemplatesLinesFilledReadAsTheFilledHtml)
{
    const QString html = QString::fromUtf8(GetParam().html);
    const MassMailPlainText plain(html);
    ASSERT_TRUE(plain.usable());
    QStringList values;
    for (const char *value : GetParam().values)
        values << QString::fromUtf8(value);
    const QStringList written =
        plain.placeholders().isEmpty() ? QStringList() : plain.placeholders().split(QLatin1Char('\n'));
    ASSERT_EQ(written.size(), values.size());

    const std::optional<QString> fromTemplate = plain.of(values.join(QLatin1Char('\n')));
    ASSERT_EQ(fromTemplate.has_value(), GetParam().fromTemplate);
    if (fromTemplate) {
        EXPECT_EQ(fromTemplate->toStdString(),
                  HtmlPlainText::of(filledHtml(html, written, values)).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MassMailPlainTextTest,
    ::testing::Values(
        // Paragraphs, line breaks, source line ends, bold around a value, umlauts in text and values.
        TemplateCase{"<p>Guten Tag ^REC:FIRSTNAME^ ^REC:LASTNAME^ in ^REC:CITY^,</p>\n"
                     "<p>die neue Version von <b>^PRG:PRGNAME^</b> ist da.<br>Gr\u00fc\u00dfe</p>",
                     {"J\u00fcrgen", "M\u00fcller", "K\u00f6ln", "Tarvo"},
                     true},
        // Entities around values; values with characters that the HTML escapes and entity look-alikes.
        TemplateCase{"<div>&lt;^A^&gt; &amp; &quot;^B^&quot;&nbsp;&nbsp;x &eacute;</div><div>^A^&#252;</div>",
                     {"a<b>&c", "&amp; \"q\""},
                     true},
        // Lists, a table's cells, headings; runs of spaces and a tab in a value.
        TemplateCase{"<ul><li>^A^</li><li>two ^B^</li></ul><table><tr><td>^A^</td><td>^B^</td></tr></table>"
                     "<ol><li>first</li></ol><h1>^B^</h1>text",
                     {"  one  two ", "x\ty"},
                     true},
        // Empty paragraphs and breaks between filled ones; a template without placeholders.
        TemplateCase{"<p>^A^</p><p></p><br><br><div>^A^</div>", {"Dear"}, true},
        TemplateCase{"<p>Hello<br><br><br>world</p>", {}, true},
        // Values that could read otherwise in the document are left to the whole conversion:
        // a line break, a blank value, a no-break space, an invisible mark.
        TemplateCase{"<p>^A^</p>", {"two\rlines"}, false}, TemplateCase{"<p>x ^A^ y</p>", {"  "}, false},
        TemplateCase{"<p>^A^</p>", {"a\u00a0b"}, false}, TemplateCase{"<p>^A^</p>", {"a\u200bb"}, false}));

TEST(MassMailPlainTextTemplates, ThoseThatOnlyTheWholeConversionReads)
{
    // A picture (rewritten after the filling), a placeholder inside a tag, one across a tag.
    for (const char *html :
         {"<p>^A^</p><img src=\"logo.png\">", "<a href=\"^A^\">link</a>", "<p>^A <b>x^</b></p>"})
        EXPECT_FALSE(MassMailPlainText(QString::fromUtf8(html)).usable()) << html;
    // A placeholder left unfilled for a recipient stays as written: that mail is converted whole.
    const MassMailPlainText plain(QStringLiteral("<p>^A^ and ^B^</p>"));
    ASSERT_TRUE(plain.usable());
    EXPECT_FALSE(plain.of(QStringLiteral("^A^\nb")).has_value());
    EXPECT_EQ(plain.of(QStringLiteral("a\nb")), QStringLiteral("a and b"));
}

} // namespace

} // namespace tarvo::mail
