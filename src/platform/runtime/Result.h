#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace tarvo {

// Why the database engine refused a statement. An error the engine raised carries the engine's
// own text, which is no message for a user: they are told the cause in their words
// (data::userMessage) and see that text only as a detail.
enum class ErrorCause {
    None,           // the program made the error itself: its text is in the user's words
    Unknown,        // the engine failed for a reason not told apart below
    Duplicate,      // another record holds the same unique values
    Busy,           // another connection holds the database or the rows (locked, busy)
    ConnectionLost, // the connection to the database server broke or could not be made
    DiskFull,       // no room left where the data lies
    ReadOnly,       // the data may be read but not changed (read-only file or folder, no right)
    Collision,      // the transaction collided with another one and was rolled back
    Damaged,        // the data file or its index is damaged
};

// An error as a value: the runtime's error code (0 none), the text to show, and for an error of
// the database engine its cause, which stays with the error when a layer words it anew.
struct Error final {
    int code = 0;
    QString message;
    ErrorCause cause = ErrorCause::None;

    // The same error told in other words (a location, a file or a step put before it): code and
    // cause stay.
    Error rewrapped(QString text) const { return Error{code, std::move(text), cause}; }
};

// The result of an operation that can fail: a value, or an Error that the caller shows.
template <typename T> class [[nodiscard]] Result final {
  public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_data); }
    T &value() & { return std::get<T>(m_data); }
    T &&value() && { return std::get<T>(std::move(m_data)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<Error>(m_data); }

  private:
    std::variant<T, Error> m_data;
};

// A result that carries no value.
template <> class [[nodiscard]] Result<void> final {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }

  private:
    std::optional<Error> m_error;
};

inline Error makeError(int code, QString message)
{
    return Error{code, std::move(message)};
}

} // namespace tarvo
