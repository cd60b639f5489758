// The About box: the version read from a program file, and the mail link.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include "ElfFixture.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "util/Errors.h"
#include "windows/AboutBox.h"

using vantor::testing::ElfWriter;
using vantor::testing::TempFolder;
using vantor::testing::VersionBlockBytes;

// Receives the URLs that the desktop would open, so no mail program starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Collects across calls until init() clears it, so the tests can check how many URLs were
    // opened as well as which.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must stay a
    // slot of that name taking one QUrl; renaming it would still compile.
    void open(const QUrl& url) { urls.append(url); }
};

// Qt Test runs the private slots in order of declaration; a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. All tests share one dialog recorder and one
// URL catcher.
class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        SetDialogs(&dialogs);
        // Only mailto links are diverted; other schemes would still go to the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    }

    void cleanupTestCase()
    {
        // Both registrations point at members of this object, so they are withdrawn before it is
        // destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        SetDialogs(nullptr);
    }

    void init()
    {
        // init() runs before each data row too, so a message or URL from one row cannot count in
        // the next.
        dialogs.clear();
        catcher.urls.clear();
    }

    // The mail link takes the scheme's link colour, which reads on its background in
    // light and dark schemes alike.
    void linkUsesTheSchemesLinkColour_data()
    {
        QTest::addColumn<QColor>("link");
        QTest::addColumn<QColor>("window");
        QTest::newRow("light scheme") << QColor(0x00, 0x00, 0xff) << QColor(0xf0, 0xf0, 0xf0);
        QTest::newRow("dark scheme") << QColor(0x8a, 0xb4, 0xf8) << QColor(0x35, 0x35, 0x35);
    }

    void linkUsesTheSchemesLinkColour()
    {
        QFETCH(QColor, link);
        QFETCH(QColor, window);
        const QPalette before = QApplication::palette();
        QPalette scheme = before;
        scheme.setColor(QPalette::Link, link);
        scheme.setColor(QPalette::Window, window);
        QApplication::setPalette(scheme);
        // Built only after the palette is set, so the box starts out under the row's scheme.
        AboutBox about;
        // Asks for the role the label really draws its text with, so a link colour set on an
        // unused role would not pass.
        QCOMPARE(about.contactLink->palette().color(about.contactLink->foregroundRole()), link);
        QApplication::setPalette(before);
    }

    void testProgramHasNoVersionBlock()
    {
        AboutBox about;
        try {
            // Reads the running test program, which carries no version block, so the call must
            // throw.
            about.prepareVersionAndLink();
            QFAIL("no error");
        } catch (const vantor::VantorError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Fixed file info not available"));
        }
        QCOMPARE(about.versionLabel->text(), QStringLiteral("Version 1.0.0.1"));   // the placeholder text stays
        QCOMPARE(about.contactLink->cursor().shape(), Qt::PointingHandCursor);      // set before the version
    }

    void versionOfAProgramFile_data()
    {
        QTest::addColumn<quint32>("versionMS");
        QTest::addColumn<quint32>("versionLS");
        QTest::addColumn<QString>("expected");
        // Each number holds two 16-bit parts, high half first: 0x00020000 gives 2 and 0,
        // 0x000DFFFF gives 13 and 65535, the largest a part can be.
        QTest::newRow("2.0.13.65535") << 0x00020000u << 0x000DFFFFu << "Version: 2.0.13.65535";
        QTest::newRow("1.1.5.0") << 0x00010001u << 0x00050000u << "Version: 1.1.5.0";
    }

    void versionOfAProgramFile()
    {
        QFETCH(quint32, versionMS);
        QFETCH(quint32, versionLS);
        QFETCH(QString, expected);
        TempFolder folder;
        const std::string path = folder.write(
            "program", ElfWriter(true, false).build({{".text", "code"},
                                                     {".vantor_version", VersionBlockBytes(versionMS, versionLS)}}));
        AboutBox about;
        about.showVersionOf(path);
        QCOMPARE(about.versionLabel->text(), expected);

        // A file without the block leaves the text as it was.
        const std::string plain = folder.write("plain", ElfWriter(true, false).build({{".text", "code"}}));
        // The same box is used again, so the label still shows the first file's version and a
        // failed read must not clear it.
        QVERIFY_THROWS_EXCEPTION(vantor::VantorError, about.showVersionOf(plain));
        QCOMPARE(about.versionLabel->text(), expected);
    }

    void mailLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");   // empty: "Address Not Valid" instead
        QTest::newRow("plain") << "vantor@example.org" << "mailto:vantor@example.org?Subject=Total";
        QTest::newRow("blanks around") << "  a.b@c.d \t" << "mailto:a.b@c.d?Subject=Total";
        // The escape ends after 01 because x is no hex digit, so the address proper is x@y.
        QTest::newRow("control characters around") << "\x01x@y\r\n" << "mailto:x@y?Subject=Total";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("no at sign") << "vantor.example.org" << "";
    }

    void mailLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        AboutBox about;
        about.contactLink->setText(address);
        // Calls the handler directly; it has to take the address from the label's current text,
        // which was replaced after construction.
        about.contactLinkClicked();
        if (url.isEmpty()) {
            QCOMPARE(dialogs.messages, std::vector<std::string>{"Address Not Valid"});
            QVERIFY(catcher.urls.isEmpty());
        } else {
            QVERIFY(dialogs.messages.empty());
            QCOMPARE(catcher.urls.size(), 1);
            QCOMPARE(catcher.urls[0].toString(), url);
        }
    }

    void clickingTheAddressStartsTheMail()
    {
        AboutBox about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QString address = about.contactLink->text();
        QVERIFY(address.contains(QLatin1Char('@')));   // the build's contact address
        // A real click on the label, which also proves that it is connected to the handler
        // mailLink() calls directly.
        QTest::mouseClick(about.contactLink, Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls[0].toString(), QStringLiteral("mailto:") + address + QStringLiteral("?Subject=Total"));
    }

    void pictureAndOkButton()
    {
        AboutBox about;
        QVERIFY(!about.programIcon->pixmap().isNull());   // the picture is in the resources
        QCOMPARE(about.programIcon->size(), QSize(89, 81));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.okButton->isDefault());
        // The key goes to the dialog, not the button; QDialog passes Return on to its default
        // button, hence the isDefault() check first.
        QTest::keyClick(&about, Qt::Key_Return);   // Enter presses OK
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QVERIFY(!about.isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets and the palette test need.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
