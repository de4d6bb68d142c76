#pragma once

#include "listext/ListLoaderStates.h"
#include "listext/ListReads.h"
#include "listext/RowSource.h"
#include "listext/TagQueue.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/Worker.h"

#include <QElapsedTimer>
#include <QFlags>
#include <QObject>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo::listext {

// What a list is waiting for while it loads, as its state machine's regions (ListLoaderStates.h)
// stand. Several may hold at once (a sorted list whose count and ids of every row both come from
// the worker).
enum class Loading : unsigned {
    Idle = 0,
    Counting = 1u << 0,    // the rows beyond the first page are still counted
    Estimated = 1u << 1,   // the length is the database's guess until the count comes
    Sorting = 1u << 2,     // a read anew waits for its first page, sorted on the worker
    AwaitingIds = 1u << 3, // the ids of every row in the order are read on the worker
    RowsAwaited = 1u << 4, // rows were asked for that wait for those ids: they are shown empty
    Placing = 1u << 5,     // a read anew waits for those ids to find the row it keeps
    Searching = 1u << 6,   // a text search of the list runs on the worker
};
Q_DECLARE_FLAGS(LoadingStates, Loading)
Q_DECLARE_OPERATORS_FOR_FLAGS(LoadingStates)

// Loads the rows of a list from its source: the first page, the count (and the database's guess of
// it) and, for a long list in an order no index serves, the first page sorted and the ids of every
// row, all on workers of its own, and the list's text search. It holds a window of pages around
// the rows asked for. A row shown that is not held is asked for: its page is read on a worker of its
// own with a copy of the source (RowSource::pageReader), and announced by rowsArrived() when it is
// held; row() reads it there and then, for a caller outside a window only. Nothing asked of it
// ever waits for a worker: what a worker brings is announced by signal, and rows that wait for it
// are null until then. A list is
// read anew by reload(), reloadAt() and the other requests; a newer request (a sort, a filter, a
// read anew) overtakes one whose worker has not answered yet, in whatever state: each request to a
// worker has an id, and an answer that is not the one its region waits for is dropped.
// In a window the user's moves read nothing on the window's thread: no row, id, count or write
// mark. Ids found out of date are read again on a worker, which reads with them the rows held and
// those asked for at their positions; the rows held stay shown until those replace them.
class ListLoader final : public QObject {
    Q_OBJECT
  public:
    // The error code of a read anew that was cancelled while it waited for the worker.
    static constexpr int Cancelled = 4;

    explicit ListLoader(RowSource &source, QObject *parent = nullptr);
    ~ListLoader() override;

    RowSource &source() const { return m_source; }
    LoadingStates state() const { return m_state; }

    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // How many pages the window holds at most.
    void setWindowPages(int pages);
    // A list on which a click reads a large range anew reads its first page before it counts the
    // rows beyond it, and shows it: the count starts when the events are next processed (of reloads
    // made together, the last's), on a worker where the source can count there, else there and
    // then. A source whose count takes long guesses first, on the count's worker: when the count is
    // not in `guessHold` ms after the page was shown, the list has the rows guessed until the count
    // replaces them, and no row beyond those read is read before that (completeCount() first).
    void setCountAfterPage(bool on) { m_countAfterPage = on; }
    void setGuessHold(int ms) { m_guessHold = ms; }
    // Whether a long list in an order no index serves is sorted and read on the worker (a list in
    // a window); without, it is read there and then.
    void setWorkerReads(bool on) { m_workerReads = on; }

    // The list's length as known now.
    int length() const { return int(m_length); }
    int firstHeld() const { return m_first; }
    int heldCount() const { return int(m_rows.size()); }
    const Error &lastError() const { return m_lastError; }

