#pragma once

#include <QMetaType>
#include <QString>

namespace tarvo::net {

// The texts of the network classes' error numbers.
class NetErrors final {
  public:
    static QString text(int code);
};

// One failure of a network object: the number of the error table (0 when none applies), where it
// happened, what was being done and, when the socket layer or the node knew it, why it failed.
struct NetFailure final {
    qint32 code = 0;
    QString function;
    QString message;
    QString reason;

    // The text a caller shows or logs: what was being done, the number and its meaning, the
    // reason.
    QString text() const;
};

} // namespace tarvo::net

Q_DECLARE_METATYPE(tarvo::net::NetFailure)
