/*
 * Provides the QTextEdit that edits an HTML mail text, plus a process-wide list of loaded editors
 * that decides which one the floating toolbar serves. load() shows the text and records its
 * compact HTML as the baseline for changed(); unless the editor is view-only, load() also moves it
 * to the end of the list and asks the toolbar to open. Destruction and setViewOnly(true) take the
 * editor off the list and make the toolbar close or follow the new last one. Commands from the
 * toolbar, the keys and the context menu all pass through run(), which gives the focus back
 * afterwards. Show, hide, move and resize events of the editor and of its ancestors up to the
 * window call followedByToolbar() so the toolbar keeps its place.
 */
#include "mail/ui/HtmlEditor.h"

#include "mail/HtmlMarkup.h"
#include "mail/HtmlSourceEdit.h"
#include "mail/ui/HtmlToolbar.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace tarvo::mail::ui {

namespace {

// The editors in the order they were loaded; the toolbar acts on the last one that exists.
QList<QPointer<HtmlEditor>> &loadedEditors()
{
    // A function-local static, built on first use. An entry turns null when its editor is
    // destroyed without forget(), so readers must skip or trim null entries.
    static QList<QPointer<HtmlEditor>> editors;
    return editors;
}

// Drops this editor and every null entry in one pass, so a later append leaves the editor in the
// list exactly once, at the end.
void forget(HtmlEditor *editor)
{
    QList<QPointer<HtmlEditor>> &editors = loadedEditors();
    editors.removeIf([editor](const QPointer<HtmlEditor> &e) { return e.isNull() || e == editor; });
}

// The comparison ignores case, so "justify" gives AlignJustify. Any other word, including "Center"
// and an empty string, falls through to AlignHCenter.
Qt::Alignment alignmentOf(const QString &word)
{
    if (word.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0)
        return Qt::AlignLeft;
    if (word.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    if (word.compare(QLatin1String("Justify"), Qt::CaseInsensitive) == 0)
        return Qt::AlignJustify;
    return Qt::AlignHCenter;
}

// Ctrl+B, Ctrl+I and Ctrl+U format as the toolbar's buttons do; 0 for any other key.
int formatCommand(const QKeyEvent *key)
{
    // The keypad flag is masked off, but every other modifier must be absent: Ctrl+Shift+B carries
    // Shift as well, so it answers 0.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return 0;
    switch (key->key()) {
    case Qt::Key_B:
        return HtmlEditor::Bold;
    case Qt::Key_I:
        return HtmlEditor::Italic;
    case Qt::Key_U:
        return HtmlEditor::Underline;
    default:
        return 0;
    }
}

} // namespace

HtmlEditor::HtmlEditor(QWidget *parent) : QTextEdit(parent), m_sourceEdit(new HtmlSourceEdit(this))
{
    setObjectName(QStringLiteral("HtmlEditor"));
    setAcceptRichText(true);
    setTabChangesFocus(true);
    // The default style sheet is set before any load(), so HTML loaded later is laid out with it.
    document()->setDefaultStyleSheet(HtmlMarkup::loadStyleSheet());
    // The source edit asks through this callback, and only the OK button counts as a yes.
    m_sourceEdit->setConfirmDone([this] {
        return Messages::show(
                   translated("Save the HTML source in the program that shows it, then choose OK to "
                              "take it back."),
                   QStringLiteral("Tarvo"), MessageIcon::Information,
                   Button::Ok | Button::Cancel) == Button::Ok;
    });
}

HtmlEditor::~HtmlEditor()
{
    // The editor leaves the list first. If no editor is left, the toolbar closes; otherwise
    // follow() moves it to the editor that is now last.
    forget(this);
    if (loadedEditors().isEmpty())
        HtmlToolbar::closeOpen();
    else
        HtmlToolbar::follow();
}

HtmlEditor *HtmlEditor::active()
{
    QList<QPointer<HtmlEditor>> &editors = loadedEditors();
    // Only trailing null entries are trimmed here; null entries further in stay until forget()
    // runs.
    while (!editors.isEmpty() && editors.last().isNull())
        editors.removeLast();
    return editors.isEmpty() ? nullptr : editors.last().data();
}

void HtmlEditor::load(const QString &html)
{
    setHtml(html);
    // The baseline is read back through html() rather than taken from the argument. The document
    // rewrites the markup it is given, so comparing against the raw argument would report a change
    // at once.
    document()->setModified(false);
    m_loaded = this->html();
    // View-only editors never enter the list, so the toolbar never acts on them.
    if (m_viewOnly)
        return;
    forget(this);
    loadedEditors().append(this);
    HtmlToolbar::ensureOpen();
}

QString HtmlEditor::html() const
{
    return HtmlMarkup::compact(*document());
}

bool HtmlEditor::changed() const
{
    return html() != m_loaded;
}

bool HtmlEditor::replaceSource(const QString &html)
{
    // Whitespace-only text counts as empty and leaves the document as it was.
    if (html.trimmed().isEmpty())
        return false;
    QTextCursor cursor(document());
    // Removal and insertion sit in one edit block, so a single undo restores the old text.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertHtml(html);
    cursor.endEditBlock();
    return true;
}

void HtmlEditor::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    setReadOnly(viewOnly);
    // TextBrowserInteraction still lets the user select text and follow links, but not edit.
    setTextInteractionFlags(viewOnly ? Qt::TextBrowserInteraction : Qt::TextEditorInteraction);
    if (viewOnly) {
        // Only switching to view-only changes the list; switching back does not add the editor
        // again, and only a later load() does.
        forget(this);
        HtmlToolbar::follow();
    }
}

