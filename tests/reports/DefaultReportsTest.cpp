#include "reports/DefaultReports.h"

#include "core/conversions/TarvoDataFixture.h"
#include "platform/report/LayoutFile.h"

#include <QFile>

#include <gtest/gtest.h>
#include <set>

using namespace tarvo;
using reports::DefaultReports;

class DefaultReportsTest : public test::TarvoDataFixture {};

TEST_F(DefaultReportsTest, ANewFolderGetsALoadingLayoutAndADefinitionForEveryReportType)
{
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    std::set<int> types;
    for (const DefaultReports::Default &d : DefaultReports::all()) {
        SCOPED_TRACE(d.file);
        const auto layout = report::LayoutFile::read(m_dir.file(QString::fromLatin1(d.file)),
                                                     report::ProjectType(d.printType));
        ASSERT_TRUE(layout.ok()) << layout.error().message.toStdString();
        EXPECT_FALSE(layout->objects.empty());
        types.insert(d.type);
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5}));
    const std::vector<data::Record> definitions =
        records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort"));
    EXPECT_EQ(definitions.size(), DefaultReports::all().size());
    // Sort numbers run from 1 within each type.
    EXPECT_EQ(definitions[0].integer(QStringLiteral("PRN:SORT")), 1);
    EXPECT_EQ(definitions[1].integer(QStringLiteral("PRN:SORT")), 2);
}

TEST_F(DefaultReportsTest, WhatTheFolderHasStays)
{
    const QString own = m_dir.file(QStringLiteral("Issue_List.rpt"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[List description]\n; the user's own\n");
    file.close();
    add(QStringLiteral("Print"), {{QStringLiteral("TYPE"), 1},
                                  {QStringLiteral("SORT"), 1},
                                  {QStringLiteral("DESCRIPTION"), QStringLiteral("Mine")},
                                  {QStringLiteral("FILENAME"), QStringLiteral("Issue_List.rpt")}});
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("[List description]\n; the user's own\n"));
    std::vector<QString> issueReports;
    for (const data::Record &d : records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort"))) {
        if (d.integer(QStringLiteral("PRN:TYPE")) == 1) {
            issueReports.push_back(d.text(QStringLiteral("PRN:DESCRIPTION")));
        }
    }
    EXPECT_EQ(issueReports, std::vector<QString>{QStringLiteral("Mine")});
    EXPECT_EQ(records(QStringLiteral("Print")).size(), DefaultReports::all().size() - 1);
}
