#pragma once

#include "core/usersettings/UserSettingsValues.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <QColor>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace tarvo {
class RunOnce;
}

namespace tarvo::core::ui {

// UserSettings, the window "User Settings": the choices in the user's own "User.ini" (mail
// profile, temporary folder, tray, sort orders, date and time stamp, colours, what a duplicate
// takes along). OK writes every key and tells the issue browse to read them again. Runs once.
class UserSettingsWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // The folder and colour dialogs (tests answer them); an empty answer is a cancelled dialog.
    using FolderDialog = std::function<QString(QWidget *parent, const QString &title, const QString &folder)>;
    using ColourDialog = std::function<QColor(QWidget *parent, const QColor &current)>;

    // mailCommand: mail goes through the system's mail command, whose profiles may be chosen;
    // otherwise it goes over SMTP and the profile controls are disabled.
    UserSettingsWindow(Context &context, QString userIniPath, QStringList profiles, bool mailCommand);

    // UserSettingsThread: the one window of the run.
    static RunOnce &runOnce();
    void setDialogs(FolderDialog folder, ColourDialog colour);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    // Writes the keys and closes; false (the window stays) when a key could not be written.
    bool ok();

    QTabWidget *tabs() const { return m_tabs; }
    // The values as the controls hold them.
    UserSettingsValues values() const;

  private:
    QWidget *generalTab(const QStringList &profiles);
    QWidget *stampTab();
    QWidget *colorsTab();
    QWidget *duplicateTab();
    void show(const UserSettingsValues &values);
    void applyProfileRules();
    void chooseFolder();
    void chooseColour();
    void showColour();

    QString m_userIniPath;
    bool m_mailCommand;
    UserSettingsValues m_atOpen;
    qint32 m_tabColor = 255;
    bool m_restart = false;
    FolderDialog m_folderDialog;
    ColourDialog m_colourDialog;
    QTabWidget *m_tabs = nullptr;
    QButtonGroup *m_profileChoice = nullptr;
    QListWidget *m_profiles = nullptr;
    QLabel *m_profilesLabel = nullptr;
    QLabel *m_stampPrompt = nullptr;
    QLineEdit *m_tempPath = nullptr;
    QCheckBox *m_minimizeToTray = nullptr;
    QCheckBox *m_startIconized = nullptr;
    QCheckBox *m_multiSort = nullptr;
    QCheckBox *m_reverseSort = nullptr;
    QPlainTextEdit *m_stamp = nullptr;
    QButtonGroup *m_insertAt = nullptr;
    QButtonGroup *m_colorMode = nullptr;
    QLabel *m_sample = nullptr;
    std::vector<std::pair<bool UserSettingsValues::*, QCheckBox *>> m_duplicates;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::core::ui
