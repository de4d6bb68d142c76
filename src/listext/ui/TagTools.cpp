#include "listext/ui/TagTools.h"

#include "listext/ListReads.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/MassUpdateWindow.h"
#include "listext/ui/SflSuchen.h"
#include "listext/ui/TagSearch.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/StatementStop.h"
#include "platform/data/Store.h"
#include "platform/data/TaskSession.h"
#include "platform/data/expr/NumberSet.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/MessageTitle.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace tarvo::listext::ui {

namespace {

// The wait cursor while a long step runs.
class WaitCursor final {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TagTools::TagTools(tarvo::ui::WindowManager &window, BrowseList &list, TagToolsDeclaration declaration)
    : m_window(window), m_list(list), m_declaration(std::move(declaration))
{
}

TagTools::~TagTools() = default;

QCheckBox *TagTools::makeOnlyTagged(QWidget *parent)
{
    m_onlyTagged = new QCheckBox(translated("Show only tagged records"), parent);
    m_onlyTagged->setObjectName(QStringLiteral("?SFLFILTER"));
    return m_onlyTagged;
}

QLabel *TagTools::makeTagCount(QWidget *parent)
{
    m_tagCount = new QLabel(parent);
    m_tagCount->setObjectName(QStringLiteral("?STR"));
    // Room for a large count from the start, so that tagging never widens the list's side.
    m_tagCount->setMinimumWidth(m_tagCount->fontMetrics().horizontalAdvance(
        TagQueue::countText(999999, [](const QString &text) { return translated(text); })));
    return m_tagCount;
}

void TagTools::watchOnlyTagged()
{
    QObject::connect(m_onlyTagged, &QCheckBox::toggled, &m_window, [this](bool on) { setOnlyTagged(on); });
}

void TagTools::tagOnMarkClick()
{
    QObject::connect(m_list.view(), &QTableView::clicked, &m_window, [this](const QModelIndex &index) {
        if (m_list.model().shownDefinition(index.column()).field == QLatin1String(MarkColumn))
            tagCurrent(false);
    });
}

const QIcon &TagTools::markIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(14, 14);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 128, 0), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(6, 11), QPointF(12, 3)}));
        return QIcon(pixmap);
    }();
    return icon;
}

void TagTools::markRow(RowLook &look, const SourceRow &row) const
{
    const bool tagged = isTagged(row);
    look.values[QLatin1String(MarkColumn)] = tagged ? QStringLiteral("*") : QString();
    if (tagged)
        look.icons[QLatin1String(MarkColumn)] = markIcon();
}

bool TagTools::takeAccepted(const QString &upperName)
{
    static const tarvo::ui::AcceptedControl<TagTools> controls[] = {
        {"?DASTAG", [](TagTools &t) { t.tagCurrent(t.m_declaration.tagMovesOn); }},
        {"?DASTAGALL", [](TagTools &t) { t.tagAll(); }},
        {"?DASUNTAGALL", [](TagTools &t) { t.untagAll(); }},
        {"?SEARCHBUTTON",
         [](TagTools &t) {
             t.m_list.model().loader().readySearch();
             if (const auto asked = SflSuchen::ask(t.m_window.window()))
                 t.searchText(asked->text, asked->ignoreCase);
         }},
        {"?QUERY", [](TagTools &t) { t.chooseQuery(); }},
        {"?RESET", [](TagTools &t) { t.voidQuery(); }},
        {"?EXPORTS", [](TagTools &t) { t.askExport(); }},
        {"?IMPORTS", [](TagTools &t) { t.askImport(); }},
    };
    // A window names its controls with or without the question mark of the control's name.
    return tarvo::ui::runAccepted(*this, controls,
                                  upperName.startsWith(u'?') ? upperName : QLatin1Char('?') + upperName);
}

void TagTools::showError(const Error &error) const
{
    tarvo::data::showError(error, {}, tarvo::ui::messageTitle(m_window));
}