    // The row: held, or read here with its page, on the caller's connection. Not for a window:
    // its list and actions take rows by rowShown() and wait for rowsArrived(); this is for a
    // caller with no window to keep going (a test's check of what the loader holds). Null when it
    // cannot be read, or waits for the worker (its ids, a read anew): then rowsIn() or a reset
    // follows. Valid until other rows are read.
    const SourceRow *row(int row);
    // The row when it is held; never reads.
    const SourceRow *heldRow(int row) const;
    // The row when it is held; otherwise null, and its page is asked for: read on the page
    // reader's worker (where the source has no page reader, here once the events are next
    // processed), it is held and announced by rowsArrived(), or its failure by readFailed(). Rows
    // asked for while a page is on its way ask nothing more: those that no page brought are told
    // by rowsMissed() once none is on its way; after a failure, rows are asked for again from the
    // user's next move on (keepUp). Never reads: for a view's paint.
    const SourceRow *rowShown(int row);
    // Whether a page asked for is on its way.
    bool pageAwaited() const { return m_page.has_value(); }
    // Whether a row asked for by rowShown() is still to be read: its page is on its way or about
    // to be asked for.
    bool asking() const { return m_page.has_value() || m_asked >= 0; }
    // Whether the answer to locateRow(), or to a read anew placed on the pager, is still to come.
    bool locating() const { return m_locating != 0; }
    // Moves whenever the rows held change: a row's address stands for the same row while it stands.
    quint64 heldRound() const { return m_heldRound; }

    // Counts the list and reads it again from its first row; an error leaves the list empty. A
    // long list sorted on the worker keeps its rows until the worker's first page replaces them.
    Result<void> reload();
    // The length of the list that the next reload() reads, where its caller knows it from the
    // same rows read just before (a search's hits, tagged and then shown alone): a list that
    // would count its rows by the ids of every row shows it with its first page, and those ids
    // set it right when they come (another copy may have written meanwhile). -1: not known.
    void expectLength(qint64 rows) { m_expectedLength = rows; }
    // Empties the list without reading it: what is under way for it stops, and it shows no rows
    // until it is read anew.
    void clear();
    // Reads the list again at the row of that key (RowSource::rowKey), at its place now; when the
    // row is gone, at the place it had (the fallback row) or else at the same position
    // (fallbackRow). A request: its id, whose answer always comes by signal once the events are
    // next processed or later, never before this returns, also when the place is known here at
    // once: placed() with the row now at the place (-1: the list is empty), or readFailed() or
    // readCancelled() when the worker's read failed or was cancelled. An error found here is the
    // Result's, and no answer comes; nor does one for a request that a later read anew overtook.
    // A key of -1 keeps no row: the place is the position fallbackRow, within the list read anew.
    // The rows at the place are read as the view paints them when they were not read with the list.
    // In a window it is read on a worker, the rows held shown until the answer, unless the list
    // is short and read by keyset: then it is read here and the place is known at once.
    Result<quint64> reloadAt(qint64 key, const SourceRow *fallback = nullptr, int fallbackRow = 0);
    // Reads the list again, keeping the row held at this position (as reloadAt()). A row not held
    // (the user scrolled far from it) is not read for its key: the position is kept, within the
    // list read anew. The list's first row when the position is not in the list (or none is held).
    Result<quint64> refresh(int row);
    // The row placed() is still to tell for the request, when its place was known at once: for a
    // caller that took the request's id and goes on with its row now. None once it was told, or
    // when a later read anew overtook the request (its answer is then dropped).
    std::optional<int> knownPlace(quint64 request) const;
    // The read anew whose first row placed() is still to tell: a reload() whose first page is
    // sorted on the worker (or the read that took over an earlier one's answer); 0 when none.
    quint64 placeAwaited() const;
    // The first row whose leading sort values are at or after these; the last row when none is,
    // -1 when the list is empty. Read here, with the count still to come: for a caller outside a
    // window.
    Result<int> locate(const QVariantList &leading);
    // locate() as a request, read on the pager with the count still to come: its rows are held
    // and placed() tells the row (the last row's page is asked for as the view paints it), or
    // readFailed() why not. A newer request, or a read anew, overtakes it. Where only this thread
    // reads the source (or with no window) the row is found here and told as reloadAt() tells it.
    Result<quint64> locateRow(const QVariantList &leading);
    // A long list in an order no index serves sorts its first page on the worker: the list keeps
    // its rows and order until the page comes (reordered()), or until a cancel (orderCancelled()).
    // In a window, a long list's first page in another order is read on the pager (locating()):
    // the rows held stay shown until it replaces them.
    Result<void> setOrder(const std::vector<SortKey> &keys);
    Result<void> setFilter(const QString &expression);
    // Counts the rows still to be counted now, here: for a caller outside a window (a window
    // waits for the count's worker).
    Result<void> completeCount();
    // A read anew that waits for the worker stops: the list is emptied (readCancelled()); a sort
    // not yet shown keeps the order the list had (orderCancelled()).
    void cancelRead();
    // After a move of the user's: rows that a failure left unread are asked for again as the view
    // paints them, and the ids of every row, when their read failed, are read again on the worker.
    // It reads nothing here, not even the write mark: a page read on the pager finds ids out of
    // date, and reads them again there.
    void keepUp();
    // The window closes, and its context, with the session the source reads through, goes before
    // the loader: what is under way for the list stops, no answer of a worker comes back, and the
    // list reads nothing more. A task still running holds what it reads of its own.
    void cutLoose();

