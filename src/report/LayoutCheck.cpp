/*
 * Checks a layout against the limits the layout reader enforces, so the editor can report each
 * object's problems before a file is written. It also lists the names in braces that the layout's
 * texts use but nothing defines. layoutProblems runs every object through the name, font,
 * rectangle and column checks below, then adds one check for the label grid of the whole layout.
 * The reader calls columnsHaveWidths itself when it finishes a table.
 */
#include "report/LayoutCheck.h"

#include "platform/runtime/Translator.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvo::report {

namespace {

// What a layout file holds at most for a coordinate; the reader refuses anything beyond it.
constexpr double maxMillimetres = 10000;

QString objectLabel(const LayoutObject &object)
{
    // A table may have an empty name, so it gets a label without one.
    if (object.isTable()) {
        return object.name.isEmpty() ? translated("The table") : translated("The table %1").arg(object.name);
    }
    return translated("The object %1").arg(object.name);
}

// Names go into section headers unescaped, so a "]", a line break or surrounding spaces are
// refused. An object's name must be non-empty and hold no ":". A table's name must be empty or
// start with ":", e.g. ":Attachments".
bool nameFits(const LayoutObject &object)
{
    const QString &name = object.name;
    if (name.contains(QLatin1Char(']')) || name.contains(QLatin1Char('\n')) || name != name.trimmed()) {
        return false;
    }
    return object.isTable() ? name.isEmpty() || name.startsWith(QLatin1Char(':'))
                            : !name.isEmpty() && !name.contains(QLatin1Char(':'));
}

bool fontFits(const TextFont &font)
{
    return !font.family.trimmed().isEmpty() && !font.family.contains(QLatin1Char(',')) &&
           font.pointSize > 0 && font.pointSize <= 500;
}

// All four edges are checked, not only the origin: x 9000 with width 2000 has its right edge at
// 11000 and is refused.
bool rectFits(const QRectF &rect)
{
    const double values[] = {rect.x(), rect.y(), rect.right(), rect.bottom()};
    return rect.width() >= 0 && rect.height() >= 0 &&
           std::all_of(std::begin(values), std::end(values),
                       [](double v) { return std::abs(v) <= maxMillimetres; });
}

} // namespace

qsizetype columnCount(const LayoutObject &table)
{
    return std::max({table.cells.size(), table.header.size(), table.footer.size()});
}

bool columnsHaveWidths(const LayoutObject &table)
{
    // An empty list fails even for a table with no texts, whose column count is 0.
    return !table.widths.isEmpty() && table.widths.size() >= columnCount(table) &&
           std::all_of(table.widths.begin(), table.widths.end(),
                       [](double width) { return width >= 0 && width <= maxMillimetres; });
}

std::vector<LayoutProblem> layoutProblems(const ReportLayout &layout)
{
    std::vector<LayoutProblem> problems;
    QSet<QString> names;
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        const LayoutObject &object = layout.objects[i];
        const QString label = objectLabel(object);
        auto add = [&](const QString &text) { problems.push_back({int(i), text}); };
        // The prefix keeps tables and other objects apart, and names compare without case. So
        // "Title" and "TITLE" clash, but a table and an object never do.
        const QString key =
            (object.isTable() ? QStringLiteral("T") : QStringLiteral("O")) + object.name.toUpper();
        if (!nameFits(object)) {
            add(object.isTable() ? translated("The name %1 cannot be given to a table: a table's name starts "
                                              "with \":\" and holds no \"]\".")
                                       .arg(object.name)
                                 : translated("The name \"%1\" cannot be given to an object: it must not be "
                                              "empty and holds no \":\" and no \"]\".")
                                       .arg(object.name));
        } else if (names.contains(key)) {
            add(translated("%1 is there twice; each needs a name of its own.").arg(label));
        }
        // The key is recorded even for a name that did not fit, so a later object with the same
        // name is reported as a duplicate.
        names.insert(key);
        if (!fontFits(object.font)) {
            add(translated("%1 needs a font: a name without a comma and a size up to 500 points.")
                    .arg(label));
        }
        if (!rectFits(object.rect)) {
            add(translated("%1 lies outside the page.").arg(label));
        }
        if (object.isTable() && !columnsHaveWidths(object)) {
            // A table with no texts is shown as one column, since it still needs one width. A
            // header of 3 texts with 2 widths gives "has 3 columns, but column widths for 2".
            add(translated(
                    "%1 has %2 columns, but column widths for %3. Type a width in millimetres for each "
                    "column, each apart from the next by a vertical bar.")
                    .arg(label)
                    .arg(std::max<qsizetype>(1, columnCount(object)))
                    .arg(object.widths.size()));
        }
    }
    // The index -1 marks a problem of the layout rather than of one object.
    if (layout.type == ProjectType::Label && layout.labels.perPage() == 0) {
        problems.push_back(
            {-1, translated("A label layout needs at least one column and one row of labels.")});
    }
    return problems;
}

QStringList unknownNames(const ReportLayout &layout, const QStringList &known)
{
    QSet<QString> allowed;
    for (const QString &name : known) {
        allowed.insert(name.toUpper());
    }
    for (const auto &[name, value] : layout.userVariables) {
        allowed.insert(name.toUpper());
    }
    QStringList unknown;
    // A name is added to the allowed set once it is found, so it is listed only once, in the
    // spelling it first had.
    auto look = [&](const QString &text) {
        for (const QString &name : namesInText(text)) {
            if (!allowed.contains(name.toUpper())) {
                allowed.insert(name.toUpper());
                unknown.append(name);
            }
        }
    };
    for (const LayoutObject &object : layout.objects) {
        look(object.text);
        for (const QString &text : object.header + object.cells + object.footer) {
            look(text);
        }
    }
    return unknown;
}

} // namespace tarvo::report
