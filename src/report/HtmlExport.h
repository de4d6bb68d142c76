#pragma once

#include "platform/runtime/Result.h"
#include "report/ReportDocument.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo::report {

// The HTML and MHTML targets: a page per file or all pages in one, tables as <table>, pictures as
// JPEG files beside the page (HTML) or as parts of the one multipart/related file (MHTML).
class HtmlExport final {
  public:
    HtmlExport(const ReportDocument &document, QString title, int jpegQuality);

    Result<QStringList> writeHtml(const QString &file, bool allInOne) const;
    Result<QStringList> writeMhtml(const QString &file, bool allInOne) const;

    // The HTML of those pages; every picture's file goes through pictureSource for its src.
    QString html(std::size_t firstPage, std::size_t endPage,
                 const std::function<QString(const QString &)> &pictureSource) const;

  private:
    const ReportDocument &m_document;
    QString m_title;
    int m_jpegQuality;
};

} // namespace tarvo::report