    // The list's text search, run on the worker: what it finds until a stop stays found. It is a
    // request: it holds every value it reads, made on the window's thread before it starts (the
    // view's copy, the text, the registered file), and touches nothing of the window's.
    using Search = std::function<Result<std::vector<TagQueue::Tag>>(
        WorkerStop &stop, const std::function<bool(qint64)> &progress)>;
    // `total`: what the progress is told against. The search's request id: searched() tells it.
    quint64 search(Search run, qint64 total);
    // The user is about to search (its question is open): the search's worker opens its
    // connection and has the server read the file's catalogue while the user types, as the
    // list's reader does for the found rows' ids. A search asked meanwhile waits for it.
    void readySearch();
    void cancelSearch();
    // How long a close waits for a stopped search: its statement stops within a fraction of this.
    static constexpr int EndSearchMs = 2000;
    // Stops a search under way and waits until it has let go of what it reads (the window that
    // declared it closes), no longer than `withinMs`; its answer never comes. False when it had
    // not ended by then: its worker is handed on and ends by itself, with the values it holds.
    bool endSearch(int withinMs = EndSearchMs);

    // Lists of at least this many rows sort on the worker (tests change it).
    static qint64 longListRows();
    static void setLongListRows(qint64 rows);
    // Tests follow the workers through these: called on a worker as each of its reads starts (a
    // sort's first page: Sorting; the ids of every row: AwaitingIds; a count: Counting, and again
    // with Estimated between its guess and the count), and with the rows read after each part of a
    // search and the total its progress is told against, before it asks whether to go on; a read
    // anew placed on the pager: Placing.
    static void setWatcher(std::function<void(Loading what)> watcher);
    static void setSearchWatcher(std::function<void(qint64 read, qint64 total)> watcher);
    // Called on the pager around each page it reads (`read` reads it).
    using PageWatch = std::function<void(const std::function<void()> &read)>;
    static void setPageWatcher(PageWatch watcher);

  Q_SIGNALS:
    // Around a change of every row: the model resets.
    void aboutToReset();
    void wasReset();
    // Around a change of the length alone, rows added or taken at the end; `beforePaint`: the
    // count came before the window painted (from the window's thread).
    void lengthChanging(int from, int to, bool beforePaint);
    void lengthChanged(int from, int to, bool beforePaint);
    void estimateShown();
    // Rows shown empty while they could not be asked for (they waited for the worker's ids, the
    // count, or a failure until the user's next move) can be asked for now: the view paints them
    // again.
    void rowsIn();
    // The rows from first to last (inclusive) asked for by rowShown() are held now.
    void rowsArrived(int first, int last);
    // Rows from first to last (inclusive) were asked for while a page was on its way and are not
    // held now that none is: the view paints them again, and so asks for those it still shows.
    void rowsMissed(int first, int last);
    // The answer to a read anew (the request's id): the row it keeps is here, or its first row for
    // reload() (-1: the list is empty).
    void placed(quint64 request, int row);
    // A header sort made on the worker is the list's order now; one cancelled left the old.
    void reordered();
    void orderCancelled();
    // A read anew was cancelled while it waited for the worker: the list has no rows.
    void readCancelled();
    // A read or count that the worker finished failed, and is not made here instead: a new order
    // leaves the list as it was, a read anew leaves it empty, a count leaves the rows read.
    void readFailed(const tarvo::Error &error);
    void stateChanged(tarvo::listext::LoadingStates state);
    void searchProgress(int percent);
    // The search ended: what it found, all of it or (stopped) what it found until the stop.
    void searched(const tarvo::Result<std::vector<tarvo::listext::TagQueue::Tag>> &found, bool stopped,
                  quint64 request);

