#pragma once

#include <QList>
#include <QPointer>
#include <QTextEdit>

class QColor;

namespace tarvo::mail {
class HtmlSourceEdit;
}

namespace tarvo::mail::ui {

// The editing surface of an HTML mail text. A window that edits HTML holds one, loads its text
// with load() and takes it back with html(); the floating formatting toolbar acts on the editor
// loaded last that still exists and stands by it while it is shown, and the context menu offers
// cut, copy, paste, properties and editing the source in the desktop's text editor.
class HtmlEditor final : public QTextEdit {
    Q_OBJECT

  public:
    // The editing commands, numbered as the toolbar and the menus name them.
    enum Command : int {
        Bold = 1,
        Italic = 2,
        Underline = 3,
        Copy = 4,
        Cut = 5,
        Paste = 6,
        Font = 9,
        Hyperlink = 10,
        Image = 11,
        Indent = 12,
        Center = 13,
        AlignLeft = 14,
        AlignRight = 15,
        Outdent = 17,
        Undo = 33,
        Redo = 34,
        NumberedList = 80,
        BulletedList = 94,
    };

    // How an inserted table is laid out; the defaults are those the table dialog opens with.
    struct TableLayout final {
        int rows = 1;
        int columns = 2;
        QString alignment = QStringLiteral("Center"); // "Left", "Right", "Center" or "Justify"
        int borderSize = 0;
        int cellPadding = 1;
        int cellSpacing = 1;
        int width = 100;
        bool widthIsPercent = true;
    };

    explicit HtmlEditor(QWidget *parent = nullptr);
    ~HtmlEditor() override;

    // Shows html and keeps it as the text loaded, against which changed() compares. An editor
    // that can be edited becomes the one the formatting toolbar acts on, and the toolbar opens
    // when none is open.
    void load(const QString &html);
    // The text as the user left it, as compact HTML: only what the user typed and formatted, none
    // of the editor's own page around it (empty when the editor is empty).
    QString html() const;
    // True when the text differs from the one loaded.
    bool changed() const;
    // Puts html in place of the text, as an edit the user can undo. An empty text changes nothing,
    // so that a source edit that yields nothing never wipes the text; answers whether it changed.
    bool replaceSource(const QString &html);
    // A read-only view of the text (the template list's preview).
    void setViewOnly(bool viewOnly);

    // Carries out a command on the selection and puts the focus back here.
    void run(int command);
    void insertHtmlAtCursor(const QString &html);
    void insertTable(const TableLayout &layout);
    void setBackground(const QColor &colour);
    // Opens the source in the desktop's text editor; while it runs this editor cannot be typed in,
    // and when it ends its text comes back here. A failure is shown and keeps the text.
    void editSource();
    bool isEditingSource() const;
    // The source edit of this editor (tests look at its temporary file).
    HtmlSourceEdit &sourceEdit() { return *m_sourceEdit; }

    // Keeps a strip of that height free above the text, where the floating toolbar stands; 0 for
    // none.
    void setToolbarRoom(int height);

    // The editor the toolbar acts on: the one loaded last that still exists, or null.
    static HtmlEditor *active();

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    void toggleList(int style);
    void changeIndent(int by);
    // After a command from the floating toolbar the keys go to the editor again, in its own
    // window: the click on the toolbar may have made that the active window.
    void takeFocus();
    // Shown, hidden or moved: the toolbar follows when it acts on this editor.
    void followedByToolbar() const;

    QList<QPointer<QWidget>> m_watched; // the widgets around the editor, up to its window
    int m_toolbarRoom = 0;
    QString m_loaded;
    bool m_viewOnly = false;
    HtmlSourceEdit *m_sourceEdit = nullptr;
};

} // namespace tarvo::mail::ui
