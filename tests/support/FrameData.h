#pragma once

#include "core/startup/TarvoData.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tarvo::test {

// A record of the file with these values, added; a failed insert fails the test.
inline data::Record addRecord(data::Session &session, const QString &label,
                              const std::vector<std::pair<QString, QVariant>> &values)
{
    data::FileManager &file = *session.file(label);
    data::Record record = file.newRecord();
    for (const auto &[name, value] : values)
        record.setValue(name, value);
    EXPECT_TRUE(file.insert(record).ok()) << label.toStdString();
    return record;
}

// The program's data files in a new folder, opened on the frame's context as the program opens
// them; the forms a test calls run on that context.
class FrameDataTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ContextRegistry::instance().openFirst();
        ASSERT_TRUE(core::TarvoData::open(m_dir.path()).ok());
        m_context = ContextRegistry::instance().context(ContextRegistry::FrameNumber);
        ASSERT_NE(m_context, nullptr);
        m_session = core::TarvoData::session(*m_context);
        ASSERT_NE(m_session, nullptr);
    }
    void TearDown() override
    {
        if (m_context)
            m_context->setThreadRequest(Request::None);
        core::TarvoData::close();
    }

    data::Record add(const QString &label, const std::vector<std::pair<QString, QVariant>> &values)
    {
        return addRecord(*m_session, label, values);
    }

    TempDir m_dir;
    ScriptedMessages m_messages;
    Context *m_context = nullptr;
    data::Session *m_session = nullptr;
};

} // namespace tarvo::test
