/*
 * Gives one session access to the dictionary's store and builds its file and relation managers
 * lazily. Both are cached under the lower-cased label, so each label maps to one manager however
 * it is spelt. file() keeps a second map keyed by the exact spelling, which saves lowering the
 * label on repeated calls. relations() builds a RelationManager over the FileManager that file()
 * returns. Holds are created on first use and all released when the session is destroyed. The
 * unknown-file handler is one static shared by every session.
 */
#include "platform/data/Session.h"

#include "platform/data/Dictionary.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Store.h"
#include "platform/runtime/Messages.h"

namespace tarvo::data {

namespace {
// One handler for the whole process: setting it through any session replaces it for all of them.
Session::UnknownFileHandler s_unknownFile;
}

Session::Session(const Dictionary &dictionary, int context, ErrorReporter *reporter)
    : m_dictionary(dictionary), m_context(context), m_reporter(reporter)
{
}

Session::~Session()
{
    // Releasing the holds here means no hold outlives the session that took it.
    if (m_holds)
        m_holds->releaseAll();
}

Store &Session::store() const
{
    return m_dictionary.store();
}

Result<Connection *> Session::connection() const
{
    return m_dictionary.store().connection();
}

void Session::setUnknownFileHandler(UnknownFileHandler handler)
{
    s_unknownFile = std::move(handler);
}

FileManager *Session::file(const QString &label)
{
    // An exact-spelling hit is checked first. For example, "Orders" and then "ORDERS" both resolve
    // to the manager stored under "orders", and the second adds its own spelling entry.
    if (const auto spelled = m_filesSpelled.constFind(label); spelled != m_filesSpelled.cend())
        return spelled.value();
    const QString k = label.toLower();
    auto it = m_files.find(k);
    if (it != m_files.end()) {
        m_filesSpelled.insert(label, it->get());
        return it->get();
    }
    LayoutPtr layout = m_dictionary.layout(label);
    if (!layout) {
        if (s_unknownFile)
            s_unknownFile(label);
        return nullptr;
    }
    // A layout that is declared but not managed returns null without calling the handler. Nothing
    // is cached for it, so the lookup repeats on every call.
    if (!layout->decl().managed)
        return nullptr;
    auto fm = std::make_shared<FileManager>(*this, layout);
    m_files.insert(k, fm);
    m_filesSpelled.insert(label, fm.get());
    return fm.get();
}

RelationManager *Session::relations(const QString &label)
{
    const QString k = label.toLower();
    auto it = m_relations.find(k);
    if (it != m_relations.end())
        return it->get();
    FileManager *fm = file(label);
    if (!fm)
        return nullptr;
    // Relation managers are cached by lower-cased label only.
    auto rm = std::make_shared<RelationManager>(*this, *fm);
    m_relations.insert(k, rm);
    return rm.get();
}

RecordHolds &Session::holds()
{
    if (!m_holds)
        m_holds = std::make_unique<RecordHolds>(*this);
    return *m_holds;
}

int Session::report(const FileError &error) const
{
    if (m_reporter)
        return m_reporter->report(error);
    return Button::No;
}

} // namespace tarvo::data
