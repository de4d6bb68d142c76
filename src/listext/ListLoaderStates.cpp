/*
 * Resolves each loader region's next state by scanning a constant table of from, event and to
 * moves, with the three nextState overloads each handing their own table to one template lookup. A
 * pair that a table lacks leaves the state as it is, so an event that does not apply changes
 * nothing rather than failing.
 */
#include "listext/ListLoaderStates.h"

#include <algorithm>
#include <iterator>

namespace tarvo::listext {

namespace {

// Which event moves which state; an event not listed for a state leaves it where it is.
constexpr Transition<RowsState, RowsEvent> RowsMoves[] = {
    {RowsState::Held, RowsEvent::Sort, RowsState::Sorting},
    {RowsState::Held, RowsEvent::ReadIds, RowsState::ReadingIds},
    {RowsState::Held, RowsEvent::ReadIdsToPlace, RowsState::Placing},
    {RowsState::Sorting, RowsEvent::PageIn, RowsState::ReadingIds},
    {RowsState::Sorting, RowsEvent::PageInToPlace, RowsState::Placing},
    {RowsState::Sorting, RowsEvent::AllIn, RowsState::Held},
    {RowsState::ReadingIds, RowsEvent::AllIn, RowsState::Held},
    {RowsState::Placing, RowsEvent::AllIn, RowsState::Held},
    {RowsState::Sorting, RowsEvent::Stop, RowsState::Held},
    {RowsState::ReadingIds, RowsEvent::Stop, RowsState::Held},
    {RowsState::Placing, RowsEvent::Stop, RowsState::Held},
};

// RowsIn while nothing is awaited matches no entry and keeps None; a second RowsWanted keeps
// RowsAwaited.
constexpr Transition<WaitState, WaitEvent> WaitMoves[] = {
    {WaitState::None, WaitEvent::RowsWanted, WaitState::RowsAwaited},
    {WaitState::RowsAwaited, WaitEvent::RowsIn, WaitState::None},
};

// A count that was guessed first passes Estimated, then Replacing, and is Counted again only on
// Resized or Stop; a count without a guess goes straight from Counting to Counted.
constexpr Transition<CountState, CountEvent> CountMoves[] = {
    {CountState::Counted, CountEvent::Count, CountState::Counting},
    {CountState::Counting, CountEvent::Guess, CountState::Estimated},
    {CountState::Counting, CountEvent::Counted, CountState::Counted},
    {CountState::Estimated, CountEvent::Counted, CountState::Replacing},
    {CountState::Replacing, CountEvent::Resized, CountState::Counted},
    {CountState::Replacing, CountEvent::Stop, CountState::Counted},
    {CountState::Counting, CountEvent::Stop, CountState::Counted},
    {CountState::Estimated, CountEvent::Stop, CountState::Counted},
};

// N is taken from the array's own size, so a move added to a table needs no other change.
template <typename State, typename Event, size_t N>
State next(const Transition<State, Event> (&table)[N], State from, Event event)
{
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const Transition<State, Event> &t) {
        return t.from == from && t.event == event;
    });
    // The first entry matching both from and event wins; no table lists the same pair twice.
    return it == std::end(table) ? from : it->to;
}

} // namespace

RowsState nextState(RowsState from, RowsEvent event)
{
    return next(RowsMoves, from, event);
}

WaitState nextState(WaitState from, WaitEvent event)
{
    return next(WaitMoves, from, event);
}

CountState nextState(CountState from, CountEvent event)
{
    return next(CountMoves, from, event);
}

} // namespace tarvo::listext