void HtmlEditor::run(int command)
{
    // The editor is also read-only while its source is edited elsewhere, so every command, Copy
    // included, is ignored then.
    if (isReadOnly())
        return;
    switch (command) {
    case Bold:
        // Any weight at or above Bold counts as bold and switches back to Normal.
        setFontWeight(fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        setFontItalic(!fontItalic());
        break;
    case Underline:
        setFontUnderline(!fontUnderline());
        break;
    case Copy:
        copy();
        break;
    case Cut:
        cut();
        break;
    case Paste:
        paste();
        break;
    case Undo:
        undo();
        break;
    case Redo:
        redo();
        break;
    case Center:
        setAlignment(Qt::AlignHCenter);
        break;
    case AlignLeft:
        setAlignment(Qt::AlignLeft);
        break;
    case AlignRight:
        setAlignment(Qt::AlignRight);
        break;
    case Indent:
        changeIndent(1);
        break;
    case Outdent:
        changeIndent(-1);
        break;
    case NumberedList:
        toggleList(QTextListFormat::ListDecimal);
        break;
    case BulletedList:
        toggleList(QTextListFormat::ListDisc);
        break;
    case Font: {
        // The modal dialog runs an event loop in which the editor may be destroyed, so the
        // QPointer is checked before the editor is touched again.
        QPointer<HtmlEditor> self = this;
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, currentFont(), this, translated("Font settings"));
        if (self && ok)
            setCurrentFont(font);
        break;
    }
    case Hyperlink: {
        QPointer<HtmlEditor> self = this;
        const QString current = textCursor().charFormat().anchorHref();
        bool ok = false;
        const QString url = QInputDialog::getText(this, translated("Hyperlink"), translated("URL:"),
                                                  QLineEdit::Normal, current, &ok)
                                .trimmed();
        if (!self || !ok)
            break;
        QTextCharFormat link;
        // An empty URL builds a format that removes the link: no anchor, no underline, and the
        // palette's text colour instead of blue.
        link.setAnchor(!url.isEmpty());
        link.setAnchorHref(url);
        link.setFontUnderline(!url.isEmpty());
        link.setForeground(url.isEmpty() ? palette().text() : QBrush(Qt::blue));
        QTextCursor cursor = textCursor();
        // With no selection and a URL, the URL text itself is inserted as the link; otherwise the
        // format is merged into the current selection.
        if (!cursor.hasSelection() && !url.isEmpty())
            cursor.insertText(url, link);
        else
            cursor.mergeCharFormat(link);
        break;
    }
    case Image: {
        QPointer<HtmlEditor> self = this;
        const QString file = QFileDialog::getOpenFileName(
            this, translated("Insert Image"), QString(),
            translated("Pictures") + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp)"));
        if (self && !file.isEmpty())
            textCursor().insertImage(QUrl::fromLocalFile(file).toString());
        break;
    }
    default:
        // Unknown command numbers return here, without taking the focus.
        return;
    }
    takeFocus();
}

