#include "platform/data/expr/SqlCompiler.h"

#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"
#include "platform/data/ValueSets.h"
#include "platform/data/expr/Evaluator.h"
#include "platform/data/expr/NumberSet.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo::data::expr {

using semantics::Value;

namespace {

SqlCondition join(std::initializer_list<SqlCondition> parts)
{
    SqlCondition out;
    for (const auto &p : parts) {
        out.sql += p.sql;
        out.params += p.params;
        out.sets.insert(out.sets.end(), p.sets.begin(), p.sets.end());
    }
    return out;
}

SqlCondition sql(const QString &text)
{
    return SqlCondition{text, {}};
}

QString comparisonSql(Op op)
{
    switch (op) {
    case Op::Eq:
        return QStringLiteral(" = ");
    case Op::Ne:
        return QStringLiteral(" <> ");
    case Op::Lt:
        return QStringLiteral(" < ");
    case Op::Le:
        return QStringLiteral(" <= ");
    case Op::Gt:
        return QStringLiteral(" > ");
    case Op::Ge:
        return QStringLiteral(" >= ");
    default:
        return {};
    }
}

} // namespace

Result<SqlCondition> SqlCompiler::compile(const Node &root)
{
    SqlCondition result = condition(root);
    if (m_error)
        return *m_error;
    collectFixed(root, result.fixedColumns);
    return result;
}

// The comparison a node makes: a constant text beside a number compares as a number when it
// reads as one, as the evaluator decides.
semantics::CompareMode SqlCompiler::resolvedMode(const Node &node, const Node *&constText) const
{
    const Node &left = *node.args[0];
    const Node &right = *node.args[1];
    auto mode = semantics::compareMode(left, right);
    constText = mode == semantics::CompareMode::ConstTextLeft    ? &left
                : mode == semantics::CompareMode::ConstTextRight ? &right
                                                                 : nullptr;
    if (constText) {
        const QString value = semantics::asText(Evaluator(m_bound).evaluate(*constText));
        mode = semantics::parseNumber(value) ? semantics::CompareMode::Number : semantics::CompareMode::Text;
    }
    return mode;
}

// Only a term every selected row must meet, comparing a bare column with a constant the way SQL
// compares them as written ("Gray" = ?), fixes the column: not one under OR or NOT, and not a
// number column compared as text (CAST) or a text column compared as a number.
void SqlCompiler::collectFixed(const Node &node, QStringList &columns) const
{
    if (node.constant)
        return;
    if (node.kind == Node::Kind::Binary && node.op == Op::And) {
        collectFixed(*node.args[0], columns);
        collectFixed(*node.args[1], columns);
        return;
    }
    if (node.kind != Node::Kind::Binary || node.op != Op::Eq || node.type != Type::Bool)
        return;
    const Node &left = *node.args[0];
    const Node &right = *node.args[1];
    const Node *column = left.constant ? &right : right.constant ? &left : nullptr;
    if (!column || column->kind != Node::Kind::Name || column->info.kind != NameInfo::Kind::Column)
        return;
    const Node *constText = nullptr;
    const auto mode = resolvedMode(node, constText);
    const bool asItself =
        mode == semantics::CompareMode::Number ? column->type == Type::Number : column->type == Type::Text;
    if (asItself && !columns.contains(column->info.sqlColumn))
        columns << column->info.sqlColumn;
}

SqlCompiler::Fragment SqlCompiler::fail(const Node &node, const QString &what)
{
    if (!m_error)
        m_error = makeError(NoSqlForm, QStringLiteral("%1 at %2 has no SQL form").arg(what).arg(node.pos));
    return {};
}

// PostgreSQL must know each parameter's type when the statement is prepared ("? || ?" has none);
// SQLite takes the bound value's own type.
SqlCompiler::Fragment SqlCompiler::textParam(const QString &value)
{
    if (value.contains(QChar(0))) {
        // Not NoSqlForm: filtering in memory instead would compare what the stores cannot.
        m_error = makeError(RefusedValue, QStringLiteral("A text in the filter holds a NUL character"));
        return {};
    }
    return SqlCondition{m_dialect == Dialect::PostgreSql ? QStringLiteral("CAST(? AS TEXT)")
                                                         : QStringLiteral("?"),
                        // A null QString would be bound as NULL, which matches nothing.
                        {value.isNull() ? QStringLiteral("") : value}};
}

