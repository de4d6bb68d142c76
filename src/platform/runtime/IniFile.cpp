/*
 * Reads and edits INI files line by line, keeping comments, blank lines and key order as they
 * were. Each public call takes the path's shared lock and reads all lines, either those a batch
 * holds or the file's. It finds the first section of a name and the first key in it
 * case-insensitively, then writes the whole list back through QSaveFile or into the batch. IniFile
 * objects on one cleaned absolute path share one Shared record through sharedForPath. A Batch
 * holds the lock and the lines from its constructor to commit(), and only the outermost one
 * writes, once and only if something changed.
 */
#include "platform/runtime/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvo {

// What every IniFile on one path shares: the lock, so that a read-modify-write of one object never
// interleaves with that of another, and the lines a batch holds. The lock is taken again by the
// batch's own thread for each read and change inside the batch.
struct IniFile::Shared {
    // Held by a batch from its constructor to commit(), so other threads wait for the whole batch.
    std::recursive_mutex lock;
    // Set only while a batch is open and its first read worked. When empty, reads and writes go to
    // the file.
    std::optional<QStringList> held;
    // Set by writeLines inside a batch; the last commit writes only when it is true.
    bool changed = false;
    // Nesting depth: the first batch reads the file and the last one writes it.
    int batches = 0;
};

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(u';');
}

// Text after ']' is ignored and the name is trimmed, so "[ Main ] ; note" gives "Main". A '['
// without a ']' is not a header.
bool sectionHeader(const QString &line, QString *name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return false;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// The key is the trimmed text before the first '=', and the value is everything after it,
// untrimmed: "a = b" gives key "a" and value " b". Comments, lines without '=' and lines with an
// empty key are not entries.
bool entry(const QString &line, QString *key, QString *value)
{
    if (isComment(line))
        return false;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

// The lines of a section: the header at `header`, its body up to (not including) `end`.
struct Span final {
    qsizetype header = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

// Finds the first header of that name; its body ends at the next header of any name, or at the end
// of the file. Later sections of the same name are not seen, and lines before the first header
// belong to no section.
Span findSection(const QStringList &lines, const QString &section)
{
    Span span;
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!sectionHeader(lines[i], &name))
            continue;
        if (span.found()) {
            span.end = i;
            return span;
        }
        if (sameName(name, section))
            span.header = i;
    }
    if (span.found())
        span.end = lines.size();
    return span;
}

qsizetype findKey(const QStringList &lines, Span span, const QString &key, QString *value = nullptr)
{
    QString name;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (entry(lines[i], &name, value) && sameName(name, key))
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Refuses names that would not read back as the same section or key once written.
Result<void> checkNames(const QString &section, const QString &key)
{
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return makeError(IniFile::ErrorInvalidEntry,
                         QStringLiteral("Invalid INI section name \"%1\"").arg(section));
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'['))
        return makeError(IniFile::ErrorInvalidEntry, QStringLiteral("Invalid INI key \"%1\"").arg(key));
    return {};
}

// Files copied from elsewhere may be in a Windows code page; taking them as such keeps their
// umlauts, where a UTF-8 reading would turn them into replacement characters for good.
QString decode(const QByteArray &bytes)
{
    // Tries UTF-8 first. On any error it tries windows-1252 when Qt has that codec, and last of
    // all Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    if (windows.isValid()) {
        text = windows.decode(bytes);
        if (!windows.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

} // namespace

// Prunes entries whose Shared is gone, then returns the live one for the path or makes a new one.
// Keys are compared as exact strings, so only paths that clean to the same text share a record.
std::shared_ptr<IniFile::Shared> IniFile::sharedForPath(const QString &path)
{
    static std::mutex registryLock;
    static std::map<QString, std::weak_ptr<IniFile::Shared>> registry;
    std::lock_guard guard(registryLock);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    std::weak_ptr<IniFile::Shared> &slot = registry[path];
    std::shared_ptr<IniFile::Shared> shared = slot.lock();
    if (!shared) {
        shared = std::make_shared<IniFile::Shared>();
        slot = shared;
    }
    return shared;
}

// The path is made absolute against the current directory and then cleaned, so "x/../a.ini" and
// "a.ini" share one Shared.
IniFile::IniFile(const QString &path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath())), m_shared(sharedForPath(m_path))
{
}

