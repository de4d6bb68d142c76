/*
 * Builds the issue browse's program tree on a RelationTree: three record sections, a caption
 * header over each, releases and program files as children of programs, and programs recursing
 * into themselves. The first overload wires the given sections and returns their ids. The second
 * finds the Programs, Releases and Programfiles files in a session, wraps each in a ViewTreeFile
 * and hands them to the first. On an empty tree the ids come out in the order added: programs 1,
 * releases 2, its header 3, files 4, its header 5 and the programs header 6.
 */
#include "listext/ui/ProgramTree.h"

#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeSection.h"
#include "listext/ui/ViewTreeFile.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/Session.h"
#include "platform/runtime/Translator.h"

namespace tarvo::listext::ui {

namespace {

// A header section with one caption, passed through the translator, for the tree's single column.
std::shared_ptr<RelationTreeHeader> header(const char *caption)
{
    return std::make_shared<RelationTreeHeader>(QStringList{translated(caption)});
}

} // namespace

Result<ProgramTreeSections> addProgramTree(RelationTree &tree, std::shared_ptr<RelationTreeFile> programs,
                                           std::shared_ptr<RelationTreeFile> releases,
                                           std::shared_ptr<RelationTreeFile> files)
{
    ProgramTreeSections sections;
    tree.setColumnHeaders({translated(QStringLiteral("Program"))});
    sections.programs = tree.addFileSection(std::move(programs));
    sections.releases = tree.addFileSection(std::move(releases));
    sections.releasesHeader = tree.addHeaderSection(header("Releases"), sections.releases);
    sections.files = tree.addFileSection(std::move(files));
    sections.filesHeader = tree.addHeaderSection(header("Programfiles"), sections.files);
    // Both children sit at place 0, and equal places stay in the order added, so releases come
    // before program files; the recursion at place 1 puts sub-programs after both.
    tree.addChildSection(sections.releases, sections.programs, 0);
    tree.addChildSection(sections.files, sections.programs, 0);
    // A failed recursion ends the set-up here; the sections already added stay in the tree.
    if (Result<void> recursion = tree.addRecursion(sections.programs, 1); !recursion)
        return recursion.error();
    // The "Programs" row stands over the top-level programs, open, so that even an empty tree has
    // a row to add the first program on.
    sections.programsHeader = tree.addHeaderSection(header("Programs"), sections.programs);
    tree.openTopHeader(sections.programsHeader);
    return sections;
}

Result<ProgramTreeSections> addProgramTree(RelationTree &tree, data::Session &session,
                                           std::function<bool(qint64 prgId)> topLimit)
{
    data::FileManager *programs = session.file(QStringLiteral("Programs"));
    data::FileManager *releases = session.file(QStringLiteral("Releases"));
    data::FileManager *files = session.file(QStringLiteral("Programfiles"));
    // Any one missing file ends the set-up before the tree is touched.
    if (!programs || !releases || !files)
        return makeError(
            data::ErrorCode::FileNotFound,
            QStringLiteral("The program tree needs the files Programs, Releases and Programfiles."));
    auto programFile = std::make_shared<ViewTreeFile>(*programs, QStringLiteral("PRG:KeyPSort"),
                                                      QStringLiteral("PrgName"), QStringLiteral("ID"), true);
    if (topLimit) {
        // The limit sees each program's number as a 64-bit integer, converted from the row's
        // QVariant.
        programFile->setTopLimit(
            [limit = std::move(topLimit)](const QVariant &number) { return limit(number.toLongLong()); });
        programFile->setLiftedOwnerField(QStringLiteral("P"));
    }
    return addProgramTree(tree, std::move(programFile),
                          std::make_shared<ViewTreeFile>(*releases, QStringLiteral("REL:KeyPrgIDRelease"),
                                                         QStringLiteral("Release"), QString(), false),
                          std::make_shared<ViewTreeFile>(*files, QStringLiteral("PFIL:KeyPrgIDFile"),
                                                         QStringLiteral("FILE"), QString(), false));
}

} // namespace tarvo::listext::ui