SqlCompiler::Fragment SqlCompiler::numberParam(double value, bool integerCast) const
{
    const bool whole = std::trunc(value) == value && std::fabs(value) < 9e15;
    const QVariant v = whole ? QVariant(qlonglong(value)) : QVariant(value);
    if (m_dialect == Dialect::Sqlite)
        return SqlCondition{QStringLiteral("?"), {v}};
    // BIGINT keeps an index on an integer column usable; substr() wants INTEGER arguments.
    const char *type = integerCast ? "INTEGER" : whole ? "BIGINT" : "DOUBLE PRECISION";
    return SqlCondition{QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type)), {v}};
}

SqlCompiler::Fragment SqlCompiler::listNumberParam(double value) const
{
    // The planner weighs a list of BIGINT values on an INTEGER column otherwise than the same list
    // written out (INTEGER literals): for the program limit's 30 values over 650 000 of 1 000 000
    // issues it counted through the program key, 47 ms, instead of scanning a narrower index, 35 ms.
    const bool fits = std::trunc(value) == value && value >= double(std::numeric_limits<qint32>::min()) &&
                      value <= double(std::numeric_limits<qint32>::max());
    return numberParam(value, fits && m_dialect == Dialect::PostgreSql);
}

std::optional<double> SqlCompiler::constantNumber(const Node &node) const
{
    if (!node.constant)
        return std::nullopt;
    return semantics::asNumber(Evaluator(m_bound).evaluate(node));
}

