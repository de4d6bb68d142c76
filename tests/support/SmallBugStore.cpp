/*
 * Declares a one-file test dictionary and opens it in a temporary folder, leaving the file "Bugs"
 * open or keeping the text of the first step that failed.
 */
#include "support/SmallBugStore.h"

namespace tarvo::test {

data::DictionaryDecl smallBugDictionary(bool descendingId)
{
    data::FileDecl f;
    f.label = f.tableName = QStringLiteral("Bugs");
    f.prefix = QStringLiteral("BUG");
    f.physicalName = QStringLiteral("Bugs.TPS");
    f.version = 1;
    f.fields = {{QStringLiteral("ID"), data::FieldType::Long, 4, 0, QStringLiteral("@n_7")},
                {QStringLiteral("Status"), data::FieldType::String, 20, 0, QStringLiteral("@s20")},
                {QStringLiteral("Priority"), data::FieldType::Long, 4, 0, QStringLiteral("@n3")},
                {QStringLiteral("Description"), data::FieldType::String, 100, 0, QStringLiteral("@s100")}};
    data::KeyDecl id;
    id.name = QStringLiteral("KeyID");
    id.components = {{QStringLiteral("ID"), descendingId}};
    // The single key is unique, primary and auto-numbered either way; `descendingId` only flips
    // the order of its one component.
    id.unique = id.primary = id.autoNumber = true;
    f.keys = {id};
    data::DictionaryDecl d;
    d.files = {f};
    return d;
}

SmallBugFolder::SmallBugFolder()
{
    auto dictionary = data::Dictionary::open(smallBugDictionary(), m_dir.path());
    // On failure the constructor returns here, so `m_bugs` stays null and `ok()` is false;
    // `bugs()` must not be called then.
    if (!dictionary) {
        m_error = dictionary.error().message;
        return;
    }
    m_dictionary = std::move(dictionary.value());
    // The session keeps the address of `m_reporter`, which is declared before `m_session` and so
    // is destroyed after it, as `m_dir` outlives the dictionary.
    m_session = m_dictionary->createSession(1, &m_reporter);
    m_bugs = m_session->file(QStringLiteral("Bugs"));
    if (auto opened = m_bugs->open(); !opened)
        m_error = opened.error().message;
}

} // namespace tarvo::test
