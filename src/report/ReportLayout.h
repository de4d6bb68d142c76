#pragma once

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tarvo::report {

// The three kinds of layout; the numbers are those of a report definition's print type.
enum class ProjectType { List = 1, FileCard = 2, Label = 3 };

// The first line of a layout file of each kind.
QString projectHeader(ProjectType type);
// The kind named by a layout file's first line (a byte-order mark and trailing blanks ignored).
std::optional<ProjectType> projectTypeFromHeader(const QString &firstLine);

// A font as a layout names it: "DejaVu Sans,10,bold italic".
struct TextFont {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextFont &) const = default;
};

enum class ObjectKind { Text, Picture, Html, Line, Rect, Table };
// On which pages a page object is drawn.
enum class Appear { First, Every, Last };
enum class HAlign { Left, Center, Right };

// One object of a layout. Rectangles are in millimetres from the page's top left corner (for a
// label layout: from the label's top left corner).
struct LayoutObject {
    QString name; // objects: their name; tables: "" for the main table, ":Attachments" ...
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    TextFont font;
    HAlign align = HAlign::Left;
    Appear appear = Appear::Every;
    // Text and Html: the text with names in braces; Picture: a "{Field}" or a file name.
    QString text;
    double penWidth = 0.3; // Line and Rect, in millimetres
    // Tables: a fixed row height (mm), the columns' widths (mm) and a text per column for the
    // header line, every row and the footer line (empty lists: no header, no footer).
    double rowHeight = 5;
    QList<double> widths;
    QStringList header;
    QStringList cells;
    QStringList footer;
    QList<HAlign> aligns; // per column; missing columns align left

    bool isTable() const { return kind == ObjectKind::Table; }
    bool operator==(const LayoutObject &) const = default;
};

// The paper and the printable area of a layout.
struct PageSetup {
    QString paper = QStringLiteral("A4"); // A3, A4, A5, Letter, Legal
    bool landscape = false;
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15; // mm
    bool operator==(const PageSetup &) const = default;
};

// The grid of a label layout: columns and rows of labels of one size, with the gaps between them.
struct LabelGrid {
    int columns = 0;
    int rows = 0;
    double width = 0, height = 0, gapX = 0, gapY = 0; // mm
    int perPage() const { return columns * rows; }
    bool operator==(const LabelGrid &) const = default;
};

// A report layout: a list, a file card or a label project with its page objects and tables, as a
// ".rpt" file holds it (see LayoutFile for the format).
struct ReportLayout {
    ProjectType type = ProjectType::List;
    int version = 1;
    PageSetup page;
    LabelGrid labels;
    // Layout variables the user sets in the designer ("@Pagebreaks"), in file order.
    std::vector<std::pair<QString, QString>> userVariables;
    std::vector<LayoutObject> objects;

    bool operator==(const ReportLayout &) const = default;

    // The table of that name ("" the main one), or null.
    const LayoutObject *table(const QString &name) const;
    bool hasTable() const;
    // The contents of a user variable, empty when it is not set.
    QString userVariable(const QString &name) const;
    void setUserVariable(const QString &name, const QString &value);

    // The names in braces of the table rows (fields) and of everything else (variables), in
    // capitals, for "is this name used".
    QSet<QString> fieldNames() const;
    QSet<QString> variableNames() const;
};

// The names in braces in a text ("{{" stands for a brace), in the order they appear.
QStringList namesInText(const QString &text);

} // namespace tarvo::report
