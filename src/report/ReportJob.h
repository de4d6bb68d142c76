#pragma once

#include "report/PageSink.h"
#include "report/PdfStream.h"
#include "report/ReportDocument.h"
#include "report/ReportLayout.h"
#include "report/ResultCode.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo::report {

class PageSpool;

// The type of a field's or variable's contents.
enum class ValueType { Text, Numeric, Boolean, Drawing, Html };

// What an export does with a file that is there already. The engine asks nobody itself: Ask hands
// the file to the question its caller gave, which asks the user.
enum class ReplaceExisting { Ask, Always, Never };
// Whether the file that is there may be replaced; the caller's question to the user.
using ReplaceQuestion = std::function<bool(const QString &file)>;

// Where a print goes: the engine's names of its targets.
namespace Target {
inline const QString Printer = QStringLiteral("PRN");
inline const QString Preview = QStringLiteral("PRV");
inline const QString File = QStringLiteral("FILE");
inline const QString Pdf = QStringLiteral("PDF");
inline const QString Html = QStringLiteral("HTML");
inline const QString Mhtml = QStringLiteral("MHTML");
inline const QString Rtf = QStringLiteral("RTF");
inline const QString Jpeg = QStringLiteral("PICTURE_JPEG");
inline const QString Bmp = QStringLiteral("PICTURE_BMP");
inline const QString Emf = QStringLiteral("PICTURE_EMF");
} // namespace Target

// One print job of the report engine: the layout, the fields and variables of the current record,
// the page being filled and the pages made so far, and where they go. Every job keeps its own
// state, so two jobs never mix. The calls are those the print module drives: start the print,
// define the record's names, print the variables, print a row of fields ("page full" when it does
// not fit, so the caller starts a new page and sends it again), end, and write the target. A
// failure is an Error with the engine's result code and its message. Each page goes out as soon as
// the next one starts, so a long print holds one page at a time: into its file (PDF, printer file,
// pictures, HTML, MHTML, RTF, the preview's PDF), or for the printer and the preview into a
// temporary file it is printed from afterwards.
class ReportJob final {
  public:
    explicit ReportJob(bool german = false);

    bool german() const { return m_german; }

    // While the designer is open every name counts as used, so it is offered the whole list.
    void setDesignerMode(bool designer) { m_designer = designer; }

    // Loads the layout and starts the print: -22 missing, -24 damaged or of another type, -29 no
    // objects. A list without a table prints its page objects; its rows have nowhere to go, so
    // printFields gives -28, which the print module passes over.
    Result<void> printStart(const QString &layoutFile, ProjectType type);
    // The same for a layout made in memory (a list window's columns).
    Result<void> printStart(const ReportLayout &layout);
    const ReportLayout &layout() const { return m_layout; }
    const QString &layoutFile() const { return m_layoutFile; }
    bool printing() const { return m_printing; }

    // Names are compared without regard to case.
    bool isFieldUsed(const QString &name) const;
    bool isVariableUsed(const QString &name) const;
    void defineField(const QString &name, const QString &contents, ValueType type = ValueType::Text);
    void defineVariable(const QString &name, const QString &contents, ValueType type = ValueType::Text);
    QString userVariableContents(const QString &name) const;
    // The names the layout places that are none of these, nor a user variable of the layout or
    // the engine's page number; compared without regard to case.
    QStringList unknownNames(const QStringList &known) const;

    // Prints the variables: a list's page objects on a new page (every call after the first is a
    // page break: after "page full", or to repeat a record on the next page), a file card's card,
    // a label's label (on the next page when the grid is full).
    Result<void> print();
    // One row of fields into the enabled tables: the named tables that are enabled, or else the
    // main table together with every named table that was never enabled nor disabled (a second
    // table of the layout shows the same rows). PageFull when the row does not fit and the table
    // already holds rows (nothing drawn). A list's rows are as high as the layout says; a file
    // card's grow to show every line of their cells' texts, wrapped at the columns' widths.
    Result<Fit> printFields();
    // The main table's footer; PageFull when it needs the next page.
    Result<Fit> printFieldsEnd();
    // Enables or disables the table, which from then on takes only the rows sent while it is
    // enabled; -28 when there is none of that name.
    Result<void> enableObject(const QString &table, bool enabled);
    // The rows of the layout's row height that still fit into the table on the current page (a
    // file card's row that grew may still find no room).
    int remainingRows(const QString &table) const;

    // The target ("PDF", "PICTURE_JPEG" ...) and its parameters ("Export.Path", "Export.File",
    // "Export.AllInOneFile", "HTML.Title", "Picture.JPEGQuality", "Resolution", ...).
    void setTarget(const QString &target) { m_target = target; }
    const QString &target() const { return m_target; }
    void setParameter(const QString &key, const QString &value);
    QString parameter(const QString &key) const;
    void setTitle(const QString &title) { m_document.title = title; }
    // What an export does with a file that is there: Always replaces it, Never keeps it (-99,
    // nothing written), Ask calls the question with the first such file and keeps them all (-99)
    // unless it answers yes. The question comes before anything of the export is made in the
    // file's folder, so that the folder is as it was when the answer is no. A job starts with
    // Never. A quiet export ("Export.Quiet" 1) and the printer file ("FILE") replace without a
    // word.
    void setReplaceExisting(ReplaceExisting policy, ReplaceQuestion question = {});
    // Asks now, after printStart and before the records go out, about the export's file or a
    // page's file that is there already: the answer holds for the whole export, so that no
    // question comes while the print runs (behind its progress box). -99 when the user keeps the
    // file; nothing to ask for a target that writes no export or replaces without asking.
    Result<void> askReplace();