// Takes the lock and keeps it until commit(). Only the outermost batch reads the file; nested ones
// reuse its lines.
IniFile::Batch::Batch(const IniFile &file) : m_file(file)
{
    Shared &shared = *m_file.m_shared;
    shared.lock.lock();
    if (shared.batches++ == 0) {
        Result<QStringList> lines = m_file.readLines();
        shared.held = lines ? std::optional<QStringList>(std::move(lines).value()) : std::nullopt;
        shared.changed = false;
    }
}

// The result of the write is dropped here; call commit() to see it.
IniFile::Batch::~Batch()
{
    (void)commit();
}

Result<void> IniFile::Batch::commit()
{
    // A second commit, or the destructor after one, does nothing.
    if (std::exchange(m_ended, true))
        return {};
    Shared &shared = *m_file.m_shared;
    Result<void> written;
    if (--shared.batches == 0) {
        std::optional<QStringList> lines = std::exchange(shared.held, std::nullopt);
        if (lines && std::exchange(shared.changed, false))
            written = m_file.writeFile(*lines);
    }
    shared.lock.unlock();
    return written;
}

Result<QStringList> IniFile::readLines() const
{
    // Inside a batch the held lines are returned, not the file's.
    if (m_shared->held)
        return *m_shared->held;
    QFile file(m_path);
    // A missing file reads as empty, not as an error.
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorFileSystem,
                         QStringLiteral("Cannot read \"%1\": %2").arg(m_path, file.errorString()));
    QStringList lines = decode(file.readAll()).split(u'\n');
    // The line feed that ends the file leaves an empty last piece after the split.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Every carriage return before the line feed goes, not only one: a value that kept the rest
    // would lose it on the next write of any other key.
    for (QString &line : lines) {
        while (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

Result<void> IniFile::writeLines(const QStringList &lines)
{
    if (m_shared->held) {
        *m_shared->held = lines;
        m_shared->changed = true;
        return {};
    }
    return writeFile(lines);
}

Result<void> IniFile::writeFile(const QStringList &lines)
{
    // Always written as UTF-8 with line feeds, so a windows-1252 file becomes UTF-8 on its first
    // change. QSaveFile replaces the file only on commit(), so a failed write leaves the old file
    // in place.
    QSaveFile file(m_path);
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(ErrorFileSystem,
                         QStringLiteral("Cannot write \"%1\": %2").arg(m_path, file.errorString()));
    return {};
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    std::lock_guard guard(m_shared->lock);
    const Result<QStringList> lines = readLines();
    if (!lines)
        return defaultValue;
    const Span span = findSection(*lines, section.trimmed());
    QString found;
    if (!span.found() || findKey(*lines, span, key.trimmed(), &found) < 0)
        return defaultValue;
    return found;
}

int IniFile::intValue(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = value(section, key);
    // Skips leading spaces, reads an optional sign and then digits, and stops at the first
    // non-digit: "42 km" gives 42. Text with no digits gives the default.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const qsizetype firstDigit = i;
    qint64 number = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = number * 10 + (text[i].unicode() - u'0');
        // Bounded at INT_MAX + 1 so that "-2147483648" still parses. "2147483648" passes here and
        // is refused after the sign is applied.
        if (number > qint64(std::numeric_limits<int>::max()) + 1)
            return defaultValue;
    }
    if (i == firstDigit)
        return defaultValue;
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return defaultValue;
    return int(number);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    std::lock_guard guard(m_shared->lock);
    const Result<QStringList> lines = readLines();
    if (!lines)
        return false;
    const Span span = findSection(*lines, section.trimmed());
    return span.found() && findKey(*lines, span, key.trimmed()) >= 0;
}

Result<void> IniFile::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    if (Result<void> checked = checkNames(section, key); !checked)
        return checked;
    // A line break in the value would split the line and turn its tail into a new entry.
    if (hasLineBreak(value))
        return makeError(ErrorInvalidEntry,
                         QStringLiteral("The value of INI key \"%1\" holds a line break").arg(key));

    std::lock_guard guard(m_shared->lock);
    Result<QStringList> read = readLines();
    if (!read)
        return read.error();
    QStringList &lines = read.value();
    const Span span = findSection(lines, section);
    if (!span.found()) {
        // A new section goes at the end, after one blank line unless the file is empty or its last
        // line is blank.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(key + u'=' + value);
        return writeLines(lines);
    }
    QString old;
    const qsizetype at = findKey(lines, span, key, &old);
    if (at >= 0) {
        // An unchanged value writes nothing. The comparison is with the raw stored text, so "a =
        // 1" set to "1" is rewritten as "a=1".
        if (old == value)
            return {};
        QString storedKey;
        // The stored spelling of the key is kept, but the spaces around '=' are dropped.
        entry(lines[at], &storedKey, nullptr);
        lines[at] = storedKey + u'=' + value;
        return writeLines(lines);
    }
    // After the section's last non-blank line, so that blank lines before the next section stay.
    qsizetype insertAt = span.end;
    // Example: header at 3, "a=1" at 4, a blank line at 5 and the next header at 6. insertAt backs
    // up from 6 to 5, so the new key follows a=1 and the blank line stays.
    while (insertAt - 1 > span.header && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, key + u'=' + value);
    return writeLines(lines);
}

