#include "platform/ui/UpdateForm.h"

#include "platform/data/ChangeCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/ui/FormList.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include <set>
#include <utility>
#include <vector>

namespace tarvo::ui {

namespace {

// The open forms, each holding or having claimed its record until it closes.
std::vector<QPointer<UpdateForm>> &openForms()
{
    static std::vector<QPointer<UpdateForm>> forms;
    return forms;
}

// A context may end while one of its forms is open (the program closing down, a test ending it):
// the form gives back what it claimed and holds while the context's session still lives, before
// the end hooks end the session, whenever Qt deletes the form afterwards. The hook runs before
// those added earlier, such as the one that ends the session.
void letGoWhenContextEnds(UpdateForm &form)
{
    std::vector<QPointer<UpdateForm>> &forms = openForms();
    std::erase_if(forms, [](const QPointer<UpdateForm> &f) { return !f || !f->isOpen(); });
    forms.emplace_back(&form);
    static std::set<ContextRegistry *> watched;
    ContextRegistry *registry = form.context().registry();
    if (!registry || !watched.insert(registry).second)
        return;
    registry->addEndHook([](Context &ending) {
        const std::vector<QPointer<UpdateForm>> open = openForms();
        for (const QPointer<UpdateForm> &f : open)
            if (f && f->isOpen() && &f->context() == &ending)
                (void)f->cancel();
    });
}

// The key a record without a row is found by: the primary key, else the first unique one.
int findingKey(const data::RecordLayout &layout)
{
    int unique = -1;
    for (int k = 0; k < layout.keyCount(); ++k) {
        const data::KeyDecl &key = layout.key(k);
        if (key.dynamic)
            continue;
        if (key.primary)
            return k;
        if (key.unique && unique < 0)
            unique = k;
    }
    return unique;
}

// Calls back once, before the user's first key, click or drop in the window reaches it.
class FirstTouch final : public QObject {
  public:
    FirstTouch(QWidget *window, std::function<void()> touched)
        : m_window(window), m_touched(std::move(touched))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstTouch() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::Drop:
            if (auto *widget = qobject_cast<QWidget *>(watched);
                m_touched && widget && m_window && (widget == m_window || m_window->isAncestorOf(widget)))
                std::exchange(m_touched, {})();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> m_window;
    std::function<void()> m_touched;
};

} // namespace

UpdateForm::UpdateForm(Context &context, QString procedureName, data::Session &session,
                       const QString &fileLabel, QObject *parent)
    : WindowManager(context, std::move(procedureName), parent), m_session(session),
      m_file(session.file(fileLabel)), m_relations(session.relations(fileLabel)), m_frame(new FormFrame(this))
{
    connect(this, &WindowManager::closed, this, [this](int response) {
        // A delete tells of its files whether the user confirmed it or not.
        if ((response == Response::Completed || request() == Request::Delete) && !m_refreshFiles.isEmpty())
            FormFrame::sendRefresh(m_refreshFiles);
    });
    if (!m_file) {
        m_tableError = makeError(data::ErrorCode::InvalidRecordDeclaration,
                                 QStringLiteral("The form's file %1 is not declared").arg(fileLabel));
        data::FileError error;
        error.messageNumber = MessageProgramError;
        error.message = m_tableError->message;
        m_session.report(error);
    }
}

UpdateForm::~UpdateForm()
{
    m_firstTouch.reset();
    for (const auto &watcher : m_focusWatchers)
        delete watcher.data();
    // A window that went without OK or Cancel (its caller was deleted under it) leaves nothing
    // claimed and nothing held.
    if (m_claimedRow != 0)
        (void)removeClaimed();
    releaseHold();
}

data::Record &UpdateForm::record()
{
    return m_file ? m_file->buffer() : m_none;
}

void UpdateForm::rejectTable(int messageNumber, const QString &field, const QString &message)
{
    const Error error =
        makeError(data::ErrorCode::InvalidRecordDeclaration,
                  message.isEmpty() ? field + QStringLiteral(" is not a field of the form's file") : message);
    if (!m_tableError)
        m_tableError = error;
    report(messageNumber, error, field, message);
}

int UpdateForm::report(int messageNumber, const Error &error, const QString &field, const QString &message)
{
    if (m_file)
        return m_file->report(messageNumber, error, field, QString(), message);
    data::FileError e;
    e.messageNumber = messageNumber;
    e.field = field;
    e.errorCode = error.code;
    e.errorText = error.message;
    e.cause = error.cause;
    e.message = message;
    return m_session.report(e);
}

void UpdateForm::setButtons(QAbstractButton *ok, QAbstractButton *cancel)
{
    m_okButton = ok;
    m_cancelButton = cancel;
    // Enter in a one-line entry presses OK, as in any dialog.
    if (auto *push = qobject_cast<QPushButton *>(ok))
        push->setDefault(true);
    if (ok)
        connect(ok, &QAbstractButton::clicked, this, [this]() { (void)this->ok(); });
    if (cancel)
        connect(cancel, &QAbstractButton::clicked, this, [this]() { (void)this->cancel(); });
}

void UpdateForm::setCaptions(const QString &insert, const QString &change, const QString &view)
{
    m_frame->setCaptions(insert, change, view);
}

FormFrame::Buttons UpdateForm::addButtonRow(const QString &helpTopic, FormFrame::Help help, QBoxLayout *into)
{
    const FormFrame::Buttons row = FormFrame::makeButtons(window(), help, into);
    setButtons(row.ok, row.cancel);
    if (row.help)
        setHelp(row.help, helpTopic);
    return row;
}

const FormField *UpdateForm::fieldNamed(const QString &name) const
{
    const int index = m_file ? m_file->layout().fieldIndex(name) : -1;
    for (const auto &field : m_fields)
        if (index >= 0 && field->index() == index)
            return field.get();
    return nullptr;
}

QWidget *UpdateForm::frame() const
{
    return m_deleting ? nullptr : WindowManager::frame();
}

bool UpdateForm::open()
{
    if (isOpen())
        return true;
    if (m_tableError)
        return refuseOpening();
    Request request = context().threadRequest();
    if (request != Request::Insert && request != Request::Change && request != Request::Delete &&
        request != Request::View) {
        report(MessageProgramError, makeError(0, QString()), QString(),
               QStringLiteral("%1 was asked for request %2").arg(procedureName()).arg(int(request)));
        return refuseOpening();
    }
    if (m_keeper) {
        request = m_keeper->open(request);
    } else if (request != Request::Insert) {
        if (!readRecord())
            return refuseOpening();
        if (request != Request::View)
            request = holdOrAsk(request);
    }
    if (request == Request::None)
        return refuseOpening();
    context().setThreadRequest(request);
    m_deleting = request == Request::Delete;
    if (request == Request::View)
        applyViewMode();
    if (const QString caption = m_frame->caption(request); !caption.isEmpty() && window())
        window()->setWindowTitle(caption);
    if (!WindowManager::open()) {
        if (m_keeper)
            (void)m_keeper->undo();
        releaseHold();
        return false;
    }
    letGoWhenContextEnds(*this);
    if (request == Request::Insert && !m_keeper && !prime()) {
        finish(Response::Cancelled);
        return false;
    }
    if (m_deleting) {
        if (m_keeper)
            finish(m_keeper->remove() ? Response::Completed : Response::Cancelled);
        else
            runDelete();
        return true;
    }
    m_snapshot = record();
    showRecord();
    watchControls();
    m_frame->watchKeys(
        window(), [this]() { (void)(isViewOnly() ? cancel() : ok()); }, [this]() { (void)escape(); });
    focusFirstField();
    m_untouched = data::Record();
    markUntouched();
    // A form fills itself after the base has opened it (its times, its defaults, its lists): what
    // it holds when the user first touches it is what he starts from.
    if (!m_firstTouch && window())
        m_firstTouch = std::make_unique<FirstTouch>(window(), [this]() {
            markUntouched();
            // Not from inside its own event filter.
            QMetaObject::invokeMethod(
                this, [this]() { m_firstTouch.reset(); }, Qt::QueuedConnection);
        });
    return true;
}

bool UpdateForm::readRecord()
{
    data::Record &buffer = record();
    if (!buffer.isValid())
        buffer = m_file->newRecord();
    qint64 row = buffer.rowId();
    Result<void> found;
    if (row == 0) {
        const int key = findingKey(m_file->layout());
        found = key < 0 ? Result<void>(makeError(data::ErrorCode::RecordNotFound, QString()))
                        : m_file->fetch(m_file->layout().key(key).name, buffer);
        row = buffer.rowId();
    }
    if (found) {
        // Read whole, and as stored now: the buffer may hold a list's partial or older copy.
        data::Record stored = m_file->newRecord();
        found = m_file->fetchRow(row, stored);
        if (found)
            buffer = stored;
    }
    if (!found) {
        report(MessageNotFound, found.error());
        return false;
    }
    return true;
}

bool UpdateForm::refuseOpening()
{
    // Nothing of a form that did not open stays behind: neither its hold nor the form itself.
    releaseHold();
    if (deletesOnClose())
        deleteLater();
    return false;
}

Request UpdateForm::holdOrAsk(Request request)
{
    data::Record &buffer = record();
    auto held = m_session.holds().holdAndRead(*m_file, buffer);
    if (held) {
        m_heldRow = buffer.rowId();
        return request;
    }
    if (held.error().code == data::ErrorCode::RecordNotFound) {
        report(MessageNotFound, held.error());
        return Request::None;
    }
    if (held.error().code != data::ErrorCode::RecordHeld) {
        report(MessageDatabase, held.error());
        return Request::None;
    }
    if (m_held)
        return m_held();
    report(MessageHeld, held.error());
    return Request::View;
}

bool UpdateForm::prime()
{
    data::Record &buffer = record();
    if (!m_file->primeRecord(buffer))
        return false;
    m_claimedRow = buffer.rowId();
    m_claimWritten = false;
    if (m_claimedRow != 0) {
        // Nobody else is to edit the row while it is being made.
        auto held = m_session.holds().hold(*m_file, buffer);
        if (!held) {
            report(MessageDatabase, held.error());
            if (removeClaimed())
                m_claimedRow = 0;
            return false;
        }
        m_heldRow = m_claimedRow;
    }
    if (m_prime)
        m_prime(buffer);
    return true;
}

void UpdateForm::runDelete()
{
    data::Record &buffer = record();
    int response = Response::Cancelled;
    if (report(MessageConfirmDelete, makeError(0, QString())) == Button::Yes) {
        // The managers report what refused the delete; what the hook refused is reported here.
        bool hookFailed = false;
        const auto remove = [&]() -> Result<void> {
            const data::Record read = buffer;
            if (auto removed = m_relations ? m_relations->remove(buffer) : m_file->remove(buffer); !removed)
                return removed;
            auto hooked = m_removed ? m_removed(read, read) : Result<void>{};
            hookFailed = !hooked;
            return hooked;
        };
        Result<void> removed;
        if (!m_removed) {
            removed = remove();
        } else if (auto conn = m_session.connection(); !conn) {
            removed = conn.error();
        } else {
            removed = data::Transaction::run(**conn, remove);
        }
        if (removed)
            response = Response::Completed;
        else if (hookFailed)
            report(MessageDatabase, removed.error());
    }
    finish(response);
}

bool UpdateForm::ok()
{
    if (!isOpen() || m_finishing || m_saving || isViewOnly())
        return false;
    m_saving = true;
    m_closeWhenSaved = false;
    const bool saved = save();
    m_saving = false;
    // Asked to close meanwhile: what OK stored is kept; what it could not store goes as it would
    // have gone then.
    if (std::exchange(m_closeWhenSaved, false) && isOpen())
        (void)(isEnding() ? cancel() : escape());
    return saved;
}

bool UpdateForm::save()
{
    data::Record &buffer = record();
    if (!takeControls() || !checkFields())
        return false;
    if (m_check && !m_check(buffer))
        return false;
    if (!m_file->validate(buffer))
        return false;
    if (m_keeper) {
        if (!m_keeper->save())
            return false;
        return finish(Response::Completed);
    }
    if (request() == Request::Insert || !buffer.sameValues(m_snapshot)) {
        if (auto written = writeRecord(); !written) {
            // Another user changed a field this change changed too: the form shows the row as it
            // is now, with the user's entries or without, and OK writes over it.
            if (written.error().code == data::ErrorCode::RecordChanged &&
                data::ChangeCheck::reread(*m_file, buffer, m_snapshot))
                showRecord();
            return false;
        }
    }
    // Only now, with the change committed, may another user edit the record.
    m_claimedRow = 0;
    return finish(Response::Completed);
}

Result<void> UpdateForm::writeRecord()
{
    data::Record &buffer = record();
    auto conn = m_session.connection();
    if (!conn) {
        report(MessageDatabase, conn.error());
        return conn.error();
    }
    // A collision with another copy's transaction rolled all of it back: it simply runs again,
    // and what the collided attempt had to say is never shown.
    bool claimWritten = m_claimWritten;
    bool saidByManager = false;
    auto written = data::Transaction::run(**conn, [&]() -> Result<void> {
        saidByManager = false;
        Result<void> r;
        if (request() == Request::Insert && !claimWritten) {
            r = m_file->insert(buffer);
            claimWritten = r.ok() && m_claimedRow != 0;
        } else if (request() == Request::Insert) {
            r = m_file->update(buffer);
        } else {
            r = m_relations ? m_relations->update(buffer, m_snapshot) : m_file->update(buffer, m_snapshot);
        }
        // The managers report what refused the write, all but a collision or a changed field; a
        // failed history or commit is said below.
        if (!r) {
            saidByManager = r.error().code != data::ErrorCode::Collision;
            return r;
        }
        if (m_history)
            r = m_history(m_snapshot, buffer);
        return r;
    });
    // The claimed row, written once, is written over from now on even when this attempt failed.
    m_claimWritten = claimWritten;
    if (written) {
        m_claimWritten = false;
        return {};
    }
    if (written.error().code != data::ErrorCode::RecordChanged && !saidByManager)
        report(MessageDatabase, written.error());
    return written;
}

bool UpdateForm::cancel()
{
    if (!isOpen() || m_finishing)
        return false;
    if (m_keeper)
        return m_keeper->undo() && finish(Response::Cancelled);
    const bool undo = (request() == Request::Insert && m_claimedRow != 0) ||
                      (m_cancelled && (request() == Request::Insert || request() == Request::Change));
    if (undo) {
        auto conn = m_session.connection();
        if (!conn) {
            report(MessageDatabase, conn.error());
            return false;
        }
        data::Transaction tx(**conn);
        Result<void> undone = tx.started();
        if (undone && m_cancelled)
            undone = m_cancelled(m_snapshot, record());
        if (undone && m_claimedRow != 0)
            undone = removeClaimed();
        if (undone)
            undone = tx.commit();
        if (!undone) {
            report(MessageDatabase, undone.error());
            return false;
        }
        m_claimedRow = 0;
    }
    return finish(Response::Cancelled);
}

bool UpdateForm::escape()
{
    if (!isOpen() || m_finishing)
        return false;
    if (hasEntries() && report(MessageConfirmCancel, makeError(0, QString())) != Button::Yes)
        return false;
    return cancel();
}

Result<void> UpdateForm::removeClaimed()
{
    // The claimed row goes with whatever sub-forms added under it.
    data::Record claimed = m_file->newRecord();
    auto found = m_file->fetchRow(m_claimedRow, claimed);
    if (found) {
        const auto removed = m_relations ? m_relations->remove(claimed) : m_file->remove(claimed);
        if (!removed)
            return removed;
    } else if (found.error().code != data::ErrorCode::RecordNotFound) {
        return found;
    }
    // The file forgets its claim; the row it would remove is gone already.
    auto forgotten = m_file->cancelPrimed(record());
    if (!forgotten && forgotten.error().code != data::ErrorCode::RecordNotFound)
        return forgotten;
    return {};
}

void UpdateForm::releaseHold()
{
    if (m_heldRow == 0 || !m_file)
        return;
    data::Record held = m_file->newRecord();
    held.setRowId(m_heldRow);
    m_session.holds().release(*m_file, held);
    m_heldRow = 0;
}

bool UpdateForm::finish(int response)
{
    m_firstTouch.reset();
    releaseHold();
    m_finishing = true;
    setResponse(response);
    const bool closed = WindowManager::close();
    m_finishing = false;
    return closed;
}

bool UpdateForm::close()
{
    if (!isOpen())
        return false;
    if (m_finishing)
        return WindowManager::close();
    return cancel();
}

void UpdateForm::hasOpened()
{
    markUntouched();
}

bool UpdateForm::askToEnd()
{
    if (!isOpen() || m_finishing || !hasEntries())
        return true;
    return report(MessageConfirmCancel, makeError(0, QString())) == Button::Yes;
}

bool UpdateForm::takeEvent(int event, const QVariant &data)
{
    if (event == Events::CloseWindow) {
        // A save that has begun finishes first, whatever it still asks.
        if (m_saving)
            m_closeWhenSaved = true;
        // The program ends: the question was asked before, or its answer would not count.
        else if (isEnding())
            (void)cancel();
        else
            (void)escape();
        return true;
    }
    return WindowManager::takeEvent(event, data);
}

void UpdateForm::takeAccepted(const QString &controlName)
{
    if (m_okButton && controlName.compare(m_okButton->objectName(), Qt::CaseInsensitive) == 0)
        (void)ok();
    else if (m_cancelButton && controlName.compare(m_cancelButton->objectName(), Qt::CaseInsensitive) == 0)
        (void)cancel();
}

} // namespace tarvo::ui
