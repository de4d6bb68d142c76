/*
 * Shows every field rule of the rule file "FieldConfig" in key order, with its field, its required
 * and read-only marks and its default. Each Insert, Change or Delete request opens the rule's
 * update form, and once that form closes the list is read again.
 */
#include "masterdata/ui/options/FieldRuleList.h"

#include "masterdata/ui/options/FieldRuleFormKit.h"
#include "masterdata/ui/options/UpdateFieldConfig.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

FieldRuleList::FieldRuleList(Context &context, data::Session &session, QWidget *parent)
    : QWidget(parent), m_context(context.shared_from_this()), m_session(session)
{
    using Kit = FieldRuleFormKit;
    auto *layout = new QVBoxLayout(this);
    // A flag column shows a check mark when the record's integer under that name is non-zero, and
    // stays empty when it is zero.
    const auto mark = [](const data::Record &r, const char *flag) {
        return r.integer(QString::fromLatin1(flag)) != 0 ? QStringLiteral("\u2713") : QString();
    };
    // The range gives an empty list of leading key values, never none, so the list is not left
    // without rows. Field and default are clipped by Text::clip before they are shown.
    m_list = Kit::rowList(
        session, QStringLiteral("FieldRuleList"),
        {translated("Field"), translated("R."), translated("F."), translated("Default value")},
        QStringLiteral("FieldConfig"), QStringLiteral("KeyField"), []() { return QVariantList(); },
        [mark](const data::Record &r) {
            return QStringList{Text::clip(r.text(QStringLiteral("FIELD"))), mark(r, "REQUIRED"),
                               mark(r, "READONLY"), Text::clip(r.text(QStringLiteral("DEFAULT")))};
        });
    m_list->onRequest([this](Request request) { run(request); });
    layout->addWidget(m_list);
}

void FieldRuleList::run(Request request)
{
    // The form gets only the context and the session, so the request reaches it through the
    // context and must be set before the form is built.
    m_context->setThreadRequest(request);
    auto *form = new UpdateFieldConfig(*m_context, m_session);
    // The callback runs only when the modal form closes, and the list may be gone by then. The
    // QPointer turns that case into a plain return. A failed reread is shown under the title of
    // the list's window.
    form->openModal(window(), [list = QPointer<tarvo::ui::FormList>(m_list)](int) {
        if (!list)
            return;
        if (auto read = list->reload(); !read)
            tarvo::data::showError(read.error(), {}, list->window()->windowTitle());
    });
}

} // namespace tarvo::masterdata::ui