SqlCompiler::Fragment SqlCompiler::condition(const Node &node)
{
    if (node.constant)
        return sql(semantics::asBool(Evaluator(m_bound).evaluate(node)) ? QStringLiteral("(1 = 1)")
                                                                        : QStringLiteral("(1 = 0)"));
    if (node.type == Type::Text)
        return join({sql(QStringLiteral("(")), comparedText(node), sql(QStringLiteral(" <> '')"))});
    if (node.type == Type::Number) {
        if (auto in = listMembership(node, true))
            return *in;
        return join({sql(QStringLiteral("(")), number(node), sql(QStringLiteral(" <> 0)"))});
    }
    if (node.kind == Node::Kind::Unary)
        return join({sql(QStringLiteral("(NOT ")), condition(*node.args[0]), sql(QStringLiteral(")"))});
    if (node.op == Op::And || node.op == Op::Or)
        return join({sql(QStringLiteral("(")), condition(*node.args[0]),
                     sql(node.op == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")),
                     condition(*node.args[1]), sql(QStringLiteral(")"))});
    return comparison(node);
}

SqlCompiler::Fragment SqlCompiler::comparison(const Node &node)
{
    const Node &left = *node.args[0];
    const Node &right = *node.args[1];
    const Node *constText = nullptr;
    const auto mode = resolvedMode(node, constText);
    const QString op = comparisonSql(node.op);
    if (mode == semantics::CompareMode::Number) {
        if (auto in = listMembership(left, node.op, right))
            return *in;
        auto side = [&](const Node &n) {
            return &n == constText ? numberParam(*semantics::parseNumber(
                                         semantics::asText(Evaluator(m_bound).evaluate(n))))
                                   : number(n);
        };
        return join({sql(QStringLiteral("(")), side(left), sql(op), side(right), sql(QStringLiteral(")"))});
    }
    // "<" and ">" follow the lists' order (the collation the keys sort by), not the bytes, so a
    // range filter keeps the rows the list shows on its side. Equality needs no collation and
    // keeps indexes usable.
    const QString collate =
        semantics::isOrdering(node.op) ? QStringLiteral(" COLLATE ") + Store::collation(false) : QString();
    return join({sql(QStringLiteral("(")), comparedText(left), sql(op), comparedText(right),
                 sql(collate + QStringLiteral(")"))});
}

// Texts compare without their trailing blanks. Stored values and bound constants are already
// clipped; anything computed from a column could end in blanks and is trimmed in SQL.
SqlCompiler::Fragment SqlCompiler::comparedText(const Node &node)
{
    if (node.constant)
        return textParam(semantics::clip(semantics::asText(Evaluator(m_bound).evaluate(node))));
    if (knownClipped(node))
        return text(node);
    return join({sql(QStringLiteral("RTRIM(")), text(node), sql(QStringLiteral(")"))});
}

bool SqlCompiler::knownClipped(const Node &node) const
{
    if (node.kind == Node::Kind::Name)
        return true; // texts are stored clipped; numbers written as text have no blanks
    if (node.type != Type::Text)
        return true;
    if (node.kind == Node::Kind::Call)
        return node.function == Function::Clip ||
               (node.function == Function::Upper && knownClipped(*node.args[0]));
    return false;
}

SqlCompiler::Fragment SqlCompiler::text(const Node &node)
{
    if (node.constant)
        return textParam(semantics::asText(Evaluator(m_bound).evaluate(node)));
    if (node.type != Type::Text)
        return join({sql(QStringLiteral("CAST(")), number(node), sql(QStringLiteral(" AS TEXT)"))});
    if (node.kind == Node::Kind::Name)
        return sql(node.info.sqlColumn);
    if (node.kind == Node::Kind::Binary) // &
        return join({sql(QStringLiteral("(")), text(*node.args[0]), sql(QStringLiteral(" || ")),
                     text(*node.args[1]), sql(QStringLiteral(")"))});
    switch (node.function) {
    case Function::Upper:
        return join({sql(QStringLiteral("UPPER(")), text(*node.args[0]), sql(QStringLiteral(")"))});
    case Function::Clip:
        return join({sql(QStringLiteral("RTRIM(")), text(*node.args[0]), sql(QStringLiteral(")"))});
    case Function::Sub: {
        const auto start = constantNumber(*node.args[1]);
        const auto length = constantNumber(*node.args[2]);
        if (!start || !length || *start < 1 || *length < 0 || std::trunc(*start) != *start ||
            std::trunc(*length) != *length)
            return fail(node, QStringLiteral("SUB with a start or length other than a whole number"));
        return join({sql(QStringLiteral("SUBSTR(")), text(*node.args[0]), sql(QStringLiteral(", ")),
                     numberParam(double(semantics::position(*start)), true), sql(QStringLiteral(", ")),
                     numberParam(double(semantics::position(*length)), true), sql(QStringLiteral(")"))});
    }
    case Function::Format:
        return fail(node, QStringLiteral("FORMAT of a column"));
    case Function::Instring:
        break;
    }
    return fail(node, QStringLiteral("expression"));
}

SqlCompiler::Fragment SqlCompiler::number(const Node &node)
{
    if (node.constant)
        return numberParam(semantics::asNumber(Evaluator(m_bound).evaluate(node)));
    if (node.type == Type::Text)
        return fail(node, QStringLiteral("text used as a number"));
    if (node.type == Type::Bool)
        return join({sql(QStringLiteral("(CASE WHEN ")), condition(node),
                     sql(QStringLiteral(" THEN 1 ELSE 0 END)"))});
    if (node.kind == Node::Kind::Name)
        return sql(node.info.sqlColumn);
    if (node.kind == Node::Kind::Call)
        return instring(node);
    if (node.kind == Node::Kind::Unary)
        return join({sql(QStringLiteral("(-")), number(*node.args[0]), sql(QStringLiteral(")"))});
    const Fragment a = number(*node.args[0]);
    const Fragment b = number(*node.args[1]);
    switch (node.op) {
    case Op::Add:
        return join({sql(QStringLiteral("(")), a, sql(QStringLiteral(" + ")), b, sql(QStringLiteral(")"))});
    case Op::Sub:
        return join({sql(QStringLiteral("(")), a, sql(QStringLiteral(" - ")), b, sql(QStringLiteral(")"))});
    case Op::Mul:
        return join({sql(QStringLiteral("(")), a, sql(QStringLiteral(" * ")), b, sql(QStringLiteral(")"))});
    default: {
        // Division is always real and a division by zero gives 0, as in memory.
        const QString real = m_dialect == Dialect::PostgreSql ? QStringLiteral(" AS DOUBLE PRECISION) / ")
                                                              : QStringLiteral(" AS REAL) / ");
        return join({sql(QStringLiteral("(CASE WHEN ")), b, sql(QStringLiteral(" = 0 THEN 0 ELSE CAST(")), a,
                     sql(real), b, sql(QStringLiteral(" END)"))});
    }
    }
}

namespace {

constexpr qsizetype kMaxListValues = 1000;
constexpr qsizetype kManyListValues = 10000;
constexpr qsizetype kMaxListSpans = 100000;
// A tag names a row by its ID and at most two further values.
constexpr size_t kMaxTupleColumns = 3;

// The parts of a chain of "&", in order.
void concatParts(const Node &node, std::vector<const Node *> &parts)
{
    if (node.kind == Node::Kind::Binary && node.op == Op::Concat) {
        concatParts(*node.args[0], parts);
        concatParts(*node.args[1], parts);
    } else {
        parts.push_back(&node);
    }
}

// The set's table is named by a hash of its values, so that the same list names the same table.
void nameSet(ValueSet &set)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (set.numbers) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&set.width), sizeof set.width));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(set.numbers->data()),
                                    qsizetype(set.numbers->size() * sizeof(qint64))));
    } else {
        hash.addData(set.json);
    }
    set.table = QStringLiteral("_tarvo_set_") + QString::fromLatin1(hash.result().toHex().left(20));
}

