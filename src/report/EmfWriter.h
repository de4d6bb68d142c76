#pragma once

#include <QByteArray>
#include <QImage>

namespace tarvo::report {

// A minimal enhanced metafile: the header, one stretched bitmap of the page and the end record.
class EmfWriter final {
  public:
    // The page's picture at dotsPerMm, as an EMF file.
    static QByteArray emf(const QImage &page, double dotsPerMm);
};

} // namespace tarvo::report