Result<void> IniFile::setIntValue(const QString &section, const QString &key, int value)
{
    return setValue(section, key, QString::number(value));
}

Result<void> IniFile::removeKey(const QString &sectionName, const QString &keyName)
{
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    std::lock_guard guard(m_shared->lock);
    Result<QStringList> read = readLines();
    if (!read)
        return read.error();
    QStringList &lines = read.value();
    Span span = findSection(lines, section);
    if (!span.found())
        return {};
    bool removed = false;
    // Every line of the key goes, so that a duplicate further down does not surface in its place.
    for (qsizetype at = findKey(lines, span, key); at >= 0; at = findKey(lines, span, key)) {
        lines.removeAt(at);
        // end shrinks with each removal, so the next search stays within the section.
        --span.end;
        removed = true;
    }
    return removed ? writeLines(lines) : Result<void>();
}

Result<void> IniFile::removeSection(const QString &sectionName)
{
    const QString section = sectionName.trimmed();
    std::lock_guard guard(m_shared->lock);
    Result<QStringList> read = readLines();
    if (!read)
        return read.error();
    QStringList &lines = read.value();
    bool removed = false;
    // Repeats until no section of that name is left. Each removal takes the header and every line
    // up to the next header, including comments there.
    for (Span span = findSection(lines, section); span.found(); span = findSection(lines, section)) {
        lines.remove(span.header, span.end - span.header);
        removed = true;
    }
    return removed ? writeLines(lines) : Result<void>();
}

QStringList IniFile::sections() const
{
    std::lock_guard guard(m_shared->lock);
    const Result<QStringList> lines = readLines();
    QStringList names;
    if (!lines)
        return names;
    QString name;
    for (const QString &line : *lines) {
        // Duplicates are dropped case-insensitively, keeping the first spelling.
        if (sectionHeader(line, &name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    std::lock_guard guard(m_shared->lock);
    const Result<QStringList> lines = readLines();
    QStringList names;
    if (!lines)
        return names;
    // Only the first section of the name is listed, as value() sees it.
    const Span span = findSection(*lines, section.trimmed());
    if (!span.found())
        return names;
    QString name;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (entry((*lines)[i], &name, nullptr) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

} // namespace tarvo