// The values' set: whole numbers as they are, other numbers and texts as a JSON array.
ValueSet valueSet(const QVariantList &values, bool numeric)
{
    ValueSet set;
    const bool integers = std::all_of(values.begin(), values.end(),
                                      [](const QVariant &v) { return v.typeId() == QMetaType::LongLong; });
    set.kind = !numeric ? ValueSet::Kind::Text : integers ? ValueSet::Kind::Integer : ValueSet::Kind::Real;
    if (set.kind == ValueSet::Kind::Integer) {
        auto numbers = std::make_shared<std::vector<qint64>>();
        numbers->reserve(size_t(values.size()));
        for (const QVariant &v : values)
            numbers->push_back(v.toLongLong());
        set.numbers = std::move(numbers);
    } else if (set.kind == ValueSet::Kind::Text) {
        QJsonArray array;
        for (const QVariant &v : values)
            array.append(v.toString());
        set.json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    } else {
        set.json.reserve(values.size() * 8);
        set.json += '[';
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                set.json += ',';
            set.json += QByteArray::number(values.at(i).toDouble(), 'g', 17);
        }
        set.json += ']';
    }
    nameSet(set);
    return set;
}

bool mayBeInNumber(QChar c)
{
    return c.isDigit() || c == u'.' || c == u'-' || c == u'+';
}

// The tuples' set: whole numbers as they are, a tuple's values one after another; others as a
// JSON array of arrays, each of one tuple's values.
ValueSet tupleSet(const std::vector<QVariantList> &tuples)
{
    ValueSet set;
    set.width = int(tuples.front().size());
    bool integers = true;
    for (const QVariantList &t : tuples)
        integers = integers && std::all_of(t.begin(), t.end(), [](const QVariant &v) {
                       return v.typeId() == QMetaType::LongLong;
                   });
    set.kind = integers ? ValueSet::Kind::Integer : ValueSet::Kind::Real;
    if (integers) {
        auto numbers = std::make_shared<std::vector<qint64>>();
        numbers->reserve(tuples.size() * size_t(set.width));
        for (const QVariantList &t : tuples)
            for (const QVariant &v : t)
                numbers->push_back(v.toLongLong());
        set.numbers = std::move(numbers);
        nameSet(set);
        return set;
    }
    set.json = "[";
    for (size_t i = 0; i < tuples.size(); ++i) {
        set.json += i == 0 ? "[" : ",[";
        for (qsizetype c = 0; c < tuples[i].size(); ++c) {
            if (c > 0)
                set.json += ',';
            set.json += QByteArray::number(tuples[i].at(c).toDouble(), 'g', 17);
        }
        set.json += ']';
    }
    set.json += ']';
    nameSet(set);
    return set;
}

} // namespace

