/*
 * Shows a fixed-width, scrollable tool window that lists nine key features in English or German,
 * each with a way to demonstrate it, and a check box that stores in the user's INI file whether
 * the window appears on start-up. A demonstration writes the feature's number into FrameGlobals
 * and posts ShowDemoFeature either to the issue browse's context or to the frame, as the feature's
 * toIssues flag says; the receiver reads the number back from FrameGlobals. Features 1 to 8 have
 * flat buttons whose presses reach takeAccepted as "Demo1" to "Demo8"; the ninth is a link label
 * that calls demo(9) directly. open loads the check box, places the window over the right edge of
 * the issue browse and posts 99 to the browse.
 */
#include "core/ui/help/DemoFeaturesWindow.h"

#include "core/frame/FrameGlobals.h"
#include "core/help/FeedbackMail.h"
#include "core/ui/frame/FrameDialog.h"
#include "core/ui/frame/FrameMdi.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

const QString Section = QStringLiteral("Demo_Features");
const QString ShowKey = QStringLiteral("Show on Start-Up");
// Used both for the dialog's fixed width and for the geometry in placeBesideIssues; the two must
// change together.
constexpr int Width = 330; // 187 dialog units of the window's font

// One entry of the list; toIssues decides in demo which context is asked to show the feature.
struct Feature {
    const char *heading;
    const char *text;
    const char *germanHeading;
    const char *germanText;
    bool toIssues; // shown by the issue browse, else by the frame
};

// Entry i is feature number i + 1. The entries with toIssues false (2, 3, 5 and 9) are exactly the
// numbers the frame's showDemoFeature acts on, so the order must not change without that switch
// changing too.
const Feature Features[9] = {
    {"Integrated Report Designer",
     "Lay out your own lists, file cards and labels: in the print list, the Change button of a report "
     "opens the report designer.",
     "Integrierter Report Designer",
     "Gestalten Sie eigene Listen, Karteikarten und Etiketten: in der Druckliste öffnet die Schaltfläche "
     "Ändern eines Berichts den Report Designer.",
     true},
    {"Customizable Security System",
     "Decide for every user which buttons, menu items and fields may be used, down to Insert, Change and "
     "Delete of each list.",
     "Anpassbares Vuvuzussystem",
     "Legen Sie für jeden Benutzer fest, welche Schaltflächen, Menüpunkte und Felder er benutzen darf, bis "
     "hin zu Einfügen, Ändern und Löschen jeder Liste.",
     false},
    {"Automatic EMail Notifications",
     "Rules send a mail when an issue is entered, changed or deleted, to recipients such as the "
     "responsible person or the reporter.",
     "Automatische EMail Benachrichtigungen",
     "Regeln senden eine Mail, wenn ein Vorgang erfasst, geändert oder gelöscht wird, an Empfänger wie den "
     "Verantwortlichen oder den Melder.",
     false},
    {"Attach files to bugs",
     "Store files of any format with an issue, in the database itself, with a preview of pictures, PDF, "
     "HTML and text.",
     "Archivieren von Dateien",
     "Speichern Sie Dateien jedes Formats beim Vorgang, in der Datenbank selbst, mit Vorschau für Bilder, "
     "PDF, HTML und Text.",
     true},
    {"Maintain Customer Information",
     "Keep your customers with their contact persons, the programs they bought and the hardware and "
     "software they run.",
     "Kunden komfortabel verwalten",
     "Verwalten Sie Ihre Kunden mit Ansprechpartnern, gekauften Programmen und der Hard- und Software, "
     "mit der sie arbeiten.",
     false},
    {"Filter/Query your data",
     "Filter the issue list ad hoc with the right mouse button on a column, or save queries and choose "
     "them again.",
     "Daten filtern/abfragen",
     "Filtern Sie die Vorgangsliste mit der rechten Maustaste auf einer Spalte oder speichern Sie "
     "Abfragen und wählen Sie sie wieder aus.",
     true},
    {"Importing data", "Import issues from CSV, XML and dBase files.", "Daten importieren",
     "Importieren Sie Vorgänge aus CSV-, XML- und dBase-Dateien.", true},
    {"Exporting data", "Export the issues to CSV files and to lists in Microsoft Excel.", "Daten exportieren",
     "Exportieren Sie die Vorgänge in CSV-Dateien und in Listen für Microsoft Excel.", true},
    {"Additional Information about Tarvo",
     "The online help, \"Getting Started\" and the \"Administrator's Guide\" are in the Help menu. Questions "
     "and ideas are welcome at:",
     "Weiterführende Informationen zu Tarvo",
     "Die Online-Hilfe, \"Getting Started\" und der \"Administrator's Guide\" stehen im Hilfe-Menü. Fragen "
     "und Anregungen senden Sie bitte an:",
     false},
};

