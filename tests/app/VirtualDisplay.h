#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace tarvo::test {

// An X server of the test's own (Xvfb, on the first free display number), for the few process
// tests that need the program to show a window and a user to answer it.
class VirtualDisplay final {
  public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":<n>" once the server runs; empty when it could not be started (error() says why).
    QString name() const { return m_name; }
    QString error() const { return m_error; }

  private:
    std::unique_ptr<QProcess> m_server;
    QString m_name;
    QString m_error;
};

} // namespace tarvo::test