std::optional<SqlCompiler::Fragment> SqlCompiler::listMembership(const Node &left, Op op, const Node &right)
{
    // INSTRING gives 0 for no hit and a position from 1 for a hit.
    const Node *call = &left;
    const Node *other = &right;
    if (!right.constant) {
        std::swap(call, other);
        // 0 < x is x > 0, 0 = x is x = 0
        if (op == Op::Lt)
            op = Op::Gt;
        else if (op == Op::Ge)
            op = Op::Le;
        else if (op != Op::Eq && op != Op::Ne)
            return std::nullopt;
    }
    const auto value = constantNumber(*other);
    if (!value || *value != 0)
        return std::nullopt;
    if (op == Op::Gt || op == Op::Ne)
        return listMembership(*call, true);
    if (op == Op::Eq || op == Op::Le)
        return listMembership(*call, false);
    return std::nullopt;
}

std::optional<SqlCompiler::Fragment> SqlCompiler::boundSetMembership(const std::vector<const Node *> &parts,
                                                                     const Node &listNode, bool member)
{
    // A name bound to a set of whole numbers, and a needle of its text's form: "|", the columns
    // apart by ",", "|".
    if (listNode.kind != Node::Kind::Name)
        return std::nullopt;
    const QVariant bound = m_bound.value(listNode.name);
    if (bound.metaType() != QMetaType::fromType<NumberSet>())
        return std::nullopt;
    const NumberSet numbers = bound.value<NumberSet>();
    if (numbers.members() <= kMaxListValues || size_t(numbers.width) > kMaxTupleColumns ||
        parts.size() != size_t(numbers.width) * 2 + 1)
        return std::nullopt;
    const auto text = [this](const Node *p) { return semantics::asText(Evaluator(m_bound).evaluate(*p)); };
    QStringList row;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Node *p = parts[i];
        if (i % 2 == 0) {
            const QString expected =
                i == 0 || i + 1 == parts.size() ? QStringLiteral("|") : QStringLiteral(",");
            if (!p->constant || text(p) != expected)
                return std::nullopt;
            continue;
        }
        if (p->constant || p->kind != Node::Kind::Name || p->info.kind != NameInfo::Kind::Column ||
            p->type != Type::Number)
            return std::nullopt;
        row << p->info.sqlColumn;
    }
    ValueSet set;
    set.kind = ValueSet::Kind::Integer;
    set.width = numbers.width;
    set.numbers = numbers.numbers;
    nameSet(set);
    return inSet(row, member, std::move(set), numbers.members());
}

SqlCompiler::Fragment SqlCompiler::inSet(QStringList columns, bool member, ValueSet set,
                                         qsizetype members) const
{
    const QString schema =
        m_dialect == Dialect::PostgreSql ? QStringLiteral("pg_temp.") : QStringLiteral("temp.");
    // SQLite looks every value of a set up in an index on the column, times each value of any
    // other IN on the index: 40 programs times 50 000 tags took 0.4 s for a count. A set that
    // large is rather a test on the rows the rest of the query reads (unary plus keeps the
    // column's index out of it); a smaller one still finds its rows through the index.
    const bool test = m_dialect == Dialect::Sqlite && members >= kManyListValues;
    QStringList read;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (test)
            columns[c].prepend(u'+');
        read << RecordLayout::quote(ValueSets::column(int(c)));
    }
    Fragment out =
        sql(QStringLiteral("(%1%2 (SELECT %3 FROM %4%5))")
                .arg(columns.size() == 1 ? columns.front() : u'(' + columns.join(QStringLiteral(", ")) + u')',
                     member ? QStringLiteral(" IN") : QStringLiteral(" NOT IN"),
                     read.join(QStringLiteral(", ")), schema, RecordLayout::quote(set.table)));
    out.sets.push_back(std::move(set));
    return out;
}