  private:
    // Reading held rows: they change no row of the list, only what is held of it.
    bool hold(int row);
    // How the rows around a row not held are read: on from the last row held, back from the first,
    // or from the nearest known place; with copies of what it reads from, so that it reads anywhere.
    // Held: the rows held read again at their positions among ids that came since.
    enum class Way : quint8 { Forward, Backward, Jump, Held };
    struct PageAsk {
        int row = 0;
        Way way = Way::Jump;
        qint64 length = 0;
        int pageSize = 0;
        int first = 0; // the rows held then: from first up to end
        int end = 0;
        std::optional<SourceRow> front, back; // the first and the last row held
    };
    struct PageRun {
        std::vector<SourceRow> rows;
        int first = 0;                       // the position of the first row read
        std::shared_ptr<const OrderIds> ids; // the ids of the order, when the reader read them
        // Read by their positions among those ids (or the ids handed): the rows replace every row
        // held, and the list's length is theirs.
        bool whole = false;
        qint64 length = 0;
    };
    // The ask for the row's page; none while the rows beyond those read wait for the count.
    std::optional<PageAsk> pageAsk(int row) const;
    // Has the pager ready to read the list's last page before the ids of every row came.
    void readyEnd();
    // Whether the ask is for the list's first or last page, from no row held.
    bool atAnEnd(const PageAsk &ask) const;
    // Whether that page is read on the pager without the ids of every row, while the worker still
    // reads them.
    bool endBeforeIds(const PageAsk &ask) const;
    // The rows the ask reads (from its row's page on): [from, to).
    static std::pair<int, int> pageSpan(const PageAsk &ask);
    // `stop`: the pager's task's, looked at before each page (the task then fails, cancelled).
    static Result<PageRun> readPage(ListReads &reads, const PageAsk &ask, const WorkerStop *stop = nullptr);
    // The page and the rows held, read by their positions among the ids as they stand: the ids
    // handed to the reader were out of date (or none were held), or the rows held are asked for.
    static Result<PageRun> readByPositions(ListReads &reads, const PageAsk &ask,
                                           const WorkerStop *stop = nullptr);
    // Holds the rows read for the ask; whether its row is held then.
    bool holdRun(PageRun run, const PageAsk &ask);
    void ask(int row);
    void sendAsked();
    void takePage(quint64 request, const PageAsk &ask, Result<PageRun> run);
    // Tells the view that the rows from first to last (inclusive) came.
    void announce(int first, int last);
    // Once no page is on its way or about to be asked for: tells rowsMissed() of the rows asked
    // for meanwhile that no page brought.
    void tellMissed();
    // Rows read by positions among the ids held now: they replace the rows held, kept around `row`.
    void holdWhole(std::vector<SourceRow> rows, int first, int row);
    // Whether every row held is the one the ids held name at its position; where one is not, the
    // rows held are read again on the pager (they stay shown until then).
    void checkHeld();
    // The copy of the source a worker reads rows with (in the order given, else the list's); null
    // where only this thread reads the source.
    std::shared_ptr<RowSource> rowsReader(const std::vector<SortKey> *order = nullptr) const;
    // The write mark begun here for a reader's copy where the list pages by ids.
    std::optional<RowSource::BegunMark> beginMark();
    Worker &pager();
    // Has the pager's new thread open its connection while the reader sorts (see readyReader).
    void readyPager();
    static PageWatch pageWatching();
    void setHeld(std::vector<SourceRow> rows, int first);
    bool failed(const Error &error);
    // Whether rows beyond those held wait for the worker: not read here now.
    bool waitsForWorker();

