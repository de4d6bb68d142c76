#pragma once

#include "core/startup/PathFile.h"
#include "platform/runtime/Context.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarvo::masterdata::ui {

// Paths: the dialog "Path" that asks for the data folder and stores it in record 1 of the path
// file. An insert adds the record, a change shows and overwrites it; any other request writes
// nothing.
class Paths final : public QDialog {
  public:
    // The platform's folder dialog: the chosen folder, empty when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;

    // Opens the path file (making it when it has vanished) and, for a change, reads record 1.
    explicit Paths(Request request, const QString &pathFile = core::PathFile::defaultPath(),
                   QWidget *parent = nullptr);
    ~Paths() override;

    // Runs the dialog modally on the caller's context.
    static void run(Request request, const QString &pathFile = core::PathFile::defaultPath());

    // A seam for tests; an empty function restores the platform's own.
    static void setFolderChooser(FolderChooser chooser);

    Request request() const { return m_request; }
    QLineEdit *entry() const { return m_entry; }

    void accept() override;

  private:
    void lookUpDirectory();

    Request m_request;
    core::PathFile m_file;
    QLineEdit *m_entry = nullptr;
    QToolButton *m_dirLook = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::masterdata::ui