// Gives the object name of a demo button, which is also the control name that takeAccepted
// compares against.
QString demoName(int feature)
{
    return QStringLiteral("Demo%1").arg(feature);
}

} // namespace

DemoFeaturesWindow::DemoFeaturesWindow(Context &context, QString userIniPath, bool german)
    : WindowManager(context, QStringLiteral("Demo_Features")), m_userIniPath(std::move(userIniPath)),
      m_german(german)
{
    // Created as a tool window, so it floats beside the frame.
    auto *dialog = frameDialog(Qt::Tool);
    dialog->setObjectName(QStringLiteral("Demo_Features"));
    dialog->setWindowTitle(german ? QString::fromUtf8("Tarvo · Wichtige Merkmale")
                                  : QStringLiteral("Key Features"));
    dialog->setFixedWidth(Width);
    auto *outer = new QVBoxLayout(dialog);
    // Zero margins let the scroll area fill the whole window.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // With word-wrapped labels and no horizontal bar, long texts wrap to the fixed width and only
    // scroll vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    // Returns the label, so the caller can still change it, as the support address does.
    const auto label = [rows](const QString &name, const QString &text, bool bold = false) {
        auto *l = new QLabel(text);
        l->setObjectName(name);
        l->setWordWrap(true);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        rows->addWidget(l);
        return l;
    };
    label(QStringLiteral("Welcome"),
          german ? QStringLiteral("Herzlich Willkommen") : QStringLiteral("Welcome to Tarvo!"), true);
    label(QStringLiteral("Intro"), german ? QStringLiteral("Im folgenden die wichtigsten Tarvo-Merkmale.")
                                          : QStringLiteral("This is a list of the key features of Tarvo."));
    m_showOnStartUp = new QCheckBox(german ? QStringLiteral("Bei jedem Starten anzeigen")
                                           : QStringLiteral("Show on Start-Up"));
    m_showOnStartUp->setObjectName(QStringLiteral("ShowOnStartUp"));
    rows->addWidget(m_showOnStartUp);
    for (int i = 0; i < 9; ++i) {
        const Feature &f = Features[i];
        const int number = i + 1;
        label(QStringLiteral("Heading%1").arg(number),
              QStringLiteral(":: ") + QString::fromUtf8(german ? f.germanHeading : f.heading), true);
        label(QStringLiteral("Text%1").arg(number), QString::fromUtf8(german ? f.germanText : f.text));
        // Entry 9 gets no button; its label takes a link instead and skips the button code below.
        if (number == 9) {
            // The address itself is the demo of the last entry.
            QLabel *address = label(QStringLiteral("SupportAddress"),
                                    QStringLiteral("<a href=\"#\">%1</a>").arg(MakerAddresses::support()));
            address->setTextFormat(Qt::RichText);
            address->setCursor(Qt::PointingHandCursor);
            connect(address, &QLabel::linkActivated, this, [this]() { demo(9); });
            continue;
        }
        auto *button = new QPushButton(QStringLiteral("[ Demo ]"));
        button->setObjectName(demoName(number));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // German texts put the button on the left and English texts on the right.
        rows->addWidget(button, 0, m_german ? Qt::AlignLeft : Qt::AlignRight);
        acceptOn(button);
    }
    rows->addStretch();
    scroll->setWidget(content);
    setWindow(dialog);

    // Every toggle writes "1" or "0" at once. A failed write is only reported; the box keeps the
    // state the user gave it.
    connect(m_showOnStartUp, &QCheckBox::toggled, this, [this](bool on) {
        IniFile ini(m_userIniPath);
        if (Result<void> written =
                ini.setValue(Section, ShowKey, on ? QStringLiteral("1") : QStringLiteral("0"));
            !written)
            tarvo::data::showError(written.error());
    });
}

