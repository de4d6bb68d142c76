#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryFile;

namespace tarvo::mail {

// Lets the user edit the HTML source of a mail text in the desktop's text editor: the text goes to
// a temporary file of its own (one per edit, so two windows never share one), the editor runs
// without holding the program, and the file is read back and removed when the editor ends. A
// failed or cancelled edit hands back no text, so the caller keeps what it has.
class HtmlSourceEdit final : public QObject {
    Q_OBJECT

  public:
    enum class Outcome { Edited, Unchanged, Failed };
    struct Finish final {
        Outcome outcome = Outcome::Failed;
        QString text;  // the edited source when Edited
        QString error; // why it failed when Failed
        // The edited source was longer than a mail text holds and was cut to TextLimit (also when
        // what is left is the text as it was).
        bool cut = false;
    };
    // The characters a mail text holds.
    static constexpr qsizetype TextLimit = 16384;
    using Done = std::function<void(const Finish &)>;
    // Asked when the editor handed the file to another program and returned at once (the
    // desktop's opener): true once the user says the edit is saved, false to cancel.
    using ConfirmDone = std::function<bool()>;

    explicit HtmlSourceEdit(QObject *parent = nullptr);
    ~HtmlSourceEdit() override;

    // The editor's command line for a file: $VISUAL, else $EDITOR, else the desktop's opener.
    static QStringList editorCommand(const QString &fileName);

    void setConfirmDone(ConfirmDone confirm) { m_confirm = std::move(confirm); }
    // Writes html, without its trailing blanks, to a new temporary file in folder and starts the editor on
    // it; done is called once, when the editor has ended or could not start. False (and done already called)
    // when nothing was started; an edit already running refuses a second one.
    bool start(const QString &html, const QString &folder, Done done);
    bool isRunning() const { return m_process != nullptr; }
    // The temporary file of the running edit (empty otherwise).
    QString fileName() const;

  private:
    void editorEnded(int exitCode, QProcess::ExitStatus status);
    void finish(Finish result);

    ConfirmDone m_confirm;
    Done m_done;
    QString m_original;
    bool m_opener = false;
    std::unique_ptr<QTemporaryFile> m_file;
    QProcess *m_process = nullptr;
};

} // namespace tarvo::mail
