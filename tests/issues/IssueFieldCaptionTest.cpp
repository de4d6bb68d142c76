/*
 * Checks that issueFieldCaption names a field label in English while no table is loaded and in
 * German after Translator::addTable(). The labels are in mixed, upper and lower case; a label with
 * no caption of its own, such as "BUG:ReportedByID", comes back as given, while "Record added" is
 * not a field label at all and also comes back unchanged. TearDown clears the translator so that
 * every case starts in English.
 */
#include "issues/IssueFieldCaption.h"

#include "platform/runtime/Translator.h"

#include <gtest/gtest.h>

namespace tarvo::issues {
namespace {

// A field label as history rows, filters and the mass update keep it, and the words a user reads
// for it in English and in German.
struct Caption {
    const char *label;
    const char *english;
    const char *german;
};

class IssueFieldCaptionTest : public testing::TestWithParam<Caption> {
  protected:
    // Without this, the table added by one case would still be loaded when the next case checks
    // the English caption.
    void TearDown() override { Translator::instance().clear(); }
};

TEST_P(IssueFieldCaptionTest, NamesTheFieldAsTheUserKnowsIt)
{
    const Caption &c = GetParam();
    EXPECT_EQ(issueFieldCaption(QString::fromUtf8(c.label)), QString::fromUtf8(c.english));
    // The English caption is checked first, before the table is loaded.
    Translator::instance().addTable();
    EXPECT_EQ(issueFieldCaption(QString::fromUtf8(c.label)), QString::fromUtf8(c.german));
}

// The label case differs between entries, as "BUG:PRIORITY" and "bug:testingtext" show, so the
// lookup must not depend on case.
INSTANTIATE_TEST_SUITE_P(Labels, IssueFieldCaptionTest,
                         testing::Values(Caption{"BUG:Priority", "Priority", "Priorität"},
                                         Caption{"BUG:PRIORITY", "Priority", "Priorität"},
                                         Caption{"BUG:EstTime", "Est Time", "Gepl. Zeit"},
                                         Caption{"BUG:DESCRIPTION", "Description", "Beschreibung"},
                                         Caption{"BUG:ReportedBy", "Reported by", "Gemeldet von"},
                                         Caption{"BUG:PrgID", "Program", "Programm"},
                                         Caption{"BUG:Reproducible", "Reproducible", "Reproduzierbar"},
                                         Caption{"BUG:Category", "Category", "Kategorie"},
                                         Caption{"bug:testingtext", "Testing Plan", "Testplan"},
                                         Caption{"BUG:CreateTime", "Create Time", "Erstellt um"},
                                         Caption{"BUG:ReportedByID", "ReportedByID", "ReportedByID"},
                                         Caption{"Record added", "Record added", "Record added"}));

} // namespace
} // namespace tarvo::issues
