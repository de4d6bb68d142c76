// A column looked up in a list (INSTRING of a needle): the column IN its values, or in a temporary set.
#include "platform/data/RecordLayout.h"
#include "platform/data/ValueSets.h"
#include "platform/data/expr/Evaluator.h"
#include "platform/data/expr/NumberSet.h"
#include "platform/data/expr/SqlCompiler.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace tarvo::data::expr {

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

} // namespace tarvo::data::expr
