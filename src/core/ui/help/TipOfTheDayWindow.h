#pragma once

#include "core/tips/TipCursor.h"
#include "platform/ui/WindowManager.h"

#include <functional>

class QCheckBox;
class QLabel;
class QTextBrowser;

namespace tarvo::data {
class FileManager;
class Session;
} // namespace tarvo::data

namespace tarvo::core::ui {

// Tip_of_the_Day: one tip of the Tips file, a random one at first, with steps to the tips before
// and after it and the choice whether a tip is shown when the program starts. Several may be open.
class TipOfTheDayWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // Picks the number of the first tip from 1 to the number of tips.
    using Pick = std::function<qint32(qint64 count)>;

    TipOfTheDayWindow(Context &context, data::Session &session, QString userIniPath, Pick pick = {});

    bool open() override;
    bool close() override;
    void takeAccepted(const QString &controlName) override;

    const Tip &tip() const { return m_tip; }
    QString tipText() const;

  private:
    void show(const Tip &tip);
    void step(bool forward);
    void showError(const Error &error);

    data::Session &m_session;
    data::FileManager *m_tips = nullptr;
    QString m_userIniPath;
    Pick m_pick;
    Tip m_tip;
    QLabel *m_caption = nullptr;
    QTextBrowser *m_text = nullptr;
    QCheckBox *m_showOnStartUp = nullptr;
};

} // namespace tarvo::core::ui
