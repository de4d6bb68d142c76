#include "platform/ui/AltKeys.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using tarvo::ui::AltKeys;

namespace {

// Buttons side by side in a dialog, as the texts come from the translation.
struct Separated {
    const char *why;
    std::vector<const char *> texts;
    std::vector<const char *> expected;
};

class AltKeysOfButtons : public testing::TestWithParam<Separated> {};

TEST_P(AltKeysOfButtons, EachLetterEndsOnOneButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    std::vector<QPushButton *> buttons;
    for (const char *text : GetParam().texts) {
        buttons.push_back(new QPushButton(QString::fromUtf8(text), &dialog));
        layout->addWidget(buttons.back());
    }
    AltKeys::separate(&dialog);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(GetParam().expected[i])) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AltKeysOfButtons,
    testing::Values(Separated{"no clash: every text keeps its letter",
                              {"&Einfügen", "&Ändern", "Lös&chen", "&Schließen"},
                              {"&Einfügen", "&Ändern", "Lös&chen", "&Schließen"}},
                    Separated{"the text with a free first letter of a word moves, the other keeps its letter",
                              {"Programme &schließen", "&Schließen"},
                              {"&Programme schließen", "&Schließen"}},
                    Separated{"the first letters of words go before letters inside a word",
                              {"&Schließen", "&Sicherheitssystem öffnen"},
                              {"&Schließen", "Sicherheitssystem &öffnen"}},
                    Separated{"a tie leaves the letter to the first and moves the later one inside its word",
                              {"&Drucken", "&Drucken"},
                              {"&Drucken", "D&rucken"}},
                    Separated{"a text whose every letter is taken gives its mark up",
                              {"&Ab", "A&b", "&Ba"},
                              {"&Ab", "A&b", "Ba"}},
                    Separated{"a plain ampersand is no mark and no letter to take",
                              {"&Suchen && Ersetzen", "&Speichern"},
                              {"Suchen && &Ersetzen", "&Speichern"}},
                    Separated{
                        "texts without a mark take none", {"Drucken", "&Drucken"}, {"Drucken", "&Drucken"}}),
    [](const testing::TestParamInfo<Separated> &info) { return "Case" + std::to_string(info.index); });

// A window inside the frame shares the frame's menu bar: its headings keep their letters, and a
// button leaves them; the same button in a window of its own keeps its letter.
TEST(AltKeys, AWindowInsideTheFrameLeavesTheMenuBarsLettersToTheMenus)
{
    QMainWindow frame;
    QMenu *file = frame.menuBar()->addMenu(QStringLiteral("&Datei"));
    frame.menuBar()->addMenu(QStringLiteral("&Listen"));
    auto *area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    auto *content = new QWidget;
    auto *print = new QPushButton(QStringLiteral("&Drucken"), content);
    auto *list = new QPushButton(QStringLiteral("&Liste"), content);
    QMdiSubWindow *child = area->addSubWindow(content);
    AltKeys::separate(child);
    EXPECT_EQ(print->text(), QStringLiteral("D&rucken"));
    EXPECT_EQ(list->text(), QStringLiteral("L&iste"));
    EXPECT_EQ(file->title(), QStringLiteral("&Datei"));

    QDialog dialog;
    auto *own = new QPushButton(QStringLiteral("&Drucken"), &dialog);
    AltKeys::separate(&dialog);
    EXPECT_EQ(own->text(), QStringLiteral("&Drucken"));
}

// Controls on two pages of a tab widget are never shown together and keep their letters; a button
// below the pages clashes with both and moves. A prompt of a field and a group's title take their
// keys as buttons do, and a button hidden on purpose takes none.
TEST(AltKeys, PagesOfTabsKeepTheirLettersAgainstEachOtherButNotAgainstTheWindow)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *tabs = new QTabWidget(&dialog);
    auto *first = new QWidget;
    auto *second = new QWidget;
    auto *onFirst = new QPushButton(QStringLiteral("&Kopieren"), first);
    auto *onSecond = new QPushButton(QStringLiteral("&Kopieren"), second);
    tabs->addTab(first, QStringLiteral("&Allgemein"));
    tabs->addTab(second, QStringLiteral("&Notizen"));
    layout->addWidget(tabs);
    auto *customer = new QPushButton(QStringLiteral("&Kunde wählen"), &dialog);
    auto *group = new QGroupBox(QStringLiteral("&Anschrift der Firma"), &dialog);
    auto *prompt = new QLabel(QStringLiteral("&Name vom Kunden:"), group);
    prompt->setBuddy(new QLineEdit(group));
    auto *hidden = new QPushButton(QStringLiteral("&Gehen"), &dialog);
    hidden->hide();
    auto *go = new QPushButton(QStringLiteral("&Gehen"), &dialog);
    layout->addWidget(customer);
    layout->addWidget(group);
    layout->addWidget(go);
    AltKeys::separate(&dialog);
    EXPECT_EQ(onFirst->text(), QStringLiteral("&Kopieren"));
    EXPECT_EQ(onSecond->text(), QStringLiteral("&Kopieren"));
    EXPECT_EQ(customer->text(), QStringLiteral("Kunde &wählen"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("&Allgemein"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("&Notizen"));
    EXPECT_EQ(group->title(), QStringLiteral("Anschrift &der Firma"));
    EXPECT_EQ(prompt->text(), QStringLiteral("Name &vom Kunden:"));
    EXPECT_EQ(hidden->text(), QStringLiteral("&Gehen"));
    EXPECT_EQ(go->text(), QStringLiteral("&Gehen"));
}

// The items of one menu, and of a menu it opens, pick each their own letter.
TEST(AltKeys, TheItemsOfAMenuTakeOneLetterEach)
{
    QDialog dialog;
    auto *bar = new QMenuBar(&dialog);
    QMenu *extra = bar->addMenu(QStringLiteral("E&xtra"));
    QAction *options = extra->addAction(QStringLiteral("&Optionen"));
    QAction *settings = extra->addAction(QStringLiteral("&Benutzer-Einstellungen"));
    QMenu *bars = extra->addMenu(QStringLiteral("Symbol&leisten"));
    QAction *standard = bars->addAction(QStringLiteral("&Standard"));
    QAction *system = bars->addAction(QStringLiteral("&Sicherheit"));
    QAction *other = extra->addAction(QStringLiteral("&Sicherheit"));
    AltKeys::separate(&dialog);
    EXPECT_EQ(options->text(), QStringLiteral("&Optionen"));
    EXPECT_EQ(settings->text(), QStringLiteral("&Benutzer-Einstellungen"));
    EXPECT_EQ(standard->text(), QStringLiteral("&Standard"));
    EXPECT_EQ(system->text(), QStringLiteral("S&icherheit"));
    // Beside the submenu, not in it: its letter is its own.
    EXPECT_EQ(other->text(), QStringLiteral("&Sicherheit"));
}

} // namespace
