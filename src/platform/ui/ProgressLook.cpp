/*
 * Copies the application palette and, in each of the three colour groups, mixes the highlight into
 * the base colour and writes highlighted text in the normal text colour; install registers the
 * result for the QProgressBar class.
 */
#include "platform/ui/ProgressLook.h"

#include <QApplication>

namespace tarvo::ui {

namespace {

// The share of the selection colour in the fill; the rest is the entry background.
constexpr double FillShare = 0.4;

QColor blend(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * (1 - share)),
                            float(a.greenF() * share + b.greenF() * (1 - share)),
                            float(a.blueF() * share + b.blueF() * (1 - share)));
}

} // namespace

QPalette ProgressLook::palette(const QPalette &application)
{
    QPalette look = application;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        look.setColor(group, QPalette::Highlight,
                      blend(application.color(group, QPalette::Highlight),
                            application.color(group, QPalette::Base), FillShare));
        look.setColor(group, QPalette::HighlightedText, application.color(group, QPalette::Text));
    }
    return look;
}

void ProgressLook::install()
{
    QApplication::setPalette(palette(QApplication::palette()), "QProgressBar");
}

} // namespace tarvo::ui
