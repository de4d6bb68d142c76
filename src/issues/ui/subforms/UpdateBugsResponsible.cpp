/*
 * Edits one BugsResponsible record of an issue: the responsible's initials in an editable
 * drop-down filled from the global user queue, that user's name shown beside it, and a function
 * picked from the settings' function list. The constructor builds the widgets and primes new
 * records with the issue id. open fills both drop-downs before the base open and shows the record
 * again afterwards. Initials that are typed, picked from the list or returned by the lookup button
 * are matched by userOf against the user list loaded in open. Unknown initials are blanked with a
 * beep.
 */
#include "issues/ui/subforms/UpdateBugsResponsible.h"

#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "issues/ui/subforms/SubFormTexts.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvo::issues::ui {

UpdateBugsResponsible::UpdateBugsResponsible(Context &context, data::Session &session, qint64 issueId,
                                             QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateBugsResponsible"), session, QStringLiteral("BugsResponsible"),
                 parent),
      m_issueId(issueId)
{
    build();
    // Each new record gets the id this form was made with, so the responsible belongs to that
    // issue.
    onPrime([this](data::Record &responsible) { responsible.setValue(QStringLiteral("BUR:ID"), m_issueId); });
}

void UpdateBugsResponsible::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateBugsResponsible"));
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget(window);
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("?Tab:1"));
    tabs->addTab(general, translated("General"));
    auto *grid = new QGridLayout(general);
    m_responsible = new QComboBox(general);
    m_responsible->setObjectName(QStringLiteral("BUR:RESPONSIBLE"));
    m_responsible->setEditable(true);
    m_name = new QLabel(general);
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setMinimumWidth(180);
    m_pick = new QPushButton(QStringLiteral("..."), general);
    m_pick->setObjectName(QStringLiteral("CallLookup"));
    tarvo::ui::FormFrame::returnFocusAfter(m_pick, m_responsible);
    m_function = new QComboBox(general);
    m_function->setObjectName(QStringLiteral("BUR:RESPONSIBLEFUNCTION"));
    m_function->setEditable(true);
    grid->addWidget(new QLabel(translated("Responsible:"), general), 0, 0);
    grid->addWidget(m_responsible, 0, 1);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(m_pick, 0, 3);
    grid->addWidget(new QLabel(translated("Function:"), general), 1, 0);
    grid->addWidget(m_function, 1, 1, 1, 3);
    grid->setRowStretch(2, 1);
    layout->addWidget(tabs, 1);
    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add Responsible..."), QStringLiteral("Change Responsible..."));
    field(QStringLiteral("BUR:RESPONSIBLE"), m_responsible);
    field(QStringLiteral("BUR:RESPONSIBLEFUNCTION"), m_function);
    // Initials are checked as the user leaves what he typed; passing through the field checks
    // nothing, so that the stored initials of a user no longer known neither hold the keys in the
    // field nor are blanked by a Tab.
    connect(m_responsible->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_responsible->lineEdit()->isModified())
            acceptResponsible();
    });
    // activated fires even when the same entry is picked again, so the name beside it is always
    // refreshed from the list.
    connect(m_responsible, &QComboBox::activated, this, [this](int) { acceptResponsible(); });
    connect(m_pick, &QPushButton::clicked, this, &UpdateBugsResponsible::pickUser);
}

QStringList UpdateBugsResponsible::functionChoices(const QString &functionList)
{
    // Each CR-LF pair becomes a separator: "Lead\r\nTester|QA" turns into "Lead|Tester|QA" and
    // gives three choices. A lone CR or LF stays inside its entry.
    QString joined = functionList;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    // A list that is empty after clipping gives no choices, rather than the single empty entry
    // split would return.
    if (Text::clip(joined).isEmpty())
        return {};
    return joined.split(QLatin1Char('|'));
}

bool UpdateBugsResponsible::open()
{
    // A form that is already open keeps its lists and the user's edits.
    if (isOpen())
        return true;
    // userOf returns pointers into this copy, and pickUser turns such a pointer into a drop-down
    // index. That only works because the items at the next lines are added in the same order as
    // m_users.
    m_users = core::UserQueue::global().rows();
    m_responsible->clear();
    for (const core::UserQueueEntry &user : m_users)
        m_responsible->addItem(user.userMak, user.userName);
    m_function->clear();
    m_function->addItems(
        functionChoices(core::SettingsRecord::instance().record().text(QStringLiteral("PAR:FunctionList"))));
    SubFormTexts::colourText(m_name, SubFormTexts::displayColour());
    if (!UpdateForm::open())
        return false;
    // A delete shows neither the record nor the name line.
    if (request() != Request::Delete) {
        // The drop-downs' choices must not replace the stored values.
        showRecord();
        // The name is cut to 35 characters here, in acceptResponsible and in pickUser.
        if (const core::UserQueueEntry *user = userOf(record().text(QStringLiteral("BUR:RESPONSIBLE"))))
            m_name->setText(user->userName.left(35));
    }
    return true;
}

const core::UserQueueEntry *UpdateBugsResponsible::userOf(const QString &initials) const
{
    // Blank initials never match, even a user whose own initials clip to empty. If two users share
    // initials, the first one in the queue wins.
    const QString wanted = Text::clip(initials);
    if (wanted.isEmpty())
        return nullptr;
    for (const core::UserQueueEntry &user : m_users)
        if (Text::clip(user.userMak) == wanted)
            return &user;
    return nullptr;
}

void UpdateBugsResponsible::acceptResponsible()
{
    const QString entered = Text::clip(m_responsible->currentText());
    if (const core::UserQueueEntry *user = userOf(entered)) {
        m_name->setText(user->userName.left(35));
        return;
    }
    m_name->clear();
    // An empty field is allowed and only clears the name. Non-empty unknown initials are wiped and
    // focus returns to the field, so the user must enter valid initials or leave it blank.
    if (entered.isEmpty())
        return;
    m_responsible->setEditText(QString());
    Messages::beep();
    m_responsible->setFocus(Qt::OtherFocusReason);
}

void UpdateBugsResponsible::pickUser()
{
    core::AccessServices *access = core::Services::access();
    // Nothing happens without access services or when takeControls fails.
    if (!access || !takeControls())
        return;
    // The browse starts from the stored initials. Its answer is cut to 3 characters and written to
    // the record directly, while the field shows the clipped form.
    const QString chosen = access->browseUsers(record().text(QStringLiteral("BUR:RESPONSIBLE"))).left(3);
    record().setValue(QStringLiteral("BUR:RESPONSIBLE"), chosen);
    m_responsible->setEditText(Text::clip(chosen));
    if (const core::UserQueueEntry *user = userOf(chosen)) {
        m_name->setText(user->userName.left(35));
        // The pointer's offset in m_users is the drop-down index, because open added the items in
        // m_users order.
        m_responsible->setCurrentIndex(int(user - m_users.data()));
    }
}

} // namespace tarvo::issues::ui