TagQueue::Tag TagTools::tagFrom(const std::function<QVariant(const QString &)> &valueOf) const
{
    qint64 values[3] = {valueOf(m_declaration.idField).toLongLong(), 0, 0};
    for (qsizetype i = 0; i < m_declaration.tagFields.size() && i < 2; ++i)
        values[i + 1] = valueOf(m_declaration.tagFields.at(i)).toLongLong();
    return {values[0], values[1], values[2]};
}

std::optional<TagQueue::Tag> TagTools::tagOf(int row) const
{
    if (!m_list.model().sourceRow(row))
        return std::nullopt;
    return tagFrom([&](const QString &field) { return m_list.model().rawValue(row, field); });
}

bool TagTools::isTagged(const SourceRow &row) const
{
    return m_declaration.tags->contains(
        tagFrom([&](const QString &field) { return m_list.model().fieldValue(row, field); }));
}

void TagTools::tagCurrent(bool moveOn)
{
    // A row whose page is still to come is tagged once it is here: a tag now would be another's.
    const int row = m_list.currentRow();
    const std::optional<TagQueue::Tag> tag = row < 0 ? std::nullopt : tagOf(row);
    if (!tag)
        return;
    m_declaration.tags->toggle(*tag);
    const bool onlyTagged = m_onlyTagged && m_onlyTagged->isChecked();
    tagsChanged();
    // Shown only tagged, the untagged row left the list: the next one is current already.
    if (moveOn && !onlyTagged)
        m_list.goToRow(row + 1);
}

void TagTools::tagAll()
{
    // The rows of the list's filters, read by the fields they are tagged by only, on the list's
    // worker where a copy of the list reads the same rows there.
    const QStringList fields = QStringList{m_declaration.idField} + m_declaration.tagFields;
    const bool elsewhere = m_declaration.source->view().readsElsewhere();
    std::shared_ptr<RowSource> ids = m_declaration.source->narrowed(fields);
    // On the worker, a copy that reads through a session of its own.
    if (ids && elsewhere)
        ids = ids->pageReader();
    if (!ids)
        return;
    std::vector<int> indexes;
    for (const QString &field : fields)
        indexes.push_back(ids->fieldIndex(field));
    const qsizetype further = std::min<qsizetype>(m_declaration.tagFields.size(), 2);
    ListLoader::Search read =
        [ids, indexes, further,
         elsewhere](WorkerStop &stop,
                    const std::function<bool(qint64)> &progress) -> Result<std::vector<TagQueue::Tag>> {
        // On the worker, a Cancel stops the statement under way as well.
        const std::unique_ptr<data::StatementStop> stops = elsewhere ? ids->statementStop(stop) : nullptr;
        std::vector<TagQueue::Tag> tags;
        std::optional<SourceRow> last;
        // In an order no index serves, by the ids of the order, read once here.
        ListReads reads = ListReads(*ids).forWorker(*ids, std::nullopt);
        for (;;) {
            auto rows = reads.rowsAfter(last ? &*last : nullptr, 1000);
            if (!rows)
                return rows.error();
            for (const SourceRow &r : *rows) {
                qint64 values[3] = {r.values.value(indexes[0]).toLongLong(), 0, 0};
                for (qsizetype i = 0; i < further; ++i)
                    values[i + 1] = r.values.value(indexes[size_t(i + 1)]).toLongLong();
                tags.push_back({values[0], values[1], values[2]});
            }
            if (rows->empty() || !progress(qint64(tags.size())))
                return tags;
            last = rows->back();
        }
    };
    const auto done = [this](const Result<std::vector<TagQueue::Tag>> &found, bool stopped) {
        TagQueue &tags = *m_declaration.tags;
        tags.clear();
        if (!found)
            showError(found.error());
        else
            tags.addAll(*found);
        tagsChanged();
        if (stopped) // what was read until the Cancel stays tagged: the user learns that not all was
            Messages::show(translated("Tagging was cancelled: %1 records are tagged.").arg(tags.size()),
                           translated("Tag all records"), MessageIcon::Information);
    };
    if (!elsewhere) {
        // The list's filter lives on the window's connection: it is read here.
        const WaitCursor wait;
        WorkerStop here;
        done(read(here, [](qint64) { return true; }), false);
        return;
    }
    auto total = query::TextSearch::progressTotal(m_declaration.source->view());
    search().start(std::move(read), total ? *total : 0, translated("Tagging..."), false, done);
}

