// The issue form's "General" tab: its fields with their bindings, and the persons' groups.
#include "core/ui/PickDate.h"
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/form/UpdateBugsParts.h"

namespace tarvo::issues::ui {

using namespace bugform;

namespace {

// The calendar button beside a date field of the form ("BUG:DueDate": "?Calendar:DueDate").
QPushButton *calendarButton(tarvo::ui::UpdateForm &form, const QString &fieldName)
{
    // The button shows "..." as its caption; its object name and tooltip are set next, and then it
    // is tied to the date field named by fieldName.
    auto *calendar = new QPushButton(QStringLiteral("..."));
    // The object name keeps only what follows the field name's first colon: "BUG:DueDate" has its
    // colon at index 3, so mid(4) gives "?Calendar:DueDate". A name without a colon gives indexOf
    // -1 and mid(0), so the whole name is kept.
    calendar->setObjectName(QStringLiteral("?Calendar:") +
                            fieldName.mid(fieldName.indexOf(QLatin1Char(':')) + 1));
    calendar->setToolTip(translated("Calendar"));
    // The press is handed to core::ui::PickDateOnPress together with the form and the field name,
    // so the picked date goes to that field of this form.
    core::ui::PickDateOnPress(form, calendar, fieldName);
    return calendar;
}

} // namespace

// Builds an unbound combo box. Its width is sized for 12 characters plus an icon instead of its
// longest item, so a long list refilled later by fillLists does not widen the grid. comboField,
// personGroup and the tabs all build their combos through here.
QComboBox *UpdateBugs::combo(bool editable)
{
    auto *c = new QComboBox;
    c->setEditable(editable);
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Binds a new line edit to fieldName through field(). The edit gets no object name here. With an
// empty picture, as for BUG:Identifier or BUG:EstTime, the edit keeps its default width.
QLineEdit *UpdateBugs::entry(const QString &fieldName, const QString &picture)
{
    auto *e = new QLineEdit;
    // field() returns the binding itself, so a picture can be set on it after the control is
    // registered.
    auto &f = field(fieldName, e);
    if (!picture.isEmpty()) {
        f.picture(picture);
        // A date or a clock is shown whole.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    }
    return e;
}

// Returns a container rather than the text edit itself. Callers that need the edit, such as
// internalGroup for its buddy label, find it with findChild. The stamp button is named fieldName
// plus ":Stamp".
QWidget *UpdateBugs::memo(const QString &fieldName)
{
    // A memo with its "Date & Time Stamp" button.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QPlainTextEdit;
    // The edit's object name is the field name, so a lookup by name reaches the edit and not the
    // container.
    text->setObjectName(fieldName);
    field(fieldName, text);
    // Stretch 1 gives the text all the spare height, while the button row keeps its natural
    // height.
    layout->addWidget(text, 1);
    // The caption's ampersand is text, not a shortcut.
    auto *stampButton =
        new QPushButton(translated("Date & Time Stamp").replace(QLatin1Char('&'), QStringLiteral("&&")));
    stampButton->setObjectName(fieldName + QStringLiteral(":Stamp"));
    // The lambda holds the edit's pointer, so each memo's button stamps only its own text.
    connect(stampButton, &QPushButton::clicked, this, [this, text]() { stamp(text); });
    auto *row = new QHBoxLayout;
    row->addWidget(stampButton);
    // The stretch keeps the button at the left at its natural width.
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

// Same as combo(), but the control is also named and bound after fieldName. generalTab relies on
// that object name when it looks up BUG:FixedVersion with findChild.
QComboBox *UpdateBugs::comboField(const QString &fieldName, bool editable)
{
    QComboBox *box = combo(editable);
    box->setObjectName(fieldName);
    field(fieldName, box);
    return box;
}

// The combos made here are kept in members because fillLists later refills their item lists and
// fillPersons refills the person combos. The rows are given in focus order.
QWidget *UpdateBugs::generalTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *id = new QLabel;
    id->setObjectName(QStringLiteral("?BUG:ID"));
    field(QStringLiteral("BUG:ID"), id);
    QWidget *categories = categoryChooser();
    m_identifierPrompt = new QLabel(translated("Identifier:"));
    auto *top = new QGridLayout;
    // Each entry is placed by addRows. For example {"Description:", …, 1, 0, 3} puts the prompt at
    // (1,0) and the combo at (1,1) over columns 1 to 3. The identifier prompt is passed as a
    // control, so the label lives in m_identifierPrompt instead of being an unnamed label made by
    // addRows.
    addRows(top,
            {{nullptr, id, 0, 0},
             {nullptr, categories, 0, 1, 3},
             {"Description:", m_description = comboField(QStringLiteral("BUG:Description"), true), 1, 0, 3},
             {nullptr, m_identifierPrompt, 2, 0},
             {nullptr, entry(QStringLiteral("BUG:Identifier")), 2, 1},
             {"Programfile:", m_programFile = comboField(QStringLiteral("BUG:Programfile"), true), 2, 2},
             {"Status:", m_status = comboField(QStringLiteral("BUG:Status"), false), 3, 0},
             {"Priority:", m_priority = comboField(QStringLiteral("BUG:Priority"), false), 3, 2},
             {"Severity:", m_severity = comboField(QStringLiteral("BUG:Severity"), false), 4, 0},
             {"Class.:", m_classification = comboField(QStringLiteral("BUG:Classification"), false), 4, 2}});
    layout->addLayout(top);

    auto *groups = new QGridLayout;
    // The reporter group sits at (0,0), and the internal group spans rows 0 and 1 of column 1. The
    // Fixed group then takes (1,0) and the Verified group takes (2,0).
    groups->addWidget(reporterGroup(), 0, 0);
    groups->addWidget(internalGroup(), 0, 1, 2, 1);
    // personGroup writes the new name label into m_fixedName through its reference parameter.
    m_fixed = personGroup(translated("Fixed"), translated("Fixed By:"), QStringLiteral("BUG:FixedBy"),
                          translated("Fixed date:"), QStringLiteral("BUG:FixedDate"),
                          QStringLiteral("BUG:FixedVersion"), m_fixedName);
    // A "Time taken:" row is added at row 3 of the Fixed group's own grid, below the three rows
    // personGroup built. The cast assumes personGroup gave the group a QGridLayout.
    addRows(static_cast<QGridLayout *>(m_fixed->layout()),
            {{"Time taken:", entry(QStringLiteral("BUG:ActTime")), 3, 0}});
    // These lookups find the combos by object name. personGroup names the person combo after
    // fieldName, and comboField names the version combo, so renaming either would leave these
    // pointers null.
    m_fixedBy = m_fixed->findChild<QComboBox *>(QStringLiteral("BUG:FixedBy"));
    m_fixedVersion = m_fixed->findChild<QComboBox *>(QStringLiteral("BUG:FixedVersion"));
    groups->addWidget(m_fixed, 1, 0);
    // The Verified group is built like Fixed but gets no "Time taken:" row.
    m_verified =
        personGroup(translated("Verified"), translated("Verified By:"), QStringLiteral("BUG:VerifiedBy"),
                    translated("Verified date:"), QStringLiteral("BUG:VerifiedDate"),
                    QStringLiteral("BUG:VerifiedVersion"), m_verifiedName);
    m_verifiedBy = m_verified->findChild<QComboBox *>(QStringLiteral("BUG:VerifiedBy"));
    m_verifiedVersion = m_verified->findChild<QComboBox *>(QStringLiteral("BUG:VerifiedVersion"));
    groups->addWidget(m_verified, 2, 0);
    // Stretch 1 lets the person groups take the page's spare height.
    layout->addLayout(groups, 1);
    return page;
}

// The button group's ids stand for the field's value. The setter checks the button whose id equals
// the value. The getter returns checkedId(), which is -1 when nothing is checked and becomes 0
// through std::max. For example, with Support checked the field reads 3.
QWidget *UpdateBugs::categoryChooser()
{
    // One radio button per category, shown and taken as the field's number.
    auto *categories = new QWidget;
    categories->setObjectName(QStringLiteral("?BUG:Category"));
    auto *categoryRow = new QHBoxLayout(categories);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    m_category = new QButtonGroup(categories);
    // Ids count from 1 in caption order: Bug=1, Feature=2, Support=3, To-Do=4. showCategory treats
    // 1 as the bug category.
    int value = 1;
    for (const char *caption : {"Bug", "Feature", "Support", "To-Do"}) {
        auto *radio = new QRadioButton(translated(caption));
        // The radios are named "?BUG:Category:1" through "?BUG:Category:4".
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
            // A value with no matching id, such as 0, finds no button, so no checked state is
            // changed.
            if (QAbstractButton *b = m_category->button(int(v.toLongLong())))
                b->setChecked(true);
        },
        [this](const QWidget *) { return QVariant(std::max(m_category->checkedId(), 0)); });
    // idClicked follows the user's clicks. The setter's setChecked does not emit it, so showing a
    // record does not call takeCategory.
    connect(m_category, &QButtonGroup::idClicked, this, [this](int id) { takeCategory(id); });
    return categories;
}

QGroupBox *UpdateBugs::reporterGroup()
{
    auto *reporter = new QGroupBox(translated("Reporter Information"));
    // activated fires only on the user's choice. fillLists adds one item per m_reporters entry in
    // order, so the row passed to chooseReporter is that entry's index.
    m_reportedBy = comboField(QStringLiteral("BUG:ReportedBy"), true);
    connect(m_reportedBy, &QComboBox::activated, this, [this](int row) { chooseReporter(row); });
    auto *customer = button("?CustomerPick", "Customer");
    customer->setToolTip(translated("Customer"));
    connect(customer, &QPushButton::clicked, this, [this]() { pickCustomer(); });
    auto *reporterMail = button("?ReporterMail", "@");
    reporterMail->setToolTip(translated("Send EMail"));
    connect(reporterMail, &QPushButton::clicked, this,
            [this, reporterMail]() { mailReporter(reporterMail); });
    auto *web = button("?ReporterWeb", "www");
    web->setToolTip(translated("Surf the web"));
    connect(web, &QPushButton::clicked, this, [this]() { surfReporter(); });
    auto *contact = new QLabel;
    field(QStringLiteral("BUG:ReportedByContact"), contact);
    // m_version is built like comboField does by hand: a combo, the object name and the binding.
    // fillLists refills it with the program's releases.
    m_version = combo(true);
    m_version->setObjectName(QStringLiteral("BUG:Version"));
    field(QStringLiteral("BUG:Version"), m_version);
    // Row 2 holds "Used Version:" at (2,0) with its combo at (2,1), then "at:" at (2,2) with the
    // date at (2,3) and its calendar at (2,4). The due date repeats this pattern on row 3, and the
    // contact label spans columns 1 to 3 under the reporter combo.
    addRows(new QGridLayout(reporter),
            {{"Reported by:", m_reportedBy, 0, 0, 3},
             {nullptr, customer, 0, 4},
             {nullptr, reporterMail, 0, 5},
             {nullptr, web, 0, 6},
             {nullptr, contact, 1, 1, 3},
             {"Used Version:", m_version, 2, 0},
             {"at:", entry(QStringLiteral("BUG:ReportedDate"), kDate), 2, 2},
             {nullptr, calendarButton(*this, QStringLiteral("BUG:ReportedDate")), 2, 4},
             {"Date due:", entry(QStringLiteral("BUG:DueDate"), kDate), 3, 2},
             {nullptr, calendarButton(*this, QStringLiteral("BUG:DueDate")), 3, 4}});
    return reporter;
}

QGroupBox *UpdateBugs::internalGroup()
{
    // The box is kept in m_internal so fillPersons can enable or disable the whole group as the
    // workflow's internal flag says.
    m_internal = new QGroupBox(translated("Internal Information"));
    // fillPersons refills this combo with the users who may be assigned. showIssue puts the
    // matching user's name into m_responsibleName.
    m_responsibleBox = comboField(QStringLiteral("BUG:Responsible"), true);
    m_responsibleName = new QLabel;
    auto *responsibleMail = button("?ResponsibleMail", "@");
    responsibleMail->setToolTip(translated("Send EMail"));
    connect(responsibleMail, &QPushButton::clicked, this,
            [this, responsibleMail]() { mailPerson(QStringLiteral("BUG:Responsible"), responsibleMail); });
    QWidget *alsoResponsible = alsoResponsibleList();
    QWidget *estTime = entry(QStringLiteral("BUG:EstTime"));
    auto *textPrompt = new QLabel(translated("&Text:"));
    QWidget *bugText = memo(QStringLiteral("BUG:BugText"));
    // The buddy is the edit found inside the memo's container, so the "&Text:" mnemonic moves the
    // focus into the text itself.
    textPrompt->setBuddy(bugText->findChild<QPlainTextEdit *>());
    // The memo sits at (3,1) over two columns, next to its prompt at (3,0).
    addRows(new QGridLayout(m_internal), {{"Responsible:", m_responsibleBox, 0, 0},
                                          {nullptr, m_responsibleName, 0, 2},
                                          {nullptr, responsibleMail, 0, 3},
                                          {"Also Responsible:", alsoResponsible, 1, 0, 2},
                                          {"Est. Time:", estTime, 2, 0},
                                          {nullptr, textPrompt, 3, 0},
                                          {nullptr, bugText, 3, 1, 2}});
    return m_internal;
}

QWidget *UpdateBugs::alsoResponsibleList()
{
    // The loader reads the BugsResponsible rows of the current issue's ID in KeyIDResponsible
    // order. It takes the record's ID at each reload, so the list follows whatever issue is shown.
    m_responsible = new FormList(
        QStringLiteral("?AlsoResponsible"), {translated("Resp."), translated("Name"), translated("Function")},
        [this]() -> Result<std::vector<FormList::Row>> {
            // The users are read again on each reload, so names follow the current user queue.
            const auto users = core::UserQueue::global().rows();
            return rowsOf(
                m_session, QStringLiteral("BugsResponsible"), QStringLiteral("KeyIDResponsible"),
                {record().value(QStringLiteral("ID"))}, [&users](const data::Record &r) {
                    const QString mak = Text::clip(r.text(QStringLiteral("RESPONSIBLE")));
                    QString name = translated("-unknown-");
                    // The loop does not stop at a match, so if several users share the same
                    // clipped value, the last one gives the name. With no match, the name stays
                    // "-unknown-".
                    for (const auto &u : users)
                        if (Text::clip(u.userMak) == mak)
                            name = Text::clip(u.userName);
                    return QStringList{mak, name, Text::clip(r.text(QStringLiteral("RESPONSIBLEFUNCTION")))};
                });
        });
    // Choosing a row fetches it into BugsResponsible's buffer before the sub-form changes or
    // deletes it.
    m_responsible->onFetch(fetchInto(m_session, QStringLiteral("BugsResponsible")));
    // Each button's tooltip repeats its caption.
    for (const auto &[name, caption, request] : {std::tuple{"?ResponsibleInsert", "Insert", Request::Insert},
                                                 std::tuple{"?ResponsibleChange", "Change", Request::Change},
                                                 std::tuple{"?ResponsibleDelete", "Delete", Request::Delete}})
        m_responsible->addButton(QString::fromLatin1(name), translated(caption), request)
            ->setToolTip(translated(caption));
    list(m_responsible, UpdateBugsResponsible);
    // The list is capped at 90 pixels so it does not crowd out the memo below it in the internal
    // group.
    m_responsible->view()->setMaximumHeight(90);
    return m_responsible;
}

// The grid's rows are: 0 for the prompt, person combo, name label and mail button; 1 for the date
// prompt, date entry and calendar; 2 for "in Ver.:" with the version combo. The group is named
// "?Group:" plus fieldName, and its name label is returned through `name`.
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
    // The assignment goes through the reference, so the caller's member (m_fixedName or
    // m_verifiedName) points at this label.
    name = new QLabel;
    grid->addWidget(name, 0, 2);
    auto *mail = new QPushButton(QStringLiteral("@"));
    mail->setObjectName(fieldName + QStringLiteral(":Mail"));
    mail->setToolTip(translated("Send EMail"));
    // fieldName is captured by value, because the parameter's referent need not outlive this call
    // while the click can come at any time.
    connect(mail, &QPushButton::clicked, this, [this, fieldName, mail]() { mailPerson(fieldName, mail); });
    grid->addWidget(mail, 0, 3);
    grid->addWidget(new QLabel(datePrompt), 1, 0);
    grid->addWidget(entry(dateField, kDate), 1, 1);
    grid->addWidget(calendarButton(*this, dateField), 1, 2);
    grid->addWidget(new QLabel(translated("in Ver.:")), 2, 0);
    // The release is picked from the program's releases like the used version, or typed.
    grid->addWidget(comboField(versionField, true), 2, 1);
    return group;
}

} // namespace tarvo::issues::ui
