/*
 * Reads through libpq on the connection that Qt's driver already holds, so that they produce the
 * same values the driver would. execute() turns each parameter into the text the driver writes.
 * For prepared runs, it prepares each SQL text once under a numbered name cached in m_names, and a
 * Busy guard stamps the shared clock while libpq runs. readRecords(), readValues() and
 * readIntegers() decode the text results column by column through PostgresDecoder, which picks a
 * fast path per column from the field type and the column's type. The column after the requested
 * fields carries the row id. copySet() streams whole numbers with COPY, and plannedRows() reads
 * the row estimate from an EXPLAIN.
 */
#include "platform/data/PostgresStatements.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/PostgresStore.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <vector>

namespace tarvo::data {

namespace {

// Whether Qt's driver writes the value as NULL: a null variant, text, byte array or date.
bool isNullParameter(const QVariant &v)
{
    // An empty but non-null QString, such as QString(""), is not NULL; only a default-constructed
    // one is.
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    default:
        return false;
    }
}

// A parameter as the text Qt's driver writes into its EXECUTE; false for NULL.
bool parameterText(const QVariant &v, QByteArray &out)
{
    // On false, `out` is left untouched and the caller passes a null pointer, which libpq sends as
    // SQL NULL.
    if (isNullParameter(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        out = v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        // Signed types go through toLongLong and unsigned ones through toULongLong, so a value
        // above the qint64 maximum keeps its digits.
        out = QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out = QByteArray::number(v.toULongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and the infinities use the spellings PostgreSQL's float input takes; any other value
        // uses the shortest round-trip form, so 0.1 becomes "0.1".
        if (std::isnan(d))
            out = QByteArrayLiteral("NaN");
        else if (std::isinf(d))
            out = d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        else
            out = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QByteArray:
        // This is bytea's hex input form: bytes 0x01 and 0xFF become "\x01ff".
        out = QByteArrayLiteral("\\x") + v.toByteArray().toHex();
        return true;
    case QMetaType::QDate:
        out = v.toDate().toString(Qt::ISODate).toUtf8();
        return true;
    case QMetaType::QTime:
        // Times and date-times keep their milliseconds; dates are plain ISO.
        out = v.toTime().toString(Qt::ISODateWithMs).toUtf8();
        return true;
    case QMetaType::QDateTime:
        out = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        return true;
    default:
        // Any other type, including QString, is sent as its UTF-8 text.
        out = v.toString().toUtf8();
        return true;
    }
}

// PostgreSQL type numbers (pg_type.oid) of the results the stores read.
enum PgType : Oid {
    PgBool = 16,
    PgBytea = 17,
    PgInt8 = 20,
    PgInt2 = 21,
    PgInt4 = 23,
    PgText = 25,
    PgOid = 26,
    PgFloat4 = 700,
    PgFloat8 = 701,
    PgBpchar = 1042,
    PgVarchar = 1043,
    PgDate = 1082,
    PgTime = 1083,
    PgTimestamp = 1114,
    PgTimestampTz = 1184,
    PgNumeric = 1700,
};

// The type Qt's driver gives a column of this PostgreSQL type.
QMetaType qtType(Oid type)
{
    // Used for the type of a NULL column's value. Numeric columns come out as double, and any type
    // not listed here comes out as QString.
    switch (type) {
    case PgBool:
        return QMetaType::fromType<bool>();
    case PgInt2:
    case PgInt4:
    case PgOid:
        return QMetaType::fromType<int>();
    case PgInt8:
        return QMetaType::fromType<qlonglong>();
    case PgFloat4:
    case PgFloat8:
    case PgNumeric:
        return QMetaType::fromType<double>();
    case PgBytea:
        return QMetaType::fromType<QByteArray>();
    case PgDate:
        return QMetaType::fromType<QDate>();
    case PgTime:
        return QMetaType::fromType<QTime>();
    case PgTimestamp:
    case PgTimestampTz:
        return QMetaType::fromType<QDateTime>();
    default:
        return QMetaType::fromType<QString>();
    }
}

bool parseInteger(const char *text, int bytes, qint64 &out)
{
    const auto [end, ec] = std::from_chars(text, text + bytes, out);
    // The whole text must be consumed without overflow, so "12a", "" or a 20-digit value fails,
    // and the caller falls back to the driver's conversion.
    return ec == std::errc() && end == text + bytes;
}

// A floating point text of the server ("NaN", "Infinity" and "-Infinity" among them).
double parseDouble(const char *text, int bytes)
{
    double d = 0;
    const auto [end, ec] = std::from_chars(text, text + bytes, d);
    // Text that from_chars parses in full is returned as is; otherwise the server's three special
    // spellings are tried, and any other text gives 0.
    if (ec == std::errc() && end == text + bytes)
        return d;
    const QByteArrayView v(text, bytes);
    if (v == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (v == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (v == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return 0;
}

QByteArray unescapeBytes(const char *text)
{
    size_t length = 0;
    // PQunescapeBytea decodes the server's bytea text into a buffer that libpq allocates; it is
    // copied into the QByteArray and then freed with PQfreemem.
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
    QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
    PQfreemem(bytes);
    return out;
}

// A value as Qt's driver gives it from the text of a column of this type.
QVariant qtValue(Oid type, const char *text, int bytes)
{
    switch (type) {
    case PgBool:
        // The server writes booleans as "t" or "f".
        return QVariant(bytes > 0 && text[0] == 't');
    case PgInt2:
    case PgInt4:
    case PgOid:
        // A text that does not parse as an int gives 0, as with QByteArrayView::toInt.
        return QVariant(QByteArrayView(text, bytes).toInt());
    case PgInt8:
        return QVariant(qlonglong(QByteArrayView(text, bytes).toLongLong()));
    case PgFloat4:
    case PgFloat8:
    case PgNumeric:
        return QVariant(parseDouble(text, bytes));
    case PgBytea:
        return QVariant(unescapeBytes(text));
    default:
        return QVariant(QString::fromUtf8(text, bytes));
    }
}

// Column i of a libpq text result, in the field type's C++ type, equal to what Qt's driver and
// RecordReader::storedValue() make of it. The column types the stores create are read straight from their
// text; any other goes the driver's way.
class PostgresDecoder final {
  public:
    // There is one Column per result column. With `fields` empty, column i is layout field i;
    // otherwise it is field fields[i]. The kind is fixed here once, so each row only switches on
    // it.
    PostgresDecoder(const PGresult *result, const RecordLayout &layout, const std::vector<int> &fields,
                    int count)
    {
        m_columns.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const FieldDecl &field = layout.field(fields.empty() ? i : fields[size_t(i)]);
            const Oid type = PQftype(result, i);
            m_columns.push_back({&field, type, kindOf(field.type, type)});
        }
    }

    void decode(const PGresult *result, int row, int i, QVariant &v) const
    {
        const Column &c = m_columns[size_t(i)];
        if (PQgetisnull(result, row, i)) {
            // A NULL becomes a null of the driver's type passed through storedValue(), the same as
            // the driver's path would give.
            v = RecordReader::storedValue(*c.field, QVariant(qtType(c.type), nullptr));
            return;
        }
        const char *text = PQgetvalue(result, row, i);
        const int bytes = PQgetlength(result, row, i);
        switch (c.kind) {
        case Kind::Integer: {
            qint64 n = 0;
            // Integer text that does not parse cleanly falls back to the driver's conversion
            // followed by storedValue().
            v = parseInteger(text, bytes, n)
                    ? QVariant(n)
                    : RecordReader::storedValue(*c.field, qtValue(c.type, text, bytes));
            break;
        }
        case Kind::Double:
            v = QVariant(parseDouble(text, bytes));
            break;
        case Kind::Text:
            // An empty text reuses the shared empty-but-non-null string, so it stays distinct from
            // NULL without a fresh allocation per row.
            v = bytes > 0 ? QVariant(QString::fromUtf8(text, bytes)) : m_emptyText;
            break;
        case Kind::Bytes:
            // An empty value, or the hex output "\x" with no digits, means zero bytes and reuses
            // the shared empty array.
            v = bytes == 0 || (bytes == 2 && text[0] == '\\' && text[1] == 'x')
                    ? m_emptyBytes
                    : QVariant(unescapeBytes(text));
            break;
        case Kind::Other:
            v = RecordReader::storedValue(*c.field, qtValue(c.type, text, bytes));
            break;
        }
    }

  private:
    enum class Kind { Integer, Double, Text, Bytes, Other };
    struct Column {
        const FieldDecl *field;
        Oid type;
        Kind kind;
    };

    // A fast kind is chosen only when the column has the type expected for the field. For example,
    // a Real field read from a numeric column is Other and goes through qtValue() and
    // storedValue(). The default branch treats all remaining field types as integer columns.
    static Kind kindOf(FieldType field, Oid type)
    {
        switch (field) {
        case FieldType::Real:
        case FieldType::Decimal:
            return type == PgFloat8 || type == PgFloat4 ? Kind::Double : Kind::Other;
        case FieldType::String:
        case FieldType::CString:
        case FieldType::Memo:
            return type == PgText || type == PgVarchar ? Kind::Text : Kind::Other;
        case FieldType::Blob:
            return type == PgBytea ? Kind::Bytes : Kind::Other;
        default:
            return type == PgInt2 || type == PgInt4 || type == PgInt8 ? Kind::Integer : Kind::Other;
        }
    }

    std::vector<Column> m_columns;
    const QVariant m_emptyText{QStringLiteral("")};
    const QVariant m_emptyBytes{QByteArray("")};
};

// The integer in column i of a libpq text result, as Qt's driver and toLongLong() make it.
qint64 postgresInteger(const PGresult *result, int row, int i)
{
    // A NULL gives 0. Text that is not a plain integer goes through the driver's conversion, so
    // numeric "12.0" becomes the double 12 and then 12.
    if (PQgetisnull(result, row, i))
        return 0;
    const char *text = PQgetvalue(result, row, i);
    const int bytes = PQgetlength(result, row, i);
    qint64 n = 0;
    return parseInteger(text, bytes, n) ? n : qtValue(PQftype(result, i), text, bytes).toLongLong();
}

// Runs a statement through libpq, handing the result and each row number to onRow.
template <typename OnRow>
Result<void> postgresRows(PostgresStatements &statements, const QString &sql, const QVariantList &params,
                          OnRow onRow)
{
    // run() prepares the statement; the result is cleared when `result` leaves scope after onRow
    // has seen every row in order.
    auto result = statements.run(sql, params);
    if (!result)
        return result.error();
    const PGresult *r = result->get();
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row)
        onRow(r, row);
    return {};
}

} // namespace

void PostgresResultDeleter::operator()(PGresult *result) const
{
    PQclear(result);
}

PostgresStatements::PostgresStatements(PGconn *conn, QString location)
    : m_conn(conn), m_location(std::move(location))
{
}

PostgresStatements::Busy::Busy(PostgresStatements *statements)
    : m_clock(statements ? statements->m_busySince.get() : nullptr)
{
    if (m_clock)
        m_clock->store(clockNow());
}

qint64 PostgresStatements::clockNow()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The value is clamped to at least 1, because 0 on the busy clock means that no statement is
    // running.
    return std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

PostgresStatements::Busy::~Busy()
{
    if (m_clock)
        m_clock->store(0);
}

bool PostgresStatements::isFree() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    // PQTRANS_ACTIVE (a command still in progress) and PQTRANS_UNKNOWN (a bad connection) both
    // count as not free.
    return status == PQTRANS_IDLE || status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool PostgresStatements::discardPending()
{
    // PQgetResult returns null once the pending statement's results are used up.
    while (PGresult *result = PQgetResult(m_conn))
        PQclear(result);
    return isFree();
}

QByteArray PostgresStatements::numberedParameters(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    // `quote` holds the open quote character. A '?' inside single or double quotes is kept, so "a
    // = ? AND b = '?'" becomes "a = $1 AND b = '?'". A doubled quote closes and reopens, which
    // leaves the state right.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

Result<void> PostgresStatements::copySet(const QString &table, int width, const std::vector<qint64> &numbers)
{
    const QByteArray copy =
        QStringLiteral("COPY pg_temp.%1 FROM STDIN").arg(RecordLayout::quote(table)).toUtf8();
    PostgresResult started(PQexec(m_conn, copy.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        return resultError(started.get());
    // The data a block at a time: a row per member, its values apart by tabs.
    constexpr qsizetype kBlock = 256 * 1024;
    QByteArray block;
    block.reserve(kBlock + 64);
    // A width below 1 counts as 1. Only whole rows are sent, so a trailing remainder shorter than
    // `width` is left out.
    const size_t step = size_t(std::max(width, 1));
    bool sent = true;
    for (size_t at = 0; sent && at + step <= numbers.size(); at += step) {
        for (size_t c = 0; c < step; ++c) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, numbers[at + c]).ptr;
            block.append(digits, end - digits);
            // With width 2 and numbers {1, 2, 3, 4}, the data is "1\t2\n3\t4\n". 24 characters
            // hold any qint64.
            block.append(c + 1 < step ? '\t' : '\n');
        }
        if (block.size() >= kBlock) {
            // PQputCopyData returns 1 when the data is queued; any other value stops further
            // sending.
            sent = PQputCopyData(m_conn, block.constData(), int(block.size())) == 1;
            block.clear();
        }
    }
    if (sent && !block.isEmpty())
        sent = PQputCopyData(m_conn, block.constData(), int(block.size())) == 1;
    // Ending with an error message makes the server abort the copy, so a partly sent set is not
    // kept.
    const bool ended = PQputCopyEnd(m_conn, sent ? nullptr : "the set could not be sent") == 1;
    Error failed;
    bool ok = sent && ended;
    // Every result of the copy is taken, so that the connection is free again.
    while (PGresult *r = PQgetResult(m_conn)) {
        PostgresResult result(r);
        // Only the first failing result's error is kept, but the loop still drains them all.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) {
            ok = false;
            failed = resultError(r);
        }
    }
    if (!ok)
        return failed.code != 0 ? failed : resultError(nullptr);
    return {};
}

Error PostgresStatements::resultError(const PGresult *result) const
{
    // Without a result, only the connection's message is available and the SQLSTATE stays empty;
    // classifyNative maps the pair to an Error.
    const QString state = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    const QString text =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
    return PostgresStore::classifyNative(state, text);
}

Result<PostgresResult> PostgresStatements::run(const QString &sql, const QVariantList &params)
{
    return execute(sql, params, true);
}

Result<PostgresResult> PostgresStatements::runOnce(const QString &sql, const QVariantList &params)
{
    return execute(sql, params, false);
}

Result<PostgresResult> PostgresStatements::execute(const QString &sql, const QVariantList &params,
                                                   bool prepared)
{
    // PostgreSQL keeps no NUL in a text.
    for (const QVariant &p : params)
        if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)))
            return makeError(
                ErrorCode::InvalidRecordDeclaration,
                QStringLiteral("A text holding a NUL character cannot be stored in %1").arg(m_location));
    // Prepared statements are cached by their exact SQL text; an unprepared run skips the cache.
    auto found = prepared ? m_names.constFind(sql) : m_names.constEnd();
    if (prepared && found == m_names.constEnd()) {
        // Names run tarvo_read1, tarvo_read2, and so on. The count of cached names sets the next
        // number, and this file only ever adds entries.
        const QByteArray name = QByteArrayLiteral("tarvo_read") + QByteArray::number(m_names.size() + 1);
        PostgresResult prepared(
            PQprepare(m_conn, name.constData(), numberedParameters(sql).constData(), 0, nullptr));
        // A failed prepare caches nothing, so the next call with the same SQL tries again.
        if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return resultError(prepared.get());
        found = m_names.insert(sql, name);
    }
    // `texts` keeps each parameter's bytes alive until the call returns. Null entries in `values`
    // are NULLs, and parameters and results both use the text format.
    std::vector<QByteArray> texts(size_t(params.size()));
    std::vector<const char *> values(size_t(params.size()), nullptr);
    for (qsizetype i = 0; i < params.size(); ++i)
        if (parameterText(params.at(i), texts[size_t(i)]))
            values[size_t(i)] = texts[size_t(i)].constData();
    // The busy stamp covers only the libpq call.
    const Busy busy(this);
    PostgresResult result(prepared
                              ? PQexecPrepared(m_conn, found->constData(), int(params.size()), values.data(),
                                               nullptr, nullptr, 0)
                              : PQexecParams(m_conn, numberedParameters(sql).constData(), int(params.size()),
                                             nullptr, values.data(), nullptr, nullptr, 0));
    // Only a statement that returns rows succeeds; a command status such as PGRES_COMMAND_OK is
    // reported through resultError().
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return resultError(result.get());
    return result;
}

} // namespace tarvo::data