void HtmlEditor::toggleList(int style)
{
    QTextCursor cursor = textCursor();
    QTextList *list = cursor.currentList();
    // Only a list of the same style toggles off. Any other case, a list of another style included,
    // goes to createList() below.
    if (list && list->format().style() == style) {
        // Pressed again: the paragraphs leave the list.
        cursor.beginEditBlock();
        // Every block from the selection's start through its end is covered; the loop stops at the
        // last block, or at the document's end.
        const QTextBlock first = cursor.document()->findBlock(cursor.selectionStart());
        const QTextBlock last = cursor.document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (QTextList *in = block.textList())
                in->remove(block);
            QTextCursor at(block);
            QTextBlockFormat format = at.blockFormat();
            // The block indent is reset to 0, so the paragraph returns to the left margin.
            format.setIndent(0);
            at.setBlockFormat(format);
            if (block == last)
                break;
        }
        cursor.endEditBlock();
        return;
    }
    cursor.createList(static_cast<QTextListFormat::Style>(style));
}

void HtmlEditor::changeIndent(int by)
{
    QTextCursor cursor = textCursor();
    if (QTextList *list = cursor.currentList()) {
        QTextListFormat format = list->format();
        // A list's indent changes its whole format and never drops below 1, while a plain
        // paragraph stops at 0. For example, Outdent on a list at indent 1 leaves it at 1.
        format.setIndent(qMax(1, format.indent() + by));
        list->setFormat(format);
        return;
    }
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(qMax(0, format.indent() + by));
    cursor.setBlockFormat(format);
}

void HtmlEditor::takeFocus()
{
    // The window is activated before the focus is set, so the keys reach this editor even after a
    // click on the toolbar's window.
    activateWindow();
    setFocus();
}

void HtmlEditor::insertHtmlAtCursor(const QString &html)
{
    if (isReadOnly())
        return;
    textCursor().insertHtml(html);
    takeFocus();
}

void HtmlEditor::insertTable(const TableLayout &layout)
{
    if (isReadOnly())
        return;
    QTextTableFormat format;
    format.setAlignment(alignmentOf(layout.alignment));
    format.setBorder(layout.borderSize);
    // A solid border style is chosen only for a positive size; a size of 0 gives no border.
    format.setBorderStyle(layout.borderSize > 0 ? QTextFrameFormat::BorderStyle_Solid
                                                : QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(layout.cellPadding);
    format.setCellSpacing(layout.cellSpacing);
    format.setWidth(layout.widthIsPercent ? QTextLength(QTextLength::PercentageLength, layout.width)
                                          : QTextLength(QTextLength::FixedLength, layout.width));
    // Rows and columns are raised to at least 1, so a layout of 0×0 still inserts a 1×1 table.
    textCursor().insertTable(qMax(1, layout.rows), qMax(1, layout.columns), format);
    takeFocus();
}

void HtmlEditor::setBackground(const QColor &colour)
{
    // An invalid colour, such as the one from a cancelled colour dialog, changes nothing. The
    // colour is set on the root frame, so it covers the whole document.
    if (isReadOnly() || !colour.isValid())
        return;
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setBackground(colour);
    document()->rootFrame()->setFrameFormat(format);
    takeFocus();
}

bool HtmlEditor::isEditingSource() const
{
    return m_sourceEdit->isRunning();
}

void HtmlEditor::editSource()
{
    // A second call while the source edit runs is ignored.
    if (m_viewOnly || m_sourceEdit->isRunning())
        return;
    // The editor is locked before start() so nothing can be typed while the external editor holds
    // the text; the callback unlocks it in every outcome.
    setReadOnly(true);
    const bool started =
        m_sourceEdit->start(html(), QDir::tempPath(), [this](const HtmlSourceEdit::Finish &end) {
            setReadOnly(false);
            if (end.outcome == HtmlSourceEdit::Outcome::Edited)
                replaceSource(end.text);
            // The text replaces the document only when the outcome is Edited, even if it was cut.
            // The truncation message takes precedence over a failure message.
            if (end.cut)
                Messages::show(translated("The HTML source was longer than %1 characters; only its first "
                                          "%1 characters were taken.")
                                   .arg(HtmlSourceEdit::TextLimit),
                               QStringLiteral("Tarvo"), MessageIcon::Exclamation);
            else if (end.outcome == HtmlSourceEdit::Outcome::Failed)
                Messages::show(end.error, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        });
    (void)started; // a start that failed has already reported through the callback
}

bool HtmlEditor::event(QEvent *event)
{
    // The formatting keys belong to the editor, whatever shortcuts its window has.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly() &&
        formatCommand(static_cast<QKeyEvent *>(event)) != 0) {
        event->accept();
        return true;
    }
    // The base class runs first, so the geometry is already updated when the toolbar is placed.
    const bool handled = QTextEdit::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // The toolbar follows the moves of every widget around the editor up to its window: a
        // layout may move them without moving the editor within its parent.
        for (const QPointer<QWidget> &watched : std::as_const(m_watched))
            if (watched)
                watched->removeEventFilter(this);
        m_watched.clear();
        for (QWidget *around = parentWidget(); around; around = around->parentWidget()) {
            around->installEventFilter(this);
            m_watched << around;
            if (around->isWindow())
                break;
        }
        followedByToolbar();
        break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        followedByToolbar();
        break;
    default:
        break;
    }
    return handled;
}

