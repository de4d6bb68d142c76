#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "report/LayoutCheck.h"
#include "report/LayoutFile.h"
#include "report/ReportJob.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreviewWindow.h"
#include "report/ui/ReportPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#include <memory>

// The designer's ways out: the preview of the layout, its check and saving it.
namespace tarvo::report::ui {

int ReportDesigner::preview()
{
    // Beside the layout, so that its pictures are found as they will be when it prints.
    QTemporaryFile copy(QFileInfo(m_layoutFile).absolutePath() + QStringLiteral("/.designer-XXXXXX.rpt"));
    int result = ResultCode::LayoutMissing;
    if (copy.open() && copy.write(LayoutFile::serialize(m_layout)) >= 0 && copy.flush()) {
        ReportJob job;
        for (const QString &name : m_nameList) {
            // The page number is the engine's own, and shows as it will.
            if (name.compare(QLatin1String("LL.Page"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("@Page"), Qt::CaseInsensitive) == 0)
                continue;
            job.defineField(name, name);
            job.defineVariable(name, name);
        }
        Result<void> printed = job.printStart(copy.fileName(), m_layout.type);
        if (printed.ok())
            printed = job.print();
        // A few rows of the list's tables, as far as they fit on the first page.
        bool full = false;
        for (int row = 0;
             printed.ok() && !full && m_layout.type == ProjectType::List && m_layout.hasTable() && row < 3;
             ++row) {
            auto fit = job.printFields();
            printed = fit.ok() ? Result<void>() : Result<void>(fit.error());
            full = fit.ok() && fit.value() == Fit::PageFull;
        }
        if (printed.ok()) {
            job.setTarget(Target::Preview);
            printed = job.printEnd();
        }
        result = printed.ok() ? 0 : printed.error().code;
        m_previewFile = result == 0 ? job.previewFile() : QString();
        m_previewDocument = result == 0 ? job.document() : ReportDocument();
    }
    if (result < 0 && result != ResultCode::Cancelled)
        Messages::show(resultMessage(result, m_layoutFile, Translator::instance().hasTable()),
                       translated("Report Designer"), MessageIcon::Exclamation);
    return result;
}

void ReportDesigner::showPreview()
{
    if (preview() != 0)
        return;
    const QString file = m_previewFile;
    const QString title = m_title;
    auto document = std::make_shared<const ReportDocument>(m_previewDocument);
    // Printing from the preview asks for the printer over the preview.
    auto previewWindow = std::make_shared<QPointer<ReportPreviewWindow>>();
    auto *shown = new ReportPreviewWindow(
        file, title,
        [document, title, previewWindow] {
            const int printed = ReportPrinter::print(*document, title, previewWindow->data(), true);
            if (printed < 0 && printed != ResultCode::Cancelled)
                Messages::show(resultMessage(printed, QString(), Translator::instance().hasTable()), title,
                               MessageIcon::Exclamation);
        },
        window());
    *previewWindow = shown;
    connect(shown, &QDialog::finished, shown, &QObject::deleteLater);
    // The preview's file goes with its window, also when the designer closes first.
    connect(shown, &QObject::destroyed, [file] { ReportJob::removePreview(file); });
    shown->open();
}

QStringList ReportDesigner::problems() const
{
    QStringList texts;
    for (const LayoutProblem &problem : layoutProblems(m_layout))
        texts << problem.text;
    // The reader has the last word: what it would refuse is never written.
    if (texts.isEmpty() && !LayoutFile::parse(LayoutFile::serialize(m_layout)))
        texts << translated("The layout holds something that its file cannot keep.");
    return texts;
}

QStringList ReportDesigner::unknownNames() const
{
    // The engine's own page number is there whatever the report's names are.
    return report::unknownNames(m_layout, m_nameList + QStringList{QStringLiteral("LL.Page")});
}

namespace {

// What prints otherwise than the designer shows it: objects off the page, and what the layout
// names that the print leaves empty; empty when there is nothing such.
QStringList printWarnings(const ReportLayout &layout, const QStringList &names)
{
    QStringList texts;
    for (const LayoutProblem &problem : objectsOffPage(layout))
        texts << problem.text;
    if (!names.isEmpty()) {
        QStringList braced;
        for (const QString &name : names)
            braced << QLatin1Char('{') + name + QLatin1Char('}');
        texts << translated("These names are no field or variable of the report and print empty: %1")
                     .arg(braced.join(QStringLiteral(", ")));
    }
    return texts;
}

} // namespace

bool ReportDesigner::check()
{
    const QStringList texts = problems() + printWarnings(m_layout, unknownNames());
    if (texts.isEmpty()) {
        Messages::show(translated("The layout has no problems."), translated("Report Designer"),
                       MessageIcon::Information);
        return true;
    }
    Messages::show(texts.join(QLatin1Char('\n')), translated("Report Designer"), MessageIcon::Exclamation);
    return false;
}

bool ReportDesigner::save()
{
    if (const std::vector<LayoutProblem> found = layoutProblems(m_layout); !found.empty()) {
        if (found.front().object >= 0)
            select(found.front().object);
        QStringList texts;
        for (const LayoutProblem &problem : found)
            texts << problem.text;
        Messages::show(translated("The layout is not saved.") + QLatin1Char('\n') +
                           texts.join(QLatin1Char('\n')),
                       translated("Report Designer"), MessageIcon::Exclamation);
        return false;
    }
    const QByteArray contents = LayoutFile::serialize(m_layout);
    auto reread = LayoutFile::parse(contents);
    if (!reread) {
        Messages::show(translated("The layout is not saved.") + QLatin1Char('\n') +
                           problems().join(QLatin1Char('\n')),
                       translated("Report Designer"), MessageIcon::Exclamation);
        return false;
    }
    if (auto written = LayoutFile::write(m_layoutFile, m_layout); !written) {
        tarvo::data::showError(written.error(), {}, translated("Report Designer"));
        return false;
    }
    // The designer goes on with the layout as the file now holds it, so that what it shows is
    // what prints.
    if (*reread != m_layout) {
        m_layout = std::move(reread).value();
        rebuildPage();
    }
    setModified(false);
    if (const QStringList empty = printWarnings(m_layout, unknownNames()); !empty.isEmpty())
        Messages::show(empty.join(QLatin1Char('\n')), translated("Report Designer"),
                       MessageIcon::Exclamation);
    return true;
}

} // namespace tarvo::report::ui
