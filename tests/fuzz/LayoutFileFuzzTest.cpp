/*
 * Feeds the layout reader thousands of randomly damaged copies of one complete layout. Any input
 * must either be refused with ResultCode::BadLayout or parse into a layout that survives a
 * write-and-read round trip unchanged. FuzzBudget supplies the fixed seed and decides when the
 * loop stops.
 */
#include "FuzzBudget.h"
#include "report/LayoutFile.h"
#include "report/ResultCode.h"

#include <gtest/gtest.h>
#include <random>

using namespace tarvo::report;

namespace tarvo::test {

namespace {

// A layout with every kind of section and key, the seed of the mutations.
const QByteArray kSeedLayout =
    "[List description]\nVersion=1\nPage=A4,Landscape\nMargins=12,12,12,12\n"
    "Labels=3,8,63.5,33.9,2.5,0\nUserVariable.@Pagebreaks=2\n"
    "[Object:Title]\nKind=Text\nRect=12,10,200,9\nFont=DejaVu Sans,14,bold italic\n"
    "Align=center\nAppear=first\nPen=0.3\nText=Issues {LL.QueryDescription} \\| {{x}}\\n\n"
    "[Table::Notes]\nRect=12,22,273,176\nRowHeight=5\nHeader=A|B\nWidths=14,28\n"
    "Aligns=left|right\nCells={Notes.Note}|{Notes.CreatedBy}\nFooter=x|y\n";

// Cuts, repeats, flips and inserts bytes, tokens the reader looks for among them.
QByteArray mutate(QByteArray data, std::mt19937_64 &rng)
{
    // These are the separators, escapes and section headers the reader looks for, plus extreme
    // numbers and bytes that cannot stand alone as text, so that mutations hit the reader's edge
    // cases often.
    static const char *const tokens[] = {
        "[",    "]",    "=",      ",",   "|",     "\\",       "{",        "}",          "\n",
        "\r",   ";",    "-1e308", "nan", "99999", "[Table:]", "[Object:", "Kind=Table", "Labels=0,0,0,0,0,0",
        "\xff", "\xc3", "\0"};
    // Between 1 and 8 edits per input.
    const int steps = 1 + int(rng() % 8);
    // The loop stops once the data is empty, because `rng() % data.size()` would then divide by
    // zero.
    for (int i = 0; i < steps && !data.isEmpty(); ++i) {
        const qsizetype at = qsizetype(rng() % quint64(data.size()));
        switch (rng() % 5) {
        case 0:
            // Removes 0 to 15 bytes; a count that runs past the end stops at the end.
            data.remove(at, qsizetype(rng() % 16));
            break;
        case 1:
            data.insert(at, QByteArray(tokens[rng() % std::size(tokens)]));
            break;
        case 2:
            data[at] = char(rng() % 256);
            break;
        case 3:
            // Duplicates up to 63 bytes in place, which repeats keys, sections and escapes.
            data.insert(at, data.mid(at, qsizetype(rng() % 64)));
            break;
        default:
            // Keeps only the first `at` bytes; with `at` 0 the data becomes empty and the loop
            // above ends.
            data.truncate(at);
            break;
        }
    }
    return data;
}

} // namespace

TEST(LayoutFileFuzz, AnyContentParsesOrSaysItIsDamaged)
{
    // A fixed seed makes every run draw the same inputs, so a failure can be repeated.
    std::mt19937_64 rng(FuzzBudget::kSeed);
    FuzzBudget budget(3000, 15);
    while (budget.next()) {
        const QByteArray contents = mutate(kSeedLayout, rng);
        const auto parsed = LayoutFile::parse(contents);
        if (!parsed.ok()) {
            // The failing input is printed so it can be replayed.
            ASSERT_EQ(parsed.error().code, ResultCode::BadLayout) << contents.toStdString();
            continue;
        }
        // What parses writes back into a file that reads as the same layout.
        const auto again = LayoutFile::parse(LayoutFile::serialize(*parsed));
        ASSERT_TRUE(again.ok()) << contents.toStdString();
        // Serialize must be a fixed point after one round: writing the reparsed layout gives the
        // same bytes as writing the first parse.
        ASSERT_EQ(LayoutFile::serialize(*again), LayoutFile::serialize(*parsed)) << contents.toStdString();
    }
    // Guards against a budget that let almost no inputs through.
    EXPECT_GT(budget.done(), 1);
}

} // namespace tarvo::test
