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
// nothing. OK takes only a folder that exists; Cancel writes nothing, and the path file is made
// only when OK stores a folder.
class Paths final : public QDialog {
  public:
    // The platform's folder dialog: the chosen folder, empty when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;

    // For a change, reads record 1 of the path file.
    explicit Paths(Request request, const QString &pathFile = core::PathFile::defaultPath(),
                   QWidget *parent = nullptr);
    ~Paths() override;

    // Runs the dialog modally on the caller's context; true when OK stored a folder.
    static bool run(Request request, const QString &pathFile = core::PathFile::defaultPath());

    // A seam for tests; an empty function restores the platform's own.
    static void setFolderChooser(FolderChooser chooser);

    Request request() const { return m_request; }
    QLineEdit *entry() const { return m_entry; }

    void accept() override;

  private:
    void lookUpDirectory();
    // Says what is wrong with the folder typed; false when it may be stored.
    bool refuseFolder(const QString &folder) const;

    Request m_request;
    core::PathFile m_file;
    QLineEdit *m_entry = nullptr;
    QToolButton *m_dirLook = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::masterdata::ui
