#pragma once

#include "report/ReportDocument.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvo::report {

// The HTML of the HTML and MHTML targets (HtmlStream writes the files): each page a <div>, its
// objects and tables in reading order, tables as <table>.
namespace HtmlExport {

// The file's start up to <body>, and its end.
QString head(const QString &title);
QString foot();
// A page; every picture's file goes through pictureSource for its src (none when empty).
QString page(const ReportPage &page, const std::function<QString(const QString &)> &pictureSource);
// The picture in a file as a JPEG of that quality; empty when the file holds no picture.
QByteArray jpegOf(const QString &pictureFile, int quality);

} // namespace HtmlExport

} // namespace tarvo::report
