#pragma once

#include "Error.h"

#include <QString>

#include <optional>
#include <utility>

namespace Foundation {

// A value or an error message. Loaders and decoders return this, so each
// distinct failure keeps its own message up to the caller.
template <class T> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString message)
    {
        Result r;
        r.m_error = std::move(message);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; on a failure, throws Foundation::Error with its message.
    const T& value() const&
    {
        check();
        return *m_value;
    }
    T& value() &
    {
        check();
        return *m_value;
    }
    T&& value() &&
    {
        check();
        return std::move(*m_value);
    }
    const QString& error() const { return m_error; }

private:
    Result() = default;
    void check() const
    {
        if (!m_value)
            throw Error(m_error);
    }

    std::optional<T> m_value;
    QString m_error;
};

} // namespace Foundation
