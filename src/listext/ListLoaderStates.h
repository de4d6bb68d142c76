#pragma once

#include <QtGlobal>

namespace tarvo::listext {

// The list loader's state machine. Its state is one state in each region; an event moves one
// region from the state it is in to another, as its region's table says, and only so. What a
// worker answers is tagged with the id of the request it answers: an answer whose id is not the
// one its region waits for is stale and dropped.

// The rows read: whether the rows held are the list's, or what a read on the worker is awaited for.
enum class RowsState : quint8 {
    Held,       // the rows held are the list's own; nothing is awaited from the reader
    Sorting,    // a read anew waits for its first page, sorted on the worker; the old rows stay
    ReadingIds, // the ids of every row in the order are read on the worker
    Placing,    // as ReadingIds, and a read anew waits for them to find the row it keeps
};
enum class RowsEvent : quint8 {
    Sort,           // a read anew has its first page sorted on the worker
    ReadIds,        // the ids of every row are read on the worker
    ReadIdsToPlace, // those ids are read to find the row a read anew keeps
    PageIn,         // the sorted first page came, the ids of every row follow
    PageInToPlace,  // it came without the row kept: the ids find it
    AllIn,          // the first page was the whole list, or the ids came: nothing more is awaited
    Stop,           // overtaken, cancelled or emptied: what the reader brings is of no use
};

// Whether rows asked for wait for the ids of every row (shown empty meanwhile).
enum class WaitState : quint8 { None, RowsAwaited };
enum class WaitEvent : quint8 {
    RowsWanted, // rows were asked for that the ids read on the worker give
    RowsIn,     // the ids came, or rows are read without them: the rows are read now
};

// The count: the rows beyond a first page counted on a worker, with the database's guess first.
enum class CountState : quint8 {
    Counted,   // the length is the list's
    Counting,  // the rows beyond the first page are counted
    Estimated, // the length is the database's guess until the count comes
    Replacing, // the count came: the guess gives way to it (no row is read from the guessed end)
};
enum class CountEvent : quint8 {
    Count,   // a count starts
    Guess,   // the guess is shown
    Counted, // the count came, or was made here
    Resized, // the list's length is the count's
    Stop,    // the list was read anew or emptied: a count under way is of no use
};

// The search of the list's text (on a worker of its own).
enum class SearchState : quint8 { Idle, Searching };

template <typename State, typename Event> struct Transition {
    State from;
    Event event;
    State to;
};

// The state the event moves the region to from `from`; `from` itself when the table has no such
// move (the event does not apply there).
RowsState nextState(RowsState from, RowsEvent event);
WaitState nextState(WaitState from, WaitEvent event);
CountState nextState(CountState from, CountEvent event);

} // namespace tarvo::listext
