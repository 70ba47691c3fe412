#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Foundation {

// The one exception type of the project: failures travel as exceptions and a
// loop that must survive bad input catches them in one place. The message is
// meant for people (a message box, standard error, a test's assertion).
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace Foundation
