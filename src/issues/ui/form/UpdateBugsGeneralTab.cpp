// The issue form's "General" tab: its fields with their bindings, and the persons' groups.
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/form/UpdateBugsParts.h"

namespace tarvo::issues::ui {

using namespace bugform;

QComboBox *UpdateBugs::combo(bool editable)
{
    auto *c = new QComboBox;
    c->setEditable(editable);
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QLineEdit *UpdateBugs::entry(const QString &fieldName, const QString &picture)
{
    auto *e = new QLineEdit;
    auto &f = field(fieldName, e);
    if (!picture.isEmpty()) {
        f.picture(picture);
        // A date or a clock is shown whole.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    }
    return e;
}

QWidget *UpdateBugs::memo(const QString &fieldName)
{
    // A memo with its "Date & Time Stamp" button.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QPlainTextEdit;
    text->setObjectName(fieldName);
    field(fieldName, text);
    layout->addWidget(text, 1);
    // The caption's ampersand is text, not a shortcut.
    auto *stampButton =
        new QPushButton(translated("Date & Time Stamp").replace(QLatin1Char('&'), QStringLiteral("&&")));
    stampButton->setObjectName(fieldName + QStringLiteral(":Stamp"));
    connect(stampButton, &QPushButton::clicked, this, [this, text]() { stamp(text); });
    auto *row = new QHBoxLayout;
    row->addWidget(stampButton);
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

QWidget *UpdateBugs::generalTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *top = new QGridLayout;
    auto *id = new QLabel;
    id->setObjectName(QStringLiteral("?BUG:ID"));
    field(QStringLiteral("BUG:ID"), id);
    top->addWidget(id, 0, 0);
    auto *categories = new QWidget;
    categories->setObjectName(QStringLiteral("?BUG:Category"));
    auto *categoryRow = new QHBoxLayout(categories);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    m_category = new QButtonGroup(categories);
    int value = 1;
    for (const char *caption : {"Bug", "Feature", "Support", "To-Do"}) {
        auto *radio = new QRadioButton(translated(caption));
        radio->setObjectName(QStringLiteral("?BUG:Category:%1").arg(value));
        m_category->addButton(radio, value++);
        categoryRow->addWidget(radio);
    }
    m_categoryIcon = new QLabel;
    categoryRow->addWidget(m_categoryIcon);
    categoryRow->addStretch(1);
    field(
        QStringLiteral("BUG:Category"), categories,
        [this](QWidget *, const QVariant &v) {
            if (QAbstractButton *b = m_category->button(int(v.toLongLong())))
                b->setChecked(true);
        },
        [this](const QWidget *) { return QVariant(std::max(m_category->checkedId(), 0)); });
    connect(m_category, &QButtonGroup::idClicked, this, [this](int id) { takeCategory(id); });
    top->addWidget(categories, 0, 1, 1, 3);

    top->addWidget(new QLabel(translated("Description:")), 1, 0);
    m_description = combo(true);
    field(QStringLiteral("BUG:Description"), m_description);
    top->addWidget(m_description, 1, 1, 1, 3);
    m_identifierPrompt = new QLabel(translated("Identifier:"));
    top->addWidget(m_identifierPrompt, 2, 0);
    top->addWidget(entry(QStringLiteral("BUG:Identifier")), 2, 1);
    top->addWidget(new QLabel(translated("Programfile:")), 2, 2);
    m_programFile = combo(true);
    field(QStringLiteral("BUG:Programfile"), m_programFile);
    top->addWidget(m_programFile, 2, 3);
    const std::pair<const char *, QComboBox **> lists[] = {{"Status:", &m_status},
                                                           {"Priority:", &m_priority},
                                                           {"Severity:", &m_severity},
                                                           {"Class.:", &m_classification}};
    const char *names[] = {"BUG:Status", "BUG:Priority", "BUG:Severity", "BUG:Classification"};
    for (int i = 0; i < 4; ++i) {
        top->addWidget(new QLabel(translated(lists[i].first)), 3 + i / 2, (i % 2) * 2);
        *lists[i].second = combo(false);
        field(QString::fromLatin1(names[i]), *lists[i].second);
        top->addWidget(*lists[i].second, 3 + i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(top);

    auto *groups = new QGridLayout;
    auto *reporter = new QGroupBox(translated("Reporter Information"));
    auto *rep = new QGridLayout(reporter);
    rep->addWidget(new QLabel(translated("Reported by:")), 0, 0);
    m_reportedBy = combo(true);
    field(QStringLiteral("BUG:ReportedBy"), m_reportedBy);
    connect(m_reportedBy, &QComboBox::activated, this, [this](int row) { chooseReporter(row); });
    rep->addWidget(m_reportedBy, 0, 1, 1, 3);
    auto *customer = button("?CustomerPick", "Customer");
    customer->setToolTip(translated("Customer"));
    connect(customer, &QPushButton::clicked, this, [this]() { pickCustomer(); });
    rep->addWidget(customer, 0, 4);
    auto *reporterMail = button("?ReporterMail", "@");
    reporterMail->setToolTip(translated("Send EMail"));
    connect(reporterMail, &QPushButton::clicked, this,
            [this, reporterMail]() { mailReporter(reporterMail); });
    rep->addWidget(reporterMail, 0, 5);
    auto *web = button("?ReporterWeb", "www");
    web->setToolTip(translated("Surf the web"));
    connect(web, &QPushButton::clicked, this, [this]() { surfReporter(); });
    rep->addWidget(web, 0, 6);
    auto *contact = new QLabel;
    field(QStringLiteral("BUG:ReportedByContact"), contact);
    rep->addWidget(contact, 1, 1, 1, 3);
    rep->addWidget(new QLabel(translated("Used Version:")), 2, 0);
    m_version = combo(true);
    m_version->setObjectName(QStringLiteral("BUG:Version"));
    field(QStringLiteral("BUG:Version"), m_version);
    rep->addWidget(m_version, 2, 1);
    rep->addWidget(new QLabel(translated("at:")), 2, 2);
    rep->addWidget(entry(QStringLiteral("BUG:ReportedDate"), kDate), 2, 3);
    rep->addWidget(new QLabel(translated("Date due:")), 3, 2);
    rep->addWidget(entry(QStringLiteral("BUG:DueDate"), kDate), 3, 3);
    groups->addWidget(reporter, 0, 0);

    m_internal = new QGroupBox(translated("Internal Information"));
    auto *internal = new QGridLayout(m_internal);
    internal->addWidget(new QLabel(translated("Responsible:")), 0, 0);
    m_responsibleBox = combo(true);
    field(QStringLiteral("BUG:Responsible"), m_responsibleBox);
    internal->addWidget(m_responsibleBox, 0, 1);
    m_responsibleName = new QLabel;
    internal->addWidget(m_responsibleName, 0, 2);
    auto *responsibleMail = button("?ResponsibleMail", "@");
    responsibleMail->setToolTip(translated("Send EMail"));
    connect(responsibleMail, &QPushButton::clicked, this,
            [this, responsibleMail]() { mailPerson(QStringLiteral("BUG:Responsible"), responsibleMail); });
    internal->addWidget(responsibleMail, 0, 3);
    internal->addWidget(new QLabel(translated("Also Responsible:")), 1, 0);
    m_responsible = new FormList(
        QStringLiteral("?AlsoResponsible"), {translated("Resp."), translated("Name"), translated("Function")},
        [this]() -> Result<std::vector<FormList::Row>> {
            const auto users = core::UserQueue::global().rows();
            return rowsOf(
                m_session, QStringLiteral("BugsResponsible"), QStringLiteral("KeyIDResponsible"),
                {record().value(QStringLiteral("ID"))}, [&users](const data::Record &r) {
                    const QString mak = Text::clip(r.text(QStringLiteral("RESPONSIBLE")));
                    QString name = translated("-unknown-");
                    for (const auto &u : users)
                        if (Text::clip(u.userMak) == mak)
                            name = Text::clip(u.userName);
                    return QStringList{mak, name, Text::clip(r.text(QStringLiteral("RESPONSIBLEFUNCTION")))};
                });
        });
    m_responsible->onFetch(fetchInto(m_session, QStringLiteral("BugsResponsible")));
    for (const auto &[name, caption, request] :
         {std::tuple{"?ResponsibleInsert", "Insert", int(Request::Insert)},
          std::tuple{"?ResponsibleChange", "Change", int(Request::Change)},
          std::tuple{"?ResponsibleDelete", "Delete", int(Request::Delete)}})
        m_responsible->addButton(QString::fromLatin1(name), translated(caption), request)
            ->setToolTip(translated(caption));
    list(m_responsible, UpdateBugsResponsible);
    m_responsible->view()->setMaximumHeight(90);
    internal->addWidget(m_responsible, 1, 1, 1, 2);
    internal->addWidget(new QLabel(translated("Est. Time:")), 2, 0);
    internal->addWidget(entry(QStringLiteral("BUG:EstTime")), 2, 1);
    auto *textPrompt = new QLabel(translated("&Text:"));
    QWidget *bugText = memo(QStringLiteral("BUG:BugText"));
    textPrompt->setBuddy(bugText->findChild<QPlainTextEdit *>());
    internal->addWidget(textPrompt, 3, 0);
    internal->addWidget(bugText, 3, 1, 1, 2);
    groups->addWidget(m_internal, 0, 1, 2, 1);

    m_fixed = personGroup(translated("Fixed"), translated("Fixed By:"), QStringLiteral("BUG:FixedBy"),
                          translated("Fixed date:"), QStringLiteral("BUG:FixedDate"),
                          QStringLiteral("BUG:FixedVersion"), m_fixedName);
    auto *fixedGrid = static_cast<QGridLayout *>(m_fixed->layout());
    fixedGrid->addWidget(new QLabel(translated("Time taken:")), 3, 0);
    fixedGrid->addWidget(entry(QStringLiteral("BUG:ActTime")), 3, 1);
    m_fixedBy = m_fixed->findChild<QComboBox *>(QStringLiteral("BUG:FixedBy"));
    groups->addWidget(m_fixed, 1, 0);
    m_verified =
        personGroup(translated("Verified"), translated("Verified By:"), QStringLiteral("BUG:VerifiedBy"),
                    translated("Verified date:"), QStringLiteral("BUG:VerifiedDate"),
                    QStringLiteral("BUG:VerifiedVersion"), m_verifiedName);
    m_verifiedBy = m_verified->findChild<QComboBox *>(QStringLiteral("BUG:VerifiedBy"));
    groups->addWidget(m_verified, 2, 0);
    layout->addLayout(groups, 1);
    return page;
}

QGroupBox *UpdateBugs::personGroup(const QString &caption, const QString &prompt, const QString &fieldName,
                                   const QString &datePrompt, const QString &dateField,
                                   const QString &versionField, QLabel *&name)
{
    auto *group = new QGroupBox(caption);
    group->setObjectName(QStringLiteral("?Group:") + fieldName);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(prompt), 0, 0);
    auto *person = combo(true);
    person->setObjectName(fieldName);
    field(fieldName, person);
    grid->addWidget(person, 0, 1);
    name = new QLabel;
    grid->addWidget(name, 0, 2);
    auto *mail = new QPushButton(QStringLiteral("@"));
    mail->setObjectName(fieldName + QStringLiteral(":Mail"));
    mail->setToolTip(translated("Send EMail"));
    connect(mail, &QPushButton::clicked, this, [this, fieldName, mail]() { mailPerson(fieldName, mail); });
    grid->addWidget(mail, 0, 3);
    grid->addWidget(new QLabel(datePrompt), 1, 0);
    grid->addWidget(entry(dateField, kDate), 1, 1);
    grid->addWidget(new QLabel(translated("in Ver.:")), 2, 0);
    grid->addWidget(entry(versionField), 2, 1);
    return group;
}

} // namespace tarvo::issues::ui