    // A printer that takes the printer target's pages as they are made (ui::ReportPrinter::open),
    // for the next print; without one the printer's pages are spooled and printed after printEnd.
    void setPrinter(std::unique_ptr<PageSink> printer) { m_printer = std::move(printer); }
    // Whether the print went to that printer page by page (after printEnd).
    bool printedAlong() const { return m_printedAlong; }
    // Ends a print that stops: nothing is written or printed, the files that were there stay.
    void abandon();

    // Ends the print and writes file targets (export, "FILE" and the preview's PDF); the
    // printer's and the preview's pages are document()'s spooled ones. -99 when the user keeps
    // the file that is there.
    Result<void> printEnd();
    // The pages not yet written (those of a target the engine does not write); after printEnd for
    // the printer or the preview, every page, read back from the spool.
    const ReportDocument &document() const { return m_document; }
    // The pages begun so far.
    int pageCount() const { return m_pageCount; }
    // The files written, separated by ";", as finally named.
    QString writtenFiles() const { return m_writtenFiles.join(QLatin1Char(';')); }
    QStringList writtenFileList() const { return m_writtenFiles; }
    // The preview's PDF, alone in a folder made for it that only the user may enter (after printEnd
    // with "PRV"); deletePreviewFiles, or removePreview once the job is gone, removes both.
    QString previewFile() const { return m_previewFile; }
    void deletePreviewFiles();
    static void removePreview(const QString &previewFile);

  private:
    struct Value {
        QString contents;
        ValueType type = ValueType::Text;
    };
    struct TableState {
        bool enabled = false;    // named tables take rows only while enabled
        bool controlled = false; // enabled or disabled by the caller; else it follows the main table
        double cursor = 0;       // mm from the page top where the next row goes
        int rows = 0;            // rows on this page
    };

    // The name as the tables of fields, variables and used names hold it: in upper case.
    QString keyOf(const QString &name) const;
    bool usedName(QHash<QString, bool> &asked, const QSet<QString> &names, const QString &name) const;
    QString fill(const QString &text, bool fieldsFirst) const;
    QString lookup(const QString &name, bool fieldsFirst) const;
    QString picturePath(const QString &source, bool fieldsFirst) const;
    Error fail(int code) const;
    bool streamsPages() const;
    Result<void> startPage();
    // Hands the finished pages to the target that takes them as they are made.
    Result<void> sendPages();
    Result<void> openStream();
    // The export's files, once nothing is left to ask before they are made.
    Result<void> openFile();
    // A page of an export that waits for the answer about a later page's file.
    Result<void> holdPage(const ReportPage &page);
    // Opens the export's files and hands them the pages held.
    Result<void> releaseHeld();
    void dropTarget();
    Result<void> writeStream();
    bool replacesWithoutAsking() const;
    Result<void> mayReplace(const QStringList &files);
    void drawObjects(Appear when, QPointF offset);
    void drawObject(const LayoutObject &object, QPointF offset);
    // The row's texts with their names filled in, one for each column that has a width.
    QStringList filledRow(const LayoutObject &table, const QStringList &texts, int row) const;
    double rowHeightOf(const LayoutObject &table, const QStringList &filled) const;
    void drawRow(const LayoutObject &table, const QStringList &filled, int row, double top, double height);
    void drawRow(const LayoutObject &table, const QStringList &texts, int row, double top);
    double tableTop(const LayoutObject &table) const;
    TableState &state(const LayoutObject &table);
    const TableState *stateOf(const LayoutObject &table) const;
    Result<void> writeTarget();

    bool m_german;
    bool m_designer = false;
    bool m_printing = false;
    bool m_pageFull = false;
    bool m_pageOpen = false;
    int m_labelSlot = 0;
    int m_pageCount = 0;
    QString m_layoutFile;
    ReportLayout m_layout;
    QSet<QString> m_fieldNames;
    QSet<QString> m_variableNames;
    mutable QHash<QString, QString> m_keys;     // a name as asked -> its upper case
    mutable QHash<QString, bool> m_fieldsAsked; // a name as asked -> whether the layout uses it
    mutable QHash<QString, bool> m_variablesAsked;
    QHash<QString, Value> m_fields;
    QHash<QString, Value> m_variables;
    QHash<QString, TableState> m_tables;
    QString m_target = Target::Preview;
    QHash<QString, QString> m_parameters;
    ReplaceExisting m_replace = ReplaceExisting::Never;
    ReplaceQuestion m_replaceQuestion;
    ReportDocument m_document;
    QStringList m_writtenFiles;
    QString m_previewFile;
    // The file the pages go into, and the pages kept for the printer or the preview's printing, as
    // opened for m_streamTarget.
    std::unique_ptr<PageSink> m_stream;
    std::shared_ptr<PageSpool> m_spool;
    // The pages of an export held until its page m_askAt, whose file is there, is asked about.
    std::shared_ptr<PageSpool> m_held;
    int m_askAt = 0;
    // The target whose files the user allowed to replace in this print; empty before the answer.
    QString m_replaceGrantedFor;
    QString m_streamTarget;
    std::unique_ptr<PageSink> m_printer;
    bool m_printedAlong = false;
};

} // namespace tarvo::report
