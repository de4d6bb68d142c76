#include "listext/ui/TagSearch.h"

#include "platform/runtime/Translator.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <utility>

namespace tarvo::listext::ui {

QProgressDialog *jobProgress(QWidget *window, const QString &text, const QString &title, const QString &name,
                             int shownAfterMs, QProgressBar *&bar)
{
    auto *dialog = new QProgressDialog(text, translated("&Cancel"), 0, 100, window);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    bar = new QProgressBar(dialog);
    bar->setRange(0, 100);
    dialog->setBar(bar);
    dialog->setMinimumDuration(shownAfterMs);
    dialog->setValue(0);
    return dialog;
}

TagSearch::TagSearch(ListLoader &loader, QWidget *window) : m_loader(&loader), m_window(window)
{
    connect(&loader, &ListLoader::searched, this, &TagSearch::ended);
    connect(&loader, &ListLoader::searchProgress, this, [this](int percent) {
        if (m_bar)
            m_bar->setValue(percent);
    });
}

TagSearch::~TagSearch()
{
    end();
}

void TagSearch::end()
{
    m_done = nullptr;
    if (m_loader && std::exchange(m_request, 0) != 0)
        m_loader->endSearch();
    delete m_dialog;
    m_bar = nullptr;
}

void TagSearch::start(ListLoader::Search run, qint64 total, const QString &why, bool whyShown, Done done)
{
    if (!m_loader)
        return;
    m_done = std::move(done);
    delete m_dialog;
    auto *dialog = jobProgress(m_window, why, translated("Searching..."), QStringLiteral("SFLWINDOW"),
                               whyShown ? 0 : 500, m_bar);
    connect(dialog, &QProgressDialog::canceled, this, &TagSearch::cancelled);
    m_dialog = dialog;
    m_request = m_loader->search(std::move(run), total);
}

void TagSearch::cancelled()
{
    // The window is the user's again at once: a stopped statement may take the server a while to
    // end, and what the search found until the Cancel comes with its answer, which changes the
    // list only if it found something.
    if (m_loader)
        m_loader->cancelSearch();
    closeDialog();
}

void TagSearch::closeDialog()
{
    if (m_dialog) {
        // Gone from the screen before the answer's message: it goes itself only once the loop that
        // runs now gets back, and a box that had not shown yet would still show after its delay.
        m_dialog->reset();
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    m_dialog = nullptr;
    m_bar = nullptr;
}

void TagSearch::ended(const Result<std::vector<TagQueue::Tag>> &found, bool stopped, quint64 request)
{
    if (request == 0 || request != m_request)
        return;
    m_request = 0;
    closeDialog();
    if (const Done done = std::exchange(m_done, nullptr))
        done(found, stopped);
}

} // namespace tarvo::listext::ui