TagSearch &TagTools::search()
{
    if (!m_search)
        m_search = std::make_unique<TagSearch>(m_list.model().loader(), m_window.window());
    return *m_search;
}

void TagTools::untagAll()
{
    m_declaration.tags->clear();
    tagsChanged();
}

QString TagTools::tagCountText() const
{
    return m_declaration.tags->countText([](const QString &text) { return translated(text); });
}

void TagTools::tagsChanged()
{
    if (m_tagCount)
        m_tagCount->setText(tagCountText());
    const bool none = m_declaration.tags->isEmpty();
    if (m_onlyTagged) {
        // With only the tagged rows shown, the list follows the tags; no tags show all again.
        if (m_onlyTagged->isChecked()) {
            if (none) {
                const QSignalBlocker blocker(m_onlyTagged);
                m_onlyTagged->setChecked(false);
            }
            if (m_window.isOpen())
                m_declaration.reload();
        }
        m_onlyTagged->setEnabled(!none);
    }
    m_list.model().redecorate();
}

void TagTools::setOnlyTagged(bool on)
{
    if (m_onlyTagged && m_onlyTagged->isChecked() != on) {
        const QSignalBlocker blocker(m_onlyTagged);
        m_onlyTagged->setChecked(on);
    }
    m_declaration.reload();
}

void TagTools::searchText(const QString &text, bool ignoreCase)
{
    TagQueue &tags = *m_declaration.tags;
    tags.clear();
    m_searchOnShownList = true;
    if (m_onlyTagged && m_onlyTagged->isChecked()) {
        // The search reads the list as it is now, not only the tagged rows it showed before.
        const QSignalBlocker blocker(m_onlyTagged);
        m_onlyTagged->setChecked(false);
        m_searchOnShownList = false;
    }
    if (auto r = m_declaration.applyFilter(); !r) {
        showError(r.error());
        tagsChanged();
        return;
    }
    // The search runs on the list's worker while the window answers, as a request of its own: the
    // copy of the list's view, the text and the finder are made here, before it starts, and it
    // holds them; what it found until a Cancel stays tagged.
    auto finder = m_declaration.searcher();
    if (!finder) {
        showError(finder.error());
        tagsChanged();
        return;
    }
    std::shared_ptr<const data::View> view = data::TaskSession::view(m_declaration.source->view());
    auto total = query::TextSearch::progressTotal(*view);
    ListLoader::Search run =
        [view, text, ignoreCase, find = std::move(finder).value()](
            WorkerStop &stop,
            const query::TextSearch::Progress &progress) -> Result<std::vector<TagQueue::Tag>> {
        // A Cancel stops the statement the search runs on the worker's connection at once, and
        // those of the readers it starts beside it.
        auto conn = view->file().connection();
        if (!conn)
            return conn.error();
        const data::StatementStop stops(stop, **conn);
        return find(*view, text, ignoreCase, progress);
    };
    const bool everyRecord = query::TextSearch::readsEveryRecord(text);
    // No index serves so short a text: the window says why it takes longer.
    const QString why = everyRecord ? translated("Texts of fewer than three characters are not in the search "
                                                 "index: every record is read, which takes longer.")
                                    : translated("Searching...");
    search().start(
        std::move(run), total ? *total : 0, why, everyRecord,
        [this](const Result<std::vector<TagQueue::Tag>> &found, bool stopped) { searched(found, stopped); });
}

