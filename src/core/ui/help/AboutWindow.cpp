/*
 * Builds the About dialog: an icon, the product name and slogan, the version, a group of three
 * clickable links and an OK button. The constructor lays the dialog out and hands it to the window
 * manager with setWindow; open sizes it to its contents and activates it. Each link label carries
 * its name as its object name, and a click on it goes to openLink, which looks the address up
 * again through linkOf and opens it with the shell. The OK button is registered with acceptOn, so
 * its press arrives in takeAccepted as "Ok" and closes the window.
 */
#include "core/ui/help/AboutWindow.h"

#include "core/help/FeedbackMail.h"
#include "core/helpers/ShellOpen.h"
#include "core/ui/frame/FrameDialog.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/TranslationTable.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// Maps a link label's name to what the shell opens: support and sales become mailto links, the web
// address is used as it is, and any other name gives an empty string, which openLink takes as
// nothing to open.
QString linkOf(const QString &controlName)
{
    if (controlName == QLatin1String("Support"))
        return QStringLiteral("mailto:") + MakerAddresses::support();
    if (controlName == QLatin1String("Sales"))
        return QStringLiteral("mailto:") + MakerAddresses::sales();
    if (controlName == QLatin1String("Web"))
        return MakerAddresses::web();
    return {};
}

} // namespace

AboutWindow::AboutWindow(Context &context) : WindowManager(context, QStringLiteral("About"))
{
    auto *dialog = frameDialog();
    dialog->setObjectName(QStringLiteral("About"));
    dialog->setWindowTitle(QStringLiteral("Tarvo"));
    auto *rows = new QVBoxLayout(dialog);
    // A place stored while the texts were in the other language never cuts them.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel;
    // Without an application window icon, the style's computer icon stands in; both are drawn at
    // 48 by 48 pixels.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? dialog->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                        : QApplication::windowIcon().pixmap(48, 48));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("Tarvo"));
    product->setObjectName(QStringLiteral("Product"));
    QFont big = product->font();
    big.setBold(true);
    // The product name is 2.2 times the label's own point size, so a 9 point font becomes 19.8
    // points.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    product->setFont(big);
    names->addWidget(product);
    auto *slogan = new QLabel(QStringLiteral("- ") + translated(QString::fromUtf8(kProductSlogan)));
    slogan->setObjectName(QStringLiteral("Slogan"));
    names->addWidget(slogan);
    auto *version = new QHBoxLayout;
    version->addWidget(new QLabel(QStringLiteral("Version")));
    // leftJustified pads to at least ten characters and never cuts, so "3.1" gets seven trailing
    // spaces, as in the frame's status bar.
    auto *number = new QLabel(ProgramInfo::version().leftJustified(10));
    number->setObjectName(QStringLiteral("VersionText"));
    version->addWidget(number);
    version->addStretch();
    names->addLayout(version);
    head->addLayout(names, 1);
    rows->addLayout(head);

    auto *connectivity = new QGroupBox(QStringLiteral("Connectivity"));
    auto *links = new QFormLayout(connectivity);
    // The shown text is HTML-escaped because the label is rich text. The click handler ignores the
    // href that linkActivated passes and resolves the address by name again.
    const auto link = [this, links](const QString &name, const QString &prompt, const QString &shown) {
        auto *label =
            new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(linkOf(name), shown.toHtmlEscaped()));
        label->setObjectName(name);
        label->setTextFormat(Qt::RichText);
        label->setCursor(Qt::PointingHandCursor);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, [this, name]() { openLink(name); });
        links->addRow(prompt, label);
    };
    link(QStringLiteral("Support"), QStringLiteral("Support:"), MakerAddresses::support());
    link(QStringLiteral("Sales"), QStringLiteral("Sales:"), MakerAddresses::sales());
    link(QStringLiteral("Web"), QStringLiteral("Web:"), MakerAddresses::web());
    rows->addWidget(connectivity);

    auto *ok =
        new QPushButton(dialog->style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    // Routes the button's press through the window manager, so it reaches takeAccepted under its
    // object name.
    acceptOn(ok);
    rows->addWidget(ok, 0, Qt::AlignRight);
    setWindow(dialog);
}

bool AboutWindow::open()
{
    if (!WindowManager::open())
        return false;
    // Sized only after the base open has succeeded, so the minimum-size constraint set above
    // decides the final size.
    fitContents(window());
    activate();
    return true;
}

void AboutWindow::openLink(const QString &controlName)
{
    const QString address = linkOf(controlName);
    // The window's native handle goes with the address, so whatever the shell opens has the About
    // window as its owner.
    if (!address.isEmpty())
        ShellOpen(qint64(window()->effectiveWinId()), address);
}

void AboutWindow::takeAccepted(const QString &controlName)
{
    // Only "Ok" is handled; any other name is ignored and the result is discarded.
    static const tarvo::ui::AcceptedControl<AboutWindow> controls[] = {
        {"Ok", [](AboutWindow &w) { w.close(); }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

} // namespace tarvo::core::ui