    void setState(LoadingStates state);
    void raise(Loading flag) { setState(m_state | flag); }
    void lower(Loading flag) { setState(m_state & ~LoadingStates(flag)); }
    // The moves of the state machine's regions (the search's: setState() with its flag); each
    // publishes the state, told by stateChanged() when it changed.
    void move(RowsEvent event);
    void move(WaitEvent event);
    void move(CountEvent event);
    void publish();
    bool rowsAwaitIds() const
    {
        return m_rowsState == RowsState::ReadingIds || m_rowsState == RowsState::Placing;
    }
    // A new request's id: the answer to it carries it.
    quint64 newRequest() { return ++m_lastRequest; }
    // A reset of the list with no rows, no count (unless kept: a count under way goes on) and no error.
    void beginClearing(bool keepCount = false);
    void endClearing();
    // Counts the list and holds the rows read from the first of them, announced as a reset; the
    // position of the first row read (-1: none). Rows read from the list's start stand at its start.
    Result<int> resetTo(const std::function<Result<std::vector<SourceRow>>()> &read, bool fromStart = false);
    // reload() of a list that counts after its first page.
    Result<void> reloadPageFirst();
    // Reads the list again from its first row after a change of its order alone: the count stands.
    Result<void> reorder();
    // What reload() reads once any sort on the worker is done: the first page, counted now or after.
    Result<void> readFirstPage();
    // The list read anew here and the place of the row of the key (see reloadAt), with the rows there.
    Result<int> placeNow(qint64 key, const std::optional<SourceRow> &from, int fallbackRow);
    // A read anew at a row (see reloadAt) in a window, of a list that no sort job reads (an order
    // an index serves, a short list) but whose place is found by the ids of every row: it is read
    // on the pager, and the rows held stay shown until those at the place replace them.
    struct PlaceAsk {
        qint64 key = -1;
        std::optional<SourceRow> from;
        int fallbackRow = 0;
    };
    // The copy of the source that reads it there; null where it is read here: no window, or a
    // short list in an order read by keyset, which the database reads in a few milliseconds.
    std::shared_ptr<RowSource> placeReader() const;
    quint64 placeOnPager(PlaceAsk ask, std::shared_ptr<RowSource> reader);
    struct Placed {
        std::vector<SourceRow> rows;
        qint64 position = -1; // of the first row read; -1: none read
        qint64 place = -1;    // the row told: the row kept, or the one that took its place
        qint64 total = 0;
        bool gone = false; // the row kept is no longer in the list
        std::shared_ptr<const OrderIds> ids;
    };
    void takePlaced(quint64 request, const PlaceAsk &ask, Result<Placed> found);
    // While a read anew waits for the ids of every row or for its place among them, the rows held
    // are read again by their keys on the pager and take the values read, each where it stands.
    void freshenHeld(quint64 request);
    // reorder() of a list in a window: the first page in the source's new order is read on the
    // pager (as a read anew placed there: locating()), and the rows held stay shown, none asked
    // for, until it replaces them.
    void reorderOnPager(std::shared_ptr<RowSource> reader);
    void takeReordered(quint64 request, Result<std::vector<SourceRow>> rows);
    // The first page of a new order in place of the rows held, within beginClearing(true): the
    // list counted as it stands unless the page is the whole list; its error the list's.
    void holdOrdered(Result<std::vector<SourceRow>> &rows, qint64 counted);
    quint64 m_reordering = 0; // the reorder read on the pager, while it is m_locating
    // Stops the worker's sort or read of ids for an earlier read: what it brings is of no use now.
    void stopSorted();
    // stopSorted() for a read anew that overtakes the earlier one: a new order still to come is
    // the list's own from here on.
    void overtake();