void TagTools::endSearch()
{
    if (m_search)
        m_search->end();
    if (m_export)
        m_export->end();
}

TagToolsDeclaration::Finder TagToolsDeclaration::byIds(IdFinder ids)
{
    return [ids = std::move(ids)](
               const data::View &view, const QString &text, bool ignoreCase,
               const query::TextSearch::Progress &progress) -> Result<std::vector<TagQueue::Tag>> {
        auto found = ids(view, text, ignoreCase, progress);
        if (!found)
            return found.error();
        std::vector<TagQueue::Tag> tags;
        tags.reserve(found->size());
        for (qint64 id : *found)
            tags.push_back(TagQueue::Tag{id});
        return tags;
    };
}

void TagTools::searched(const Result<std::vector<TagQueue::Tag>> &found, bool stopped)
{
    TagQueue &tags = *m_declaration.tags;
    if (!found)
        showError(found.error());
    else
        tags.addAll(*found);
    if (stopped) {
        // What was found until the Cancel stays tagged and shown; the user learns that the search
        // did not read every record, not that nothing holds the text. The answer comes after the
        // window was the user's again: it changes the list only by what it found.
        const bool some = found && !found->empty();
        Messages::show(!some ? translated("The search was cancelled.")
                             : translated("The search was cancelled: the %1 records found until "
                                          "then are tagged.")
                                   .arg(tags.size()),
                       translated("Textsearch"), MessageIcon::Information);
        // Nothing found: the rows shown before the search are the list still, unless the search
        // took it from the tagged rows alone.
        if (!some && !m_searchOnShownList)
            m_declaration.reload();
        else if (some && m_onlyTagged) {
            const QSignalBlocker blocker(m_onlyTagged);
            m_onlyTagged->setChecked(true);
        }
    } else if (tags.isEmpty()) {
        Messages::beep(m_declaration.noMatchIcon);
        Messages::show(translated("No matching records found!"), translated("Textsearch"),
                       m_declaration.noMatchIcon);
        m_declaration.reload();
    } else if (m_onlyTagged) {
        const QSignalBlocker blocker(m_onlyTagged);
        m_onlyTagged->setChecked(true);
    }
    // The search read the list under the filter it has now and found these rows in it, each once:
    // when they are all that is tagged and only they are shown, they are the list, and their
    // number is its length. The list need not wait for the ids of every tagged row to count them
    // (hundreds of thousands for a common word).
    ListLoader &loader = m_list.model().loader();
    if (found && qsizetype(found->size()) == tags.size() && m_onlyTagged && m_onlyTagged->isChecked())
        loader.expectLength(tags.size());
    tagsChanged();
    loader.expectLength(-1);
}

QStringList TagTools::filterParts()
{
    QStringList parts;
    if (!m_queryFilter.isEmpty())
        parts << QLatin1Char('(') + m_queryFilter + QLatin1Char(')');
    if (m_onlyTagged && m_onlyTagged->isChecked()) {
        // A row tagged by further values too is named by all of them: "|ID,second,third|". The
        // tags are bound as they are, a set the store makes its table of without a text of them.
        const qsizetype further = std::min<qsizetype>(m_declaration.tagFields.size(), 2);
        QString needle = m_declaration.idField;
        for (qsizetype i = 0; i < further; ++i)
            needle += QStringLiteral(" & ',' & ") + m_declaration.tagFields.at(i);
        data::expr::NumberSet tagged;
        tagged.width = int(further) + 1;
        tagged.numbers = m_declaration.tags->members(tagged.width);
        m_declaration.source->names().bind(QStringLiteral("TaggedIDs"), QVariant::fromValue(tagged),
                                           data::expr::ValueType::Text);
        parts << QStringLiteral("INSTRING('|' & %1 & '|',TaggedIDs,1,1)").arg(needle);
    }
    return parts;
}

