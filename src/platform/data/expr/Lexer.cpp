/*
 * Splits expression text into tokens in one left-to-right pass. The first character picks the
 * kind: a quoted string, a number, a name, an '@' picture, a parenthesis or comma, or else an
 * operator from kOperators. Each token records its 1-based start, and an End token closes the
 * list. The first error stops the scan, and its position is passed back through faultPosition.
 */
#include "platform/data/expr/Lexer.h"

#include "platform/data/expr/ExprTypes.h"

namespace tarvo::data::expr {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNamePart(QChar c)
{
    // The colon is allowed inside a name, so a prefixed name such as BUG:Category becomes one
    // token; a name can still start only with a letter or '_'.
    return c.isLetterOrNumber() || c == u'_' || c == u':';
}

// Two-character operators first, so that "<=" is not read as "<" then "=".
const char *const kOperators[] = {"<>", "~=", "<=", ">=", "=<", "=>", "~<", "~>", "=",
                                  "<",  ">",  "~",  "&",  "+",  "-",  "*",  "/"};

} // namespace

Result<std::vector<Token>> Lexer::tokenize(const QString &text, int *faultPosition)
{
    // The position is stored before the error is built, so the caller can place the cursor even
    // though the tokens are discarded.
    const auto fault = [faultPosition](int pos, QString message) {
        if (faultPosition)
            *faultPosition = pos;
        return makeError(SyntaxError, std::move(message));
    };
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const int pos = int(i) + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                // A doubled quote inside a string stands for one quote, so 'it''s' gives it's; a
                // single quote ends the string.
                if (text.at(i) == u'\'') {
                    if (i + 1 < n && text.at(i + 1) == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // A NUL character inside a string is rejected at its own position.
                if (text.at(i).isNull())
                    return fault(int(i) + 1,
                                 QStringLiteral("text with a NUL character at %1").arg(int(i) + 1));
                value += text.at(i++);
            }
            // An unterminated string is reported at the position of its opening quote, not at the
            // end of the text.
            if (!closed)
                return fault(pos, QStringLiteral("unterminated string at %1").arg(pos));
            tokens.push_back({Token::Kind::String, value, pos});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            // At most one decimal point is taken, so "1.2.3" lexes as "1.2" and then ".3".
            if (j < n && text.at(j) == u'.') {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            tokens.push_back({Token::Kind::Number, text.mid(i, j - i), pos});
            i = j;
        } else if (isNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(text.at(j)))
                ++j;
            tokens.push_back({Token::Kind::Name, text.mid(i, j - i), pos});
            i = j;
        } else if (c == u'@') {
            qsizetype j = i + 1;
            // A picture runs from '@' over letters, digits, '.' and '-' and is kept as written,
            // '@' included.
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'.' || text.at(j) == u'-'))
                ++j;
            tokens.push_back({Token::Kind::Picture, text.mid(i, j - i), pos});
            i = j;
        } else if (c == u'(' || c == u')' || c == u',') {
            const auto kind = c == u'('   ? Token::Kind::LParen
                              : c == u')' ? Token::Kind::RParen
                                          : Token::Kind::Comma;
            tokens.push_back({kind, QString(c), pos});
            ++i;
        } else {
            bool found = false;
            for (const char *op : kOperators) {
                const QString s = QString::fromLatin1(op);
                if (QStringView(text).sliced(i).startsWith(s)) {
                    tokens.push_back({Token::Kind::Operator, s, pos});
                    i += s.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                return fault(pos, QStringLiteral("unexpected %1 at %2").arg(c).arg(pos));
        }
    }
    // The End token sits one past the text, so an error about something missing there points just
    // after the last character.
    tokens.push_back({Token::Kind::End, {}, int(n) + 1});
    return tokens;
}

} // namespace tarvo::data::expr
