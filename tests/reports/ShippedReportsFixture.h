#pragma once

#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/Record.h"
#include "platform/runtime/PictureLocale.h"
#include "reports/DefaultReports.h"

#include <QString>

#include <gtest/gtest.h>

namespace tarvo::test {

// A fresh data folder with the shipped report definitions and their layouts in its folder, and
// pictures in English.
class ShippedReportsFixture : public TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        PictureLocale::setCurrent(PictureLocale::english());
        ASSERT_TRUE(reports::DefaultReports::ensure(session(), m_dir.path()).ok());
    }

    // The stored definition of that description; a missing one fails the test.
    data::Record shippedDefinition(const QString &description)
    {
        for (const data::Record &row : records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort")))
            if (row.text(QStringLiteral("PRN:DESCRIPTION")) == description)
                return row;
        ADD_FAILURE() << "no definition " << description.toStdString();
        return {};
    }
};

} // namespace tarvo::test