void TagTools::showTitle()
{
    QWidget *window = m_window.window();
    // The query's part: a blank, the middle dot, a blank, "Query:", a blank and the description.
    const QString mark = QStringLiteral(" \u00B7 ") + translated("Query:") + QLatin1Char(' ');
    QString title = window ? window->windowTitle() : QString();
    if (const qsizetype at = title.indexOf(mark); at >= 0)
        title.truncate(at);
    if (!m_queryDescription.isEmpty())
        title += mark + Text::clip(m_queryDescription);
    if (window)
        window->setWindowTitle(title);
    if (QWidget *frame = m_window.frame(); frame && frame != window)
        frame->setWindowTitle(title);
    QPushButton *reset = nullptr;
    for (const char *name : {"?RESET", "RESET"})
        if (window && !reset)
            reset = window->findChild<QPushButton *>(QLatin1String(name));
    if (reset)
        reset->setEnabled(!m_queryFilter.isEmpty());
}

void TagTools::exportTagged(const QString &path, TagExport::Done done)
{
    if (exporting() || !m_declaration.exporter)
        return;
    auto writer = m_declaration.exporter();
    if (!writer) {
        done(writer.error(), false);
        return;
    }
    if (!m_export)
        m_export = std::make_unique<TagExport>(m_window.window());
    // The task makes a session of its own of the program's dictionary, as the window's was made.
    const data::Session &session = m_declaration.source->view().file().session();
    m_export->start(session.dictionary(), session.context(), std::move(writer).value(),
                    m_declaration.tags->tags(), path, std::move(done));
}

Result<query::ImportReport> TagTools::importFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(90, translated("The file %1 cannot be read: %2").arg(path, in.errorString()));
    auto report = m_declaration.readCsv(QString::fromUtf8(in.readAll()));
    m_declaration.reload();
    return report;
}

void TagTools::askExport()
{
    if (exporting())
        return;
    QWidget *parent = m_window.window();
    std::optional<QString> asked = m_declaration.askPath ? m_declaration.askPath(parent, true) : std::nullopt;
    const QString path =
        asked ? *asked
              : QFileDialog::getSaveFileName(parent, translated("Export"), m_declaration.exportName,
                                             QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    exportTagged(path, [this, path](const Result<int> &written, bool cancelled) {
        const QString shown = QDir::toNativeSeparators(path);
        if (cancelled)
            Messages::show(translated("The export was cancelled: nothing was written to %1.").arg(shown),
                           translated("Export"), MessageIcon::Information);
        else if (!written)
            showError(written.error());
        else
            Messages::show(translated("%1 tagged records written to %2").arg(*written).arg(shown),
                           translated("Export"), MessageIcon::Information);
    });
}

void TagTools::askImport()
{
    QWidget *parent = m_window.window();
    std::optional<QString> asked =
        m_declaration.askPath ? m_declaration.askPath(parent, false) : std::nullopt;
    const QString path = asked ? *asked
                               : QFileDialog::getOpenFileName(parent, translated("Import"), QString(),
                                                              QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    auto report = importFile(path);
    if (!report)
        showError(report.error());
    else
        Messages::show(report->text(), m_declaration.importCaption,
                       report->refused.empty() ? MessageIcon::Information : MessageIcon::Exclamation);
}

void TagTools::massUpdate(
    query::MassUpdate &update,
    const std::function<Result<void>(const std::vector<qint64> &ids, const query::MassUpdate &update)> &run)
{
    const std::vector<qint64> ids = m_declaration.tags->ids();
    if (!MassUpdateWindow::ask(m_window.window(), update, int(ids.size())) || !update.hasValues())
        return;
    Result<void> done = [&] {
        const WaitCursor wait;
        return run(ids, update);
    }();
    if (!done)
        tarvo::data::showError(done.error(),
                               translated("The mass update was not carried out: no record was changed."),
                               tarvo::ui::messageTitle(m_window));
    m_declaration.reload();
}

} // namespace tarvo::listext::ui
