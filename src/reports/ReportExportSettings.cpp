/*
 * Turns a stored print definition into export settings for a report job, and into a mail request
 * for its output files. apply chooses the job's target from the clipped PRN:OUTPUT word and sets
 * only the parameters that target reads. Colour depth and font embedding words in either language
 * are mapped to the numbers the job takes. mail builds a draft from the definition's mail fields
 * and hands it to the mail service's preview.
 */
#include "reports/ReportExportSettings.h"

#include "core/services/MailServices.h"
#include "platform/runtime/Text.h"

namespace tarvo::reports {

namespace {

QString clipped(const data::Record &definition, const char *field)
{
    return Text::clip(definition.text(QString::fromLatin1(field)));
}

// Integer fields are passed to the job as decimal text.
QString number(const data::Record &definition, const char *field)
{
    return QString::number(definition.integer(QString::fromLatin1(field)));
}

// "Export.Path" (up to and with the last folder separator) and "Export.File"; a name without a
// folder is the file alone.
void setPathAndFile(report::ReportJob &job, const QString &exportFile)
{
    // This takes the later of the last backslash and the last slash. It is -1 when the name has
    // neither, so the folder is empty and the file is the whole name. Example: "C:\out\rep.pdf"
    // gives 6, the folder "C:/out/" and the file "rep.pdf".
    const qsizetype slash =
        std::max(exportFile.lastIndexOf(QLatin1Char('\\')), exportFile.lastIndexOf(QLatin1Char('/')));
    QString folder = exportFile.left(slash + 1);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    job.setParameter(QStringLiteral("Export.Path"), folder);
    job.setParameter(QStringLiteral("Export.File"), exportFile.mid(slash + 1));
}

} // namespace

QString ReportExportSettings::bitsPerPixel(const QString &colourDepth)
{
    const QString word = Text::clip(colourDepth);
    // Each depth is accepted as its German or English word after clipping; a word matching none
    // gives an empty value.
    if (word == QLatin1String("s/w") || word == QLatin1String("b/w")) {
        return QStringLiteral("1");
    }
    if (word == QLatin1String("256 Farben") || word == QLatin1String("256 Colors")) {
        return QStringLiteral("8");
    }
    if (word == QLatin1String("24bit")) {
        return QStringLiteral("24");
    }
    if (word == QLatin1String("32bit")) {
        return QStringLiteral("32");
    }
    return {};
}

QString ReportExportSettings::fontMode(const QString &fontEmbedding)
{
    static const char *const modes[][2] = {
        {"Use True Types", "True-Type Schriftarten verwenden"},
        {"Embed True Types", "True-Type Schriftarten einbetten"},
        {"Only embed Symbols", "Nur Symbolschriftarten einbetten"},
        {"Use Post Script", "Post-Script Schriftarten verwenden"},
        {"Only embed character set", "Nur verwendeten Zeichensatz einbetten"},
        {"Only embed used subset", "Nur verwendete Zeichen einbetten"},
    };
    const QString word = Text::clip(fontEmbedding);
    // The answer is the matching row's index as text, 0 to 5, whichever language the word is in;
    // an unknown word gives an empty value.
    for (int i = 0; i < 6; ++i) {
        if (word == QString::fromUtf8(modes[i][0]) || word == QString::fromUtf8(modes[i][1])) {
            return QString::number(i);
        }
    }
    return {};
}

void ReportExportSettings::apply(report::ReportJob &job, const data::Record &definition)
{
    const QString output = clipped(definition, "PRN:OUTPUT");
    const QString exportFile = clipped(definition, "PRN:EXPORTFILE");
    auto quietAndResult = [&] {
        job.setParameter(QStringLiteral("Export.Quiet"), number(definition, "PRN:EXPORTQUIET"));
        job.setParameter(QStringLiteral("Export.ShowResult"), number(definition, "PRN:EXPORTSHOWRESULT"));
    };
    // The comparisons are exact and case sensitive, so the stored word must already be the English
    // one.
    if (output == QLatin1String("HTML") || output == QLatin1String("MHTML")) {
        job.setTarget(output);
        setPathAndFile(job, exportFile);
        job.setParameter(QStringLiteral("Export.AllInOneFile"), number(definition, "PRN:EXPORTALLINONEFILE"));
        job.setParameter(QStringLiteral("HTML.Title"), clipped(definition, "PRN:HTMLTITLE"));
        job.setParameter(QStringLiteral("Picture.JPEGQuality"), number(definition, "PRN:JPEGQUALITY"));
        quietAndResult();
    } else if (output == QLatin1String("PDF")) {
        job.setTarget(output);
        setPathAndFile(job, exportFile);
        job.setParameter(QStringLiteral("PDF.JPEGQuality"), number(definition, "PRN:JPEGQUALITY"));
        job.setParameter(QStringLiteral("Resolution"), number(definition, "PRN:RESOLUTION"));
        job.setParameter(QStringLiteral("Picture.BitsPerPixel"),
                         bitsPerPixel(definition.text(QStringLiteral("PRN:COLORDEPTH"))));
        job.setParameter(QStringLiteral("PDF.FontMode"),
                         fontMode(definition.text(QStringLiteral("PRN:PDFFONTEMBEDDING"))));
        quietAndResult();
    } else if (output == QLatin1String("RTF")) {
        job.setTarget(output);
        // RTF takes the whole name, with forward slashes, as its file and gets no separate path.
        job.setParameter(QStringLiteral("Export.File"),
                         QString(exportFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
        quietAndResult();
    } else if (output == QLatin1String("JPEG") || output == QLatin1String("BMP") ||
               output == QLatin1String("EMF")) {
        // Picture outputs get the target PICTURE_ followed by the format, for example
        // PICTURE_JPEG. Only JPEG also gets a quality.
        job.setTarget(QStringLiteral("PICTURE_") + output);
        setPathAndFile(job, exportFile);
        quietAndResult();
        if (output == QLatin1String("JPEG")) {
            job.setParameter(QStringLiteral("Picture.JPEGQuality"), number(definition, "PRN:JPEGQUALITY"));
        }
    } else {
        // Any other word, such as Printer, Preview or File, clears the target and sets no export
        // parameters.
        job.setTarget(QString());
    }
}

std::optional<core::MailOutcome> ReportExportSettings::mail(core::MailServices &mail, int contextNumber,
                                                            const data::Record &definition,
                                                            const QString &files,
                                                            const core::PlaceholderSources &sources)
{
    // A definition that does not send mail gives no outcome, and no request is made.
    if (definition.integer(QStringLiteral("PRN:EMAIL")) == 0) {
        return std::nullopt;
    }
    core::MailRequest request;
    request.kind = core::PreviewKind::Report;
    request.sources = sources;
    request.reportType = core::reportTypeOf(qint32(definition.integer(QStringLiteral("PRN:TYPE"))));
    core::MailMessage &draft = request.draft;
    draft.to = clipped(definition, "PRN:EMAILADDRESS");
    draft.cc = clipped(definition, "PRN:EMAILCC");
    draft.subject = clipped(definition, "PRN:EMAILSUBJECT");
    // Several output files arrive as one string separated by semicolons; empty parts are dropped.
    draft.attachments = files.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    draft.priority = clipped(definition, "PRN:EMAILPRIORITY");
    draft.text = definition.text(QStringLiteral("PRN:EMAILTEXT"));
    // The log entry belongs to the definition and to the issue the report was printed over.
    draft.owner.id = sources.issue.isValid() ? qint32(sources.issue.integer(QStringLiteral("ID"))) : 0;
    draft.owner.type = core::mailOwnerOfReport(request.reportType);
    // Together with the owner type taken from the report type, the sort identifies the definition
    // within its list.
    draft.owner.sort = qint32(definition.integer(QStringLiteral("PRN:SORT")));
    // The outcome is whatever the mail service's preview returns.
    return mail.emailPreview(contextNumber, request);
}

} // namespace tarvo::reports