    // The sort job of a read anew that reads on the worker; empty when the list reads here.
    RowSource::SortJob workerJob();
    // What a read anew on the worker is for, when its first page and its ids come.
    // KeepUp: the ids read again after their read failed; the held rows and the length follow.
    enum class Purpose { Reload, Order, Place, KeepUp };
    struct Pending {
        explicit Pending(Purpose purpose) : purpose(purpose) {}
        Purpose purpose;
        quint64 request = 0;           // the id its answers carry, given as it starts
        std::vector<SortKey> keys;     // Order
        qint64 key = -1;               // Place: the row kept
        std::optional<SourceRow> from; // Place: where it stood
        int fallbackRow = 0;
        RowSource::SortJob job;  // what its job reads, and the write mark its ids stand for
        quint64 answers = 0;     // the request whose placed() it tells, when not its own (one it overtook)
        int pageRows = 0;        // the first page sorted, of this many rows (0: none)
        quint64 count = 0;       // the count's request, counted on the reader after that page (0: none)
        bool countFirst = false; // counted before that page is handed back, with it
        qint64 length = -1;      // Reload: the list's length as its caller knew it (-1: counted)
        int heldFirst = 0;       // the rows held as it started: read again by the new ids (KeepUp)
        int heldEnd = 0;
    };
    // What the reader hands back: the first page sorted, read by its ids; then the ids of every
    // row, with the rows it read by them from `first` on (the rows held, or those at a read anew's
    // place) and that place.
    struct FirstPage {
        std::vector<qint64> ids;
        std::vector<SourceRow> rows;
        qint64 count = -1; // the list's rows, when counted first
    };
    struct IdsRun {
        std::vector<qint64> ids;
        std::vector<SourceRow> rows;
        int first = 0;
        bool rowsRead = false;
        int place = -1;
    };
    // Where the row a read anew keeps stands on its first page (its ids; `more`: the list goes on
    // beyond them): -1 when the ids of every row are to find it.
    static int placeOnFirstPage(const Pending &pending, const std::vector<qint64> &ids, bool more);
    // The rows the reader reads by the ids of every row, [from, to), and the place it tells.
    static std::pair<int, int> rowsWithIds(const Pending &pending, IdsRun &run,
                                           const std::vector<qint64> &firstPage, int pageSize);
    // Starts the job on the reader: its first page (pageRows > 0), then the ids of every row; the
    // rows they name are read with `rows`, the source's copy in the job's order.
    void startSorted(RowSource::SortJob job, int pageRows, Pending pending, std::shared_ptr<RowSource> rows);
    // The reader's answers: dropped unless the rows region waits for that request.
    void takeFirstPage(const Pending &pending, Result<FirstPage> page);
    void takeAllIds(const Pending &pending, Result<IdsRun> run);
    // A first page the reader read shows: the list emptied and its rows held (a count under way
    // goes on when kept: the same rows in another order), the rest counted (`counted`, or by the
    // count request `count`).
    void showFirstPage(std::vector<SourceRow> rows, bool more, bool keepCount, quint64 count,
                       qint64 counted = -1);
    // The list's length is the number of ids read: a count under way is of no use.
    void takeLength(qint64 rows);
    // The request whose place the read anew tells.
    static quint64 answerOf(const Pending &pending)
    {
        return pending.answers != 0 ? pending.answers : pending.request;
    }
    // Tells placed() once the events are next processed: never before the request's id is the
    // caller's, and not when a later read anew overtook the request meanwhile.
    void tellPlace(quint64 request, int row);
    bool awaited(const Pending &pending) const { return m_awaited && m_awaited->request == pending.request; }
    Worker &reader();
    // Has the reader's new thread open its connection before a search's found rows are read
    // (`ready`: the source's ready job, when already made).
    void readyReader(std::function<void()> ready = {});
    using Watch = std::function<void(Loading what)>;
    static Watch watching();

    // Counts: started when the events are next processed; the guess shown after the hold. Each
    // answer carries its count's request id, dropped unless the count region waits for it.
    void startCount(quint64 request, data::CountJob job);
    void takeCount(quint64 request, const Result<qint64> &rows);
    void takeGuess(quint64 request, const Result<qint64> &rows);
    // Whether the rows beyond those read are still to be counted (guessed meanwhile or not).
    bool countPending() const
    {
        return m_countState == CountState::Counting || m_countState == CountState::Estimated;
    }
    bool counting(quint64 request) const { return request == m_countRequest && countPending(); }
    void stopCount();
    void applyCount(qint64 rows, bool beforePaint);
    void resizeTo(qint64 total, bool beforePaint);