bool DemoFeaturesWindow::open()
{
    {
        // Blocks the toggled signal while loading, so setting the box does not write the value
        // straight back to the file.
        const QSignalBlocker quiet(m_showOnStartUp);
        // A missing key counts as 1, so the window shows on start-up by default; any nonzero value
        // ticks the box.
        m_showOnStartUp->setChecked(IniFile(m_userIniPath).intValue(Section, ShowKey, 1) != 0);
    }
    // German texts are the window's own, set above; the translator must not replace them.
    if (!WindowManager::open())
        return false;
    // Runs only once the base open has succeeded and the window exists.
    placeBesideIssues();
    // The issue browse gives its list the focus.
    FrameGlobals &globals = FrameGlobals::instance();
    // 99 lies outside the feature numbers 1 to 9; the frame's showDemoFeature drops it in its
    // default case.
    globals.setDemoFeature(99);
    // Without a registry or a running issue browse nothing is posted, and the value 99 stays set.
    if (ContextRegistry *registry = context().registry(); registry && globals.browseBugsThread() != 0)
        registry->post(globals.browseBugsThread(), Events::ShowDemoFeature);
    return true;
}

void DemoFeaturesWindow::placeBesideIssues()
{
    QMdiArea *area = FrameMdi::area();
    const int browse = FrameGlobals::instance().browseBugsThread();
    if (!area || browse == 0)
        return;
    // Takes the first visible MDI child that belongs to the issue browse's context; without one
    // the window keeps its place.
    for (QMdiSubWindow *child : area->subWindowList()) {
        if (FrameMdi::contextOf(child) != browse || !child->isVisible())
            continue;
        // Mapped to global coordinates, because the tool window is top-level and is not inside the
        // MDI area.
        const QRect shown(child->mapToGlobal(QPoint(0, 0)), child->size());
        // Lies over the browse's right edge with the same top and height. A child at global x 100
        // that is 800 wide has right() 899, which puts the window at x 899 − 330 − 4 = 565.
        window()->setGeometry(shown.right() - Width - 4, shown.top(), Width, shown.height());
        return;
    }
}

void DemoFeaturesWindow::takeAccepted(const QString &controlName)
{
    // Only "Demo1" to "Demo8" match, because feature 9 has no button and reaches demo through its
    // link.
    for (int feature = 1; feature <= 8; ++feature)
        if (controlName == demoName(feature))
            demo(feature);
}

void DemoFeaturesWindow::demo(int feature)
{
    // Guards the table index feature − 1 against any number outside 1 to 9.
    if (feature < 1 || feature > 9)
        return;
    FrameGlobals &globals = FrameGlobals::instance();
    globals.setDemoFeature(feature);
    // A browse context number of 0 means the issue browse is not running; the check below catches
    // it.
    const int target =
        Features[feature - 1].toIssues ? globals.browseBugsThread() : ContextRegistry::FrameNumber;
    ContextRegistry *registry = context().registry();
    // Nobody to show it: the feature ends here, as a disabled one would.
    if (!registry || target == 0 || !registry->post(target, Events::ShowDemoFeature)) {
        // Clears the number, so no receiver finds a feature still waiting to be shown.
        globals.setDemoFeature(0);
        Messages::beep(MessageIcon::Exclamation);
    }
}

} // namespace tarvo::core::ui