std::optional<SqlCompiler::Fragment> SqlCompiler::listMembership(const Node &node, bool member)
{
    if (node.kind != Node::Kind::Call || node.function != Function::Instring || !node.args[1]->constant ||
        node.args[0]->constant)
        return std::nullopt;
    for (size_t i = 2; i < node.args.size(); ++i)
        if (constantNumber(*node.args[i]) != std::optional<double>(1))
            return std::nullopt;
    std::vector<const Node *> parts;
    concatParts(*node.args[0], parts);
    if (auto bound = boundSetMembership(parts, *node.args[1], member))
        return bound;
    const auto columns =
        std::count_if(parts.begin(), parts.end(), [](const Node *p) { return !p->constant; });
    if (columns > 1)
        return tupleMembership(parts, *node.args[1], member);
    const auto column = std::find_if(parts.begin(), parts.end(), [](const Node *p) { return !p->constant; });
    if (columns != 1 || (*column)->kind != Node::Kind::Name || (*column)->info.kind != NameInfo::Kind::Column)
        return std::nullopt;
    QString prefix, suffix;
    for (auto p = parts.begin(); p != parts.end(); ++p)
        if (p != column)
            (p < column ? prefix : suffix) += semantics::asText(Evaluator(m_bound).evaluate(**p));
    if (prefix.isEmpty() || suffix.isEmpty())
        return std::nullopt;
    const bool numeric = (*column)->type == Type::Number;
    const QString list = semantics::asText(Evaluator(m_bound).evaluate(*node.args[1]));

    // Every text between an occurrence of the prefix and a later one of the suffix is a value
    // whose needle the list holds; a number column holds only those that a number prints as.
    // A tag list of IDs holds tens of thousands of whole numbers: each is read in place and kept
    // once by its value; any other span is read as text.
    QVariantList values;
    QSet<QString> seen;
    QSet<qint64> seenWhole;
    qsizetype spans = 0;
    for (qsizetype i = list.indexOf(prefix); i >= 0; i = list.indexOf(prefix, i + 1)) {
        const qsizetype from = i + prefix.size();
        for (qsizetype j = list.indexOf(suffix, from); j >= 0; j = list.indexOf(suffix, j + 1)) {
            // A number column stops at the first span that is no number, so its spans grow with
            // the list; those of a text column may grow with its square.
            if (++spans > kMaxListSpans && !numeric)
                return std::nullopt;
            const QStringView span = QStringView(list).mid(from, j - from);
            if (numeric && !std::all_of(span.begin(), span.end(), mayBeInNumber))
                break; // no longer span prints as a number either
            if (const auto whole = numeric ? semantics::printedWholeNumber(span) : std::nullopt) {
                const qsizetype kept = seenWhole.size();
                seenWhole.insert(*whole);
                if (seenWhole.size() != kept)
                    values << QVariant(qlonglong(*whole));
                continue;
            }
            const QString value = span.toString();
            if (seen.contains(value))
                continue;
            seen.insert(value);
            if (!numeric) {
                values << value;
            } else if (const auto n = semantics::parseNumber(value);
                       n && semantics::numberText(*n) == value) {
                values << numberParam(*n).params.front();
            }
        }
    }
    if (values.isEmpty())
        return sql(member ? QStringLiteral("(1 = 0)") : QStringLiteral("(1 = 1)"));
    if (values.size() > kMaxListValues) {
        // The tagged rows of a search can be half a million: a set the database looks rows up in.
        return inSet({(*column)->info.sqlColumn}, member, valueSet(values, numeric), values.size());
    }
    Fragment out = join({sql(QStringLiteral("(")), sql((*column)->info.sqlColumn),
                         sql(member ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN ("))});
    for (qsizetype v = 0; v < values.size(); ++v)
        out = join({out, sql(v == 0 ? QString() : QStringLiteral(", ")),
                    numeric ? listNumberParam(values.at(v).toDouble()) : textParam(values.at(v).toString())});
    return join({out, sql(QStringLiteral("))"))});
}

std::optional<SqlCompiler::Fragment> SqlCompiler::tupleMembership(const std::vector<const Node *> &parts,
                                                                  const Node &listNode, bool member)
{
    // The needle is a constant text before, between and after number columns: "|" & a & "," & b & "|".
    std::vector<const Node *> columns;
    QStringList separators{QString()};
    for (const Node *p : parts) {
        if (p->constant) {
            separators.back() += semantics::asText(Evaluator(m_bound).evaluate(*p));
            continue;
        }
        if (p->kind != Node::Kind::Name || p->info.kind != NameInfo::Kind::Column || p->type != Type::Number)
            return std::nullopt;
        columns.push_back(p);
        separators << QString();
    }
    if (columns.size() > kMaxTupleColumns || separators.front().isEmpty())
        return std::nullopt;
    // A number as the needle prints it ends where its separator begins only when that separator
    // starts with no character a number is written with: then each hit reads back one way.
    for (qsizetype i = 1; i < separators.size(); ++i)
        if (separators.at(i).isEmpty() || mayBeInNumber(separators.at(i).front()))
            return std::nullopt;
    const QString list = semantics::asText(Evaluator(m_bound).evaluate(listNode));
    const QString &prefix = separators.front();

    std::vector<QVariantList> tuples;
    QSet<QString> seen;
    for (qsizetype i = list.indexOf(prefix); i >= 0; i = list.indexOf(prefix, i + 1)) {
        qsizetype at = i + prefix.size();
        QVariantList tuple;
        for (size_t c = 0; c < columns.size(); ++c) {
            qsizetype end = at;
            while (end < list.size() && mayBeInNumber(list.at(end)))
                ++end;
            const QString value = list.mid(at, end - at);
            const auto n = semantics::parseNumber(value);
            const QString &after = separators.at(qsizetype(c) + 1);
            if (!n || semantics::numberText(*n) != value || !QStringView(list).mid(end).startsWith(after))
                break;
            tuple << numberParam(*n).params.front();
            at = end + after.size();
        }
        if (tuple.size() != qsizetype(columns.size()))
            continue;
        QString text;
        for (const QVariant &v : std::as_const(tuple))
            text += v.toString() + u',';
        if (seen.contains(text))
            continue;
        seen.insert(text);
        tuples.push_back(std::move(tuple));
    }
    if (tuples.empty())
        return sql(member ? QStringLiteral("(1 = 0)") : QStringLiteral("(1 = 1)"));

    // The row's values as one, tested against the tuples: a set the database looks rows up in.
    QStringList row;
    for (const Node *column : columns)
        row << column->info.sqlColumn;
    return inSet(row, member, tupleSet(tuples), qsizetype(tuples.size()));
}

// INSTRING(needle, haystack[, 1[, start]]) as instr() or strpos() on the haystack from `start`.
SqlCompiler::Fragment SqlCompiler::instring(const Node &node)
{
    const auto step = node.args.size() > 2 ? constantNumber(*node.args[2]) : std::optional<double>(1);
    auto start = node.args.size() > 3 ? constantNumber(*node.args[3]) : std::optional<double>(1);
    if (!step || *step != 1 || !start || *start < 1 || std::trunc(*start) != *start)
        return fail(node, QStringLiteral("INSTRING with a step other than 1 or a variable start"));
    start = double(semantics::position(*start));
    const Fragment needle = text(*node.args[0]);
    Fragment haystack = text(*node.args[1]);
    if (*start > 1)
        haystack = join({sql(QStringLiteral("SUBSTR(")), haystack, sql(QStringLiteral(", ")),
                         numberParam(*start, true), sql(QStringLiteral(")"))});
    const Fragment found = m_dialect == Dialect::PostgreSql
                               ? join({sql(QStringLiteral("STRPOS(")), haystack, sql(QStringLiteral(", ")),
                                       needle, sql(QStringLiteral(")"))})
                               : join({sql(QStringLiteral("INSTR(")), haystack, sql(QStringLiteral(", ")),
                                       needle, sql(QStringLiteral(")"))});
    if (*start == 1)
        return found;
    return join({sql(QStringLiteral("(CASE WHEN ")), found, sql(QStringLiteral(" = 0 THEN 0 ELSE ")), found,
                 sql(QStringLiteral(" + ")), numberParam(*start - 1), sql(QStringLiteral(" END)"))});
}

} // namespace tarvo::data::expr
