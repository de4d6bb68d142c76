#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::report {

// The report engine's result codes: 0 success, negative an error the caller shows.
namespace ResultCode {
constexpr int Ok = 0;
constexpr int BadJob = -1;
constexpr int BadType = -3;
constexpr int NotPrinting = -4;
constexpr int NotFound = -10;
constexpr int NoPrinter = -11;
constexpr int PrinterError = -12;
constexpr int NoPrinterForOptions = -15;
constexpr int NoPreviewFiles = -17;
constexpr int NoTableDefined = -21;
constexpr int LayoutMissing = -22;
constexpr int BadLayout = -24;
constexpr int NoTable = -28;
constexpr int NoObjects = -29;
constexpr int NotAList = -32;
constexpr int Cancelled = -99;
constexpr int NoLanguageFile = -101;
constexpr int NoMemory = -102;
} // namespace ResultCode

// Where a row of a table went: onto the page, or nowhere because the page is full (the caller
// starts the next page and sends the row again).
enum class Fit { Placed, PageFull };

// The message of a negative result in English or German, the layout file's name put in where the
// English text names it. Empty for a cancel.
QString resultMessage(int code, const QString &layoutFile, bool german);
// The error of a result code with that message.
Error resultError(int code, const QString &layoutFile, bool german);

} // namespace tarvo::report
