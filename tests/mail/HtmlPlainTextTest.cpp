#include "mail/mime/HtmlPlainText.h"

#include <gtest/gtest.h>

namespace tarvo::mail {

namespace {

struct PlainCase {
    const char *html;
    const char *text;
};

class HtmlPlainTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(HtmlPlainTextTest, TheTextOfTheHtmlAsLines)
{
    EXPECT_EQ(HtmlPlainText::of(QString::fromUtf8(GetParam().html)).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlPlainTextTest,
    ::testing::Values(
        // The editor's compact HTML: paragraphs and breaks are lines, source line ends are spaces.
        PlainCase{"<p>Issue 12\nwas fixed.</p><p>Release 4.1<br>due Monday</p>",
                  "Issue 12 was fixed.\nRelease 4.1\ndue Monday"},
        // A whole page: head, style, script and comments say nothing to the reader.
        PlainCase{
            "<html><head><title>x</title><style>p{color:red}</style></head>"
            "<body><!-- hidden --><p><b>Bold</b> and <i>italic</i></p><script>var x;</script></body></html>",
            "Bold and italic"},
        // Entities, named and numbered, decoded; an unknown one stays as written.
        PlainCase{"<p>a &lt;b&gt; &amp; &quot;c&quot; &#252;ber &#x20AC;5&nbsp;&nbsp;x &bogus;</p>"
                  "<p>Caf&eacute; &ndash; r&eacute;sum&eacute;</p>",
                  "a <b> & \"c\" \u00fcber \u20ac5 x &bogus;\nCaf\u00e9 \u2013 r\u00e9sum\u00e9"},
        // Lists and tables: items and rows are lines, cells of a row stay apart; one empty line at most.
        PlainCase{"<ul><li>one</li><li>two</li></ul><br><br><br><table><tr><td>A</td><td>B</td></tr>"
                  "<tr><td>C</td><td>D</td></tr></table><ol><li>first</li></ol><h1>Head</h1>text",
                  "one\ntwo\n\nA B\nC D\n\nfirst\nHead\ntext"},
        // Placeholders and plain text pass unchanged; nothing at all gives nothing.
        PlainCase{"Dear ^Reported by^,", "Dear ^Reported by^,"}, PlainCase{"", ""},
        PlainCase{"<p></p><br>", ""}));

} // namespace

} // namespace tarvo::mail
