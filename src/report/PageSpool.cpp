/*
 * Keeps report pages in a temporary file as records and reads them back one at a time, and lets a
 * ReportDocument visit its spooled pages before those held in memory. Each page is written as its
 * item count followed by each item's fields. The two stream operators must list the same fields in
 * the same order, with the same stream version on both sides, or the pages read back shift. add
 * writes through the open temporary file, while forEach flushes it and reads from the start
 * through a second handle, leaving the writing handle's position untouched.
 */
#include "report/PageSpool.h"

#include "platform/runtime/Translator.h"
#include "report/ResultCode.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace tarvo::report {

namespace {

QDataStream &operator<<(QDataStream &out, const PageItem &item)
{
    // Enums, row and column are written as qint32, which operator>> reads back.
    return out << qint32(item.kind) << item.rect << item.font.family << item.font.pointSize << item.font.bold
               << item.font.italic << qint32(item.align) << item.text << item.pen << item.table
               << qint32(item.row) << qint32(item.column) << item.wrap;
}

QDataStream &operator>>(QDataStream &in, PageItem &item)
{
    // Enums and counts are read into qint32 temporaries and then cast back to the item's own
    // types.
    qint32 kind = 0, align = 0, row = 0, column = 0;
    in >> kind >> item.rect >> item.font.family >> item.font.pointSize >> item.font.bold >>
        item.font.italic >> align >> item.text >> item.pen >> item.table >> row >> column >> item.wrap;
    item.kind = PageItem::Kind(kind);
    item.align = HAlign(align);
    item.row = row;
    item.column = column;
    return in;
}

// A spool that cannot be written is no printer error of the user's: the temporary folder is full
// or closed.
Error spoolError(const QFileDevice &file)
{
    // The message carries the file's name, the system's reason and the result code's number.
    return makeError(ResultCode::PrinterError,
                     translated("The pages cannot be kept in the temporary file %1.").arg(file.fileName()) +
                         QLatin1Char(' ') + file.errorString() + QStringLiteral(" (") +
                         QString::number(ResultCode::PrinterError) + QLatin1Char(')'));
}

} // namespace

Result<std::shared_ptr<PageSpool>> PageSpool::create()
{
    // Plain new is needed because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<PageSpool> spool(new PageSpool);
    spool->m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tarvo-pages-XXXXXX"));
    if (!spool->m_file.open()) {
        return spoolError(spool->m_file);
    }
    return spool;
}

Result<void> PageSpool::add(const ReportPage &page)
{
    QDataStream out(&m_file);
    // The version must match the one forEach reads with.
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(page.items.size());
    for (const PageItem &item : page.items) {
        out << item;
    }
    // Both the stream status and the file's error are checked, and the count grows only for a page
    // written without either.
    if (out.status() != QDataStream::Ok || m_file.error() != QFileDevice::NoError) {
        return spoolError(m_file);
    }
    ++m_count;
    return {};
}

bool PageSpool::forEach(const std::function<bool(const ReportPage &)> &visit) const
{
    // Data still buffered in the writing handle must reach the file before a second handle reads
    // it.
    if (!m_file.flush()) {
        return false;
    }
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    // One page is reused, so a page given to visit is valid only during that call.
    ReportPage page;
    for (std::size_t i = 0; i < m_count; ++i) {
        quint32 items = 0;
        in >> items;
        page.items.clear();
        // The reservation is capped at 100000 so a damaged count cannot reserve a huge vector; the
        // loop still reads as many items as the stream yields.
        page.items.reserve(std::min<quint32>(items, 100000));
        for (quint32 k = 0; k < items && in.status() == QDataStream::Ok; ++k) {
            page.items.emplace_back();
            in >> page.items.back();
        }
        // The walk stops when a read fails or when visit answers false.
        if (in.status() != QDataStream::Ok || !visit(page)) {
            return false;
        }
    }
    return true;
}

std::size_t ReportDocument::pageCount() const
{
    return (spooled ? spooled->count() : 0) + pages.size();
}

bool ReportDocument::forEachPage(const std::function<bool(const ReportPage &)> &visit) const
{
    // Spooled pages are visited first, then the pages held in memory.
    if (spooled && !spooled->forEach(visit)) {
        return false;
    }
    for (const ReportPage &page : pages) {
        if (!visit(page)) {
            return false;
        }
    }
    return true;
}

} // namespace tarvo::report
