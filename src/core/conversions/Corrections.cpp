/*
 * Holds the fixed list of data corrections. Each entry has a number, a name, a date and a progress
 * text, and two entries carry a trailing flag. findCorrection maps a number to its entry in the
 * list, and runCorrection maps it to the function that does the work.
 */
#include "core/conversions/Corrections.h"

#include "core/conversions/CorrectionRun.h"

namespace tarvo::core {

const std::vector<Correction> &corrections()
{
    // The table is built on the first call and kept for the life of the program, so pointers that
    // findCorrection returns into it stay valid.
    static const std::vector<Correction> table = {
        {9, QStringLiteral("Correction: Multi-Level Tree settings"), 2003, 10, 8,
         QStringLiteral("Preparing data for multi-level tree..."), true},
        {10, QStringLiteral("New Report: Attachment Sheet"), 2003, 11, 20,
         QStringLiteral("Adding new report (Attachment Sheet)...")},
        {11, QStringLiteral("Prime: PAR:FunctionList"), 2004, 4, 9,
         QStringLiteral("Priming Option field...")},
        {kStatusSortCorrection, QString(), 0, 0, 0, QStringLiteral("Fixing sort order: BUG:Status..."), true},
        {12, QStringLiteral("Correction: Severity Sort"), 2004, 5, 18,
         QStringLiteral("Fixing sort order: Severity...")},
        {13, QStringLiteral("Correction: Classification Sort"), 2004, 5, 18,
         QStringLiteral("Fixing sort order: Classification...")},
        {14, QStringLiteral("Correction: BUG:AllResponsiblePersons"), 2004, 6, 24,
         QStringLiteral("Fixing Responsible Persons...")},
        {15, QStringLiteral("Prime: PAR:CustomerSources"), 2004, 7, 19,
         QStringLiteral("Priming Option field...")},
        {16, QStringLiteral("Correction: Issues without a program"), 2026, 12, 11,
         QStringLiteral("Gathering issues without a program...")},
    };
    return table;
}

const Correction *findCorrection(int number)
{
    // Scans the list in order and returns the first entry with the number, or null when no entry
    // has it.
    for (const Correction &c : corrections())
        if (c.number == number)
            return &c;
    return nullptr;
}

void runCorrection(int number, CorrectionRun &run)
{
    // This switch must name the same numbers as the table: a number found only in the table has an
    // entry but runs nothing.
    switch (number) {
    case 9:
        return correctMultiLevelTree(run);
    case 10:
        return addAttachmentSheetReport(run);
    case 11:
        return primeFunctionList(run);
    case kStatusSortCorrection:
        return correctStatusSort(run);
    case 12:
        return correctSeveritySort(run);
    case 13:
        return correctClassificationSort(run);
    case 14:
        return correctAllResponsiblePersons(run);
    case 15:
        return primeCustomerSources(run);
    case 16:
        return gatherIssuesWithoutProgram(run);
    // An unknown number runs nothing and records no failure on the run.
    default:
        return;
    }
}

} // namespace tarvo::core