    RowSource &m_source;
    // The reads of the list, and the ids of its order they hold.
    ListReads m_reads;
    LoadingStates m_state = Loading::Idle; // the regions' states as published
    RowsState m_rowsState = RowsState::Held;
    WaitState m_waitState = WaitState::None;
    CountState m_countState = CountState::Counted;
    SearchState m_searchState = SearchState::Idle;
    quint64 m_lastRequest = 0;    // the id of the newest request (to a worker, a read anew)
    quint64 m_countRequest = 0;   // the count the count region waits for
    std::deque<SourceRow> m_rows; // the rows held, from m_first on
    int m_first = 0;
    quint64 m_heldRound = 0;
    qint64 m_length = 0;
    qint64 m_expectedLength = -1; // for the next reload(): see expectLength()
    Error m_lastError;
    int m_pageSize = 100;
    int m_windowPages = 10;
    bool m_countAfterPage = false;
    bool m_workerReads = false;
    bool m_idsFailed = false; // the worker's read of the ids failed: the user's next move reads them again
    // A row was asked for that could not be read then (the count, a sort or ids to come): the rows
    // shown are painted again once it can.
    bool m_deferred = false;
    int m_guessHold = 100;
    QElapsedTimer m_pageShown;
    std::unique_ptr<Worker> m_reader; // sorts and ids
    std::unique_ptr<Worker> m_pager;  // pages asked for
    // The page on its way: its request, the rows it reads, the row asked for and the rows held then.
    struct PageOnItsWay {
        quint64 request = 0;
        int from = 0, to = 0;
        int row = 0;
        quint64 round = 0;
        std::shared_ptr<const OrderIds> handed; // the ids of the order held as it was asked for
    };
    std::optional<PageOnItsWay> m_page;
    // The locate on the pager whose answer is awaited (0: none), and what it reads.
    struct Located {
        std::vector<SourceRow> rows;
        qint64 position = -1; // of the first row; -1: none at or after the values
        qint64 total = -1;    // the list's count, when it was still to come
        std::shared_ptr<const OrderIds> ids;
    };
    void takeLocated(quint64 request, const std::shared_ptr<const OrderIds> &handed, Result<Located> found);
    quint64 m_locating = 0; // also a read anew placed on the pager
    // A read anew placed on the pager that failed: the user's next move reads it again.
    std::optional<PlaceAsk> m_placeFailed;
    int m_asked = -1; // the first row asked for since a page was last asked for
    // The rows asked for besides, while that row or a page was awaited: a view asks for the rows
    // of a paint, and of each paint after it, at its scroll position then; the pages read bring
    // only the first of them, and a page that brings rows off the screen paints nothing again.
    int m_missedFirst = -1, m_missedLast = -1;
    bool m_heldStale = false;           // the rows held are to be read again at their positions
    bool m_pageFailed = false;          // a page did not come: nothing is asked for until the next move
    bool m_announcing = false;          // rowsArrived() is being told
    std::unique_ptr<Worker> m_searcher; // searches
    std::array<std::unique_ptr<Worker>, 2>
        m_counters; // counts; a newer one need not wait for an older's stop
    size_t m_lastLane = 0;
    std::optional<Pending> m_awaited; // the read anew whose first page or ids are still to come
    // Hands on the worker of a search that did not end when asked.
    static void retire(std::unique_ptr<Worker> worker);
    std::shared_ptr<WorkerStop> m_searchStop;
    // A read anew whose place was known at once, and its row, until placed() told it.
    struct KnownPlace {
        quint64 request = 0;
        int row = -1;
    };
    std::optional<KnownPlace> m_known;
    quint64 m_searchRequest = 0; // the search awaited (0: none): an answer of another is dropped
    bool m_cutLoose = false;     // the window closed: nothing is read any more
};

} // namespace tarvo::listext

Q_DECLARE_METATYPE(tarvo::listext::LoadingStates)
