#pragma once

#include <QString>

namespace tarvo::net {

// The texts of the network classes' error numbers.
class NetErrors final {
  public:
    static QString text(int code);
};

} // namespace tarvo::net
