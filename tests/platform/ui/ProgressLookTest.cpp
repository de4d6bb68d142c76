#include "platform/ui/ProgressLook.h"

#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tarvo::ui {
namespace {

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast of the bar's text against what lies under it, over the fill and beside it
// (-1 where no text lies): the bar drawn with its text and without, the pixels that differ are the
// text's. A few pixels about the fill's end belong to neither side.
struct TextContrast {
    double overFill = -1;
    double besideFill = -1;
};

TextContrast textContrast(QProgressBar *bar)
{
    bar->setTextVisible(true);
    const QImage with = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bar->setTextVisible(false);
    const QImage without = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bar->setTextVisible(true);
    const double filled = double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
    const int fillEnd = int(with.width() * filled);
    TextContrast found;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb text = with.pixel(x, y);
            const QRgb under = without.pixel(x, y);
            if (text == under || std::abs(x - fillEnd) <= 3)
                continue;
            double &side = x < fillEnd ? found.overFill : found.besideFill;
            side = std::max(side, contrast(text, under));
        }
    return found;
}

// A print's progress at half way, as the program's progress windows show it: "50%" is read whole,
// the part over the fill as well as the part beside it (at least 4.5:1, as for body text).
TEST(ProgressLookTest, TheBarsTextIsReadableOverItsFillAndBesideIt)
{
    const QPalette before = QApplication::palette("QProgressBar");
    ProgressLook::install();
    for (const int value : {25, 50, 75}) {
        QProgressDialog progress(QStringLiteral("Printing Issue List..."), QStringLiteral("Cancel"), 0, 100);
        progress.setMinimumDuration(0);
        progress.setValue(value);
        progress.show();
        QApplication::processEvents();
        auto *bar = progress.findChild<QProgressBar *>();
        ASSERT_TRUE(bar);
        const TextContrast found = textContrast(bar);
        EXPECT_TRUE(found.overFill >= 0 || found.besideFill >= 0) << value << "%: no text drawn";
        if (found.overFill >= 0) {
            EXPECT_GE(found.overFill, 4.5) << value << "%: the text over the fill";
        }
        if (found.besideFill >= 0) {
            EXPECT_GE(found.besideFill, 4.5) << value << "%: the text beside the fill";
        }
    }
    QApplication::setPalette(before, "QProgressBar");
}

} // namespace
} // namespace tarvo::ui
