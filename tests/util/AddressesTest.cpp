#include "util/Addresses.h"

#include <QList>

#include <gtest/gtest.h>

TEST(Addresses, OnlyHttpIsTakenOffAndPutBack) {
    struct Case {
        QString address;
        QString stored;  // WithoutHttp
        QString browser; // BrowserAddressOf the stored form
        qsizetype hostSlash;
    };
    const QList<Case> cases = {
        {"http://host/a.htm", "host/a.htm", "http://host/a.htm", 4},
        {"HTTP://Host/A.htm", "Host/A.htm", "http://Host/A.htm", 4},
        {"https://host/a.htm", "https://host/a.htm", "https://host/a.htm", 12},
        {"ftp://files.example/x", "ftp://files.example/x", "ftp://files.example/x", 19},
        {"host", "host", "http://host", -1},
        {"host/cgi?u=http://x/", "host/cgi?u=http://x/", "http://host/cgi?u=http://x/", 4},
        {"1a://not-a-scheme/", "1a://not-a-scheme/", "http://1a://not-a-scheme/", 3},
        {"svn+ssh://h.example/x", "svn+ssh://h.example/x", "svn+ssh://h.example/x", 19},
        {u"ｈttp://h/"_qs, u"ｈttp://h/"_qs, u"http://ｈttp://h/"_qs, 5},
        {u"é2://h/"_qs, u"é2://h/"_qs, u"http://é2://h/"_qs, 3},
    };
    for (const Case& c : cases) {
        const QString stored = util::WithoutHttp(c.address);
        EXPECT_EQ(stored, c.stored) << c.address.toStdString();
        EXPECT_EQ(util::BrowserAddressOf(stored), c.browser) << c.address.toStdString();
        EXPECT_EQ(util::HostSlashOf(stored), c.hostSlash) << c.address.toStdString();
    }
}