namespace tarvo::data {

Result<void> PostgresStatements::readRecords(const QString &sql, const QVariantList &params,
                                             const LayoutPtr &layout, const std::vector<int> &fields,
                                             std::vector<Record> &rows)
{
    auto result = run(sql, params);
    if (!result)
        return result.error();
    const PGresult *r = result->get();
    const bool partial = !fields.empty();
    // A partial read decodes only the listed fields into their layout slots; the other slots stay
    // null variants.
    const int n = partial ? int(fields.size()) : layout->fieldCount();
    const size_t fieldSlots = size_t(layout->fieldCount());
    const PostgresDecoder decoder(r, *layout, fields, n);
    const int count = PQntuples(r);
    rows.reserve(rows.size() + size_t(count));
    for (int row = 0; row < count; ++row) {
        std::vector<QVariant> values(fieldSlots);
        for (int i = 0; i < n; ++i)
            decoder.decode(r, row, i, values[size_t(partial ? fields[size_t(i)] : i)]);
        // The row id is read from column n, the first column after the decoded fields.
        rows.emplace_back(layout, std::move(values), postgresInteger(r, row, n));
        rows.back().setPartial(partial);
    }
    return {};
}

Result<void> PostgresStatements::readValues(const QString &sql, const QVariantList &params,
                                            const RecordLayout &layout, const std::vector<int> &fields,
                                            const RecordReader::RowValues &row)
{
    const int n = fields.empty() ? layout.fieldCount() : int(fields.size());
    // The same vector is reused for each row in column order, so the callback must copy any value
    // it keeps beyond its call.
    std::vector<QVariant> values(static_cast<size_t>(n));
    auto result = run(sql, params);
    if (!result)
        return result.error();
    const PGresult *r = result->get();
    const PostgresDecoder decoder(r, layout, fields, n);
    const int count = PQntuples(r);
    for (int at = 0; at < count; ++at) {
        for (int i = 0; i < n; ++i)
            decoder.decode(r, at, i, values[size_t(i)]);
        row(values, postgresInteger(r, at, n));
    }
    return {};
}

Result<void> PostgresStatements::readIntegers(const QString &sql, const QVariantList &params,
                                              std::vector<qint64> &values)
{
    // Takes the first column of each row; a NULL gives 0.
    return postgresRows(*this, sql, params,
                        [&](const PGresult *r, int row) { values.push_back(postgresInteger(r, row, 0)); });
}

Result<qint64> PostgresStatements::integerOnce(const QString &sql, const QVariantList &params)
{
    auto result = runOnce(sql, params);
    if (!result)
        return result.error();
    // A NULL reads as empty text and gives 0, as does any text that is not an integer.
    return PQntuples(result->get()) > 0 ? QByteArray(PQgetvalue(result->get(), 0, 0)).toLongLong()
                                        : qint64(0);
}

Result<qint64> PostgresStatements::plannedRows(const QString &sql, const QVariantList &params)
{
    // Unprepared: a kept statement per list's filter would pile up on the connection.
    auto plan = runOnce(QStringLiteral("EXPLAIN ") + sql, params);
    if (!plan)
        return plan.error();
    // The plan's first line is its top node, with the rows the planner expects of it.
    const PGresult *r = plan->get();
    const QByteArray top = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    const qsizetype at = top.indexOf(" rows=");
    if (at < 0)
        return qint64(-1);
    bool ok = false;
    // The number runs from " rows=" up to the next space, so "Seq Scan on t  (cost=0.00..35.50
    // rows=2550 width=4)" gives 2550; text that does not parse gives -1.
    const qint64 rows = top.mid(at + 6, top.indexOf(' ', at + 6) - at - 6).toLongLong(&ok);
    return ok ? rows : qint64(-1);
}

} // namespace tarvo::data