bool HtmlEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Minimising changes the window state, and standBy() then hides the toolbar. The event is
    // never consumed here.
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) &&
        m_watched.contains(qobject_cast<QWidget *>(watched)))
        followedByToolbar();
    return QTextEdit::eventFilter(watched, event);
}

void HtmlEditor::setToolbarRoom(int height)
{
    // An unchanged height leaves the viewport margins alone and does not set them again.
    if (height == m_toolbarRoom)
        return;
    m_toolbarRoom = height;
    setViewportMargins(0, height, 0, 0);
}

void HtmlEditor::followedByToolbar() const
{
    // Moves of editors other than the active one leave the toolbar where it is.
    if (active() != this)
        return;
    HtmlToolbar::follow();
    // Once the layouts this change set off have placed everything, once more.
    HtmlToolbar::followSoon();
}

void HtmlEditor::keyPressEvent(QKeyEvent *event)
{
    // Formatting keys on a read-only editor fall through to QTextEdit's own handling.
    if (const int command = formatCommand(event); command != 0 && !isReadOnly()) {
        run(command);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void HtmlEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // View-only editors get QTextEdit's standard menu.
    if (m_viewOnly) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    const bool editable = !isReadOnly();
    QAction *cutAction = menu.addAction(translated("Cut"), this, [this] { run(Cut); });
    cutAction->setObjectName(QStringLiteral("Cut"));
    cutAction->setEnabled(editable);
    menu.addAction(translated("Copy"), this, [this] { run(Copy); })->setObjectName(QStringLiteral("Copy"));
    QAction *pasteAction = menu.addAction(translated("Paste"), this, [this] { run(Paste); });
    pasteAction->setObjectName(QStringLiteral("Paste"));
    pasteAction->setEnabled(editable);
    menu.addSeparator();
    // Properties belong to an embedded object: a picture under the cursor.
    QAction *properties = menu.addAction(translated("Properties"), this, [this] { run(Image); });
    properties->setObjectName(QStringLiteral("Properties"));
    // Properties is enabled only when the character format at the cursor is an image.
    properties->setEnabled(editable && textCursor().charFormat().isImageFormat());
    menu.addSeparator();
    QAction *source = menu.addAction(translated("Edit Source"), this, [this] { editSource(); });
    source->setObjectName(QStringLiteral("EditSource"));
    source->setEnabled(editable);
    // exec() blocks until the menu closes; the menu lives on the stack and is destroyed on return.
    menu.exec(event->globalPos());
}

} // namespace tarvo::mail::ui
