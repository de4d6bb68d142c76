/*
 * Splits CSV text into rows of fields, and tags each row with the line it starts on. A leading
 * byte-order mark is skipped. A field is either quoted or plain: in a quoted field a doubled quote
 * stands for one quote and line breaks may appear, while in a plain field any quote is an error. A
 * record ends at CRLF, LF, a lone CR or the end of the text. A record holding only one empty
 * unquoted field is a blank line and is dropped. The first malformed spot stops parsing with an
 * error naming its row.
 */
#include "platform/query/CsvReader.h"

#include "platform/runtime/Translator.h"

namespace tarvo::query {

namespace {

// The error code is 1, and the message puts the row number in front of the fault text.
Error malformed(int line, const QString &what)
{
    return makeError(1, translated("Row %1: %2").arg(line).arg(what));
}

} // namespace

Result<std::vector<CsvRow>> CsvReader::parse(const QString &text)
{
    std::vector<CsvRow> rows;
    // Starting past a U+FEFF mark keeps it out of the first field.
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const qsizetype n = text.size();
    int line = 1;
    while (i < n) {
        CsvRow row;
        row.line = line;
        QString field;
        bool quoted = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i < n && text.at(i) == u'"') {
                // A quoted field runs to the quote that is not doubled.
                const int startLine = line;
                quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == u'"') {
                        // Two quotes in a row inside a quoted field are one literal quote, so
                        // "a""b" yields a"b.
                        if (i + 1 < n && text.at(i + 1) == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Line breaks inside a quoted field still advance the count, so later rows
                    // report their true line; the unclosed-field error uses startLine instead.
                    if (c == u'\n')
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed)
                    return malformed(startLine, translated("a quoted field is not closed"));
                // After a closing quote only a comma or a record end may follow, so "ab"c is
                // refused.
                if (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n')
                    return malformed(line, translated("text follows the closing quote of a field"));
            } else {
                while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                    if (text.at(i) == u'"')
                        return malformed(line, translated("a quote inside a field that is not quoted"));
                    field += text.at(i);
                    ++i;
                }
            }
            row.fields << field;
            field.clear();
            if (i < n && text.at(i) == u',') {
                ++i;
                continue;
            }
            // End of the record: CRLF, LF, a lone CR, or the end of the text.
            if (i < n && text.at(i) == u'\r')
                ++i;
            if (i < n && text.at(i) == u'\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        // A blank line parses as one empty field and is skipped; a line holding only "" still
        // gives a row, because the field was quoted.
        if (quoted || !(row.fields.size() == 1 && row.fields.first().isEmpty()))
            rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace tarvo::query
