#pragma once

#include <QString>

namespace Foundation {

// TEXT with the line ends the screen wants: the CR LF of the system's files
// and datagrams, and a lone CR, become LF.
QString toLf(QString text);

} // namespace Foundation
