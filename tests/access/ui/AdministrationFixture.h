#pragma once

#include "../AccessFixture.h"
#include "access/AccessSession.h"
#include "access/UserAccount.h"
#include "access/Vuvuzu.h"
#include "platform/desktop/Desktop.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tarvo::access::test {

// A desktop that records what it was handed.
class RecordingDesktop final : public Desktop {
  public:
    bool openUrl(const QUrl &url) override
    {
        urls << url.toString();
        return true;
    }
    bool openFile(const QString &) override { return true; }
    QStringList urls;
};

// The administration windows over a store with the shipped catalogue, the history on, and a user
// "anna" whose password was changed once.
class Administration : public AccessFixture {
  protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        createStore();
        setOptions([](OptionsRecord &o) { o.noPassword = 3; });
        addUser(QStringLiteral("anna"), QStringLiteral("first1"));
        UserAccount anna = UserAccount::load(*AccessSession::repository(), QStringLiteral("anna")).value();
        anna.setNewPassword(QStringLiteral("annas-secret"));
        ASSERT_TRUE(anna.save(*AccessSession::repository(), AccessSession::state().options).ok());
        Desktop::setInstance(&m_desktop);
    }
    void TearDown() override
    {
        Desktop::setInstance(nullptr);
        setVuvuzu_ProgramSelect({});
        setVuvuzuLookUp_BrowseArchivOrdner({});
        AccessFixture::TearDown();
    }

    RecordingDesktop m_desktop;
};

} // namespace tarvo::access::test
