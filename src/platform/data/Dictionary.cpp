/*
 * Builds a Dictionary handle over shared data. open() finds the folder's store, then keeps the
 * declaration, the folder, the store and one layout per declared file under the lower-cased label,
 * so layout() finds them without regard to case. Sessions are made on demand over the handle.
 */
#include "platform/data/Dictionary.h"

#include "platform/data/Session.h"
#include "platform/data/Store.h"

namespace tarvo::data {

Dictionary::Data::~Data() = default;

Dictionary::~Dictionary() = default;

Result<std::unique_ptr<Dictionary>> Dictionary::open(DictionaryDecl decl, const QString &dataFolder,
                                                     const QString &storeName)
{
    auto store = Store::forFolder(dataFolder, storeName);
    if (!store)
        return store.error();
    auto data = std::make_shared<Data>();
    data->decl = std::move(decl);
    data->folder = dataFolder;
    data->store = std::move(store).value();
    // A later file whose label differs only in case replaces the earlier layout under the same
    // key.
    for (const FileDecl &f : data->decl.files)
        data->layouts.insert(f.label.toLower(), RecordLayout::make(f));
    return std::unique_ptr<Dictionary>(new Dictionary(std::move(data)));
}

LayoutPtr Dictionary::layout(const QString &label) const
{
    return m_data->layouts.value(label.toLower());
}

std::unique_ptr<Session> Dictionary::createSession(int context, ErrorReporter *reporter) const
{
    return std::make_unique<Session>(*this, context, reporter);
}

} // namespace tarvo::data
