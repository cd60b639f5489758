// The date picker of Modified after Date: the locale's order of day, month and
// year, always with four-digit years, shown and typed.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/DateFormat.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"

using vantor::testing::TempFolder;

namespace {

// The order in which day, month and year appear in a date format.
QString fieldOrder(const QString& format)
{
    // Each of d, M and y is taken at its first appearance only, so "dd.MM.yyyy" gives "dMy" and
    // "yyyy. M. d." gives "yMd". Two formats can then be compared by order alone, whatever the
    // widths of their fields.
    QString order;
    bool quoted = false;
    for (const QChar c : format) {
        // A quote switches between field letters and literal text, so the y of 'of year' is not
        // taken for a field. A doubled quote switches twice and leaves the state as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
                 && !order.contains(c))
            order += c;
    }
    return order;
}

}  // namespace

class DatePickerTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settings;
    // The default locale belongs to the whole process. createForm() changes it, so the value found
    // at the start is kept here for cleanup() to put back.
    QLocale previousDefault;

    // The main window created under the given locale, as on a desktop in that locale.
    std::unique_ptr<MainWindow> createForm(const QLocale& locale)
    {
        // The window takes no locale argument, so the default has to be in place before it is
        // constructed.
        QLocale::setDefault(locale);
        auto form = std::make_unique<MainWindow>();
        RunGuarded([&] { form->restoreSettings(); });
        form->show();
        // A failed QVERIFY returns without a value, which a function with a result cannot do, so
        // an unexposed window is only a warning here.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("main window not exposed");
        return form;
    }

    // Puts text into the picker's field as a user's typing or pasting does and
    // leaves the field, so that the picker reads it.
    static void enter(QDateTimeEdit& picker, const QString& text)
    {
        // QAbstractSpinBox keeps its lineEdit() protected, so the field is found as a child of the
        // picker.
        QLineEdit* edit = picker.findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        picker.setFocus();
        edit->setText(text);
        // Parses the text at once. The focus change alone would not do, since it may not arrive
        // while the window is not the active one.
        picker.interpretText();
        picker.clearFocus();
    }

private slots:
    void initTestCase() { previousDefault = QLocale(); }

    // Runs before each data row too. The folder has to be set before a test calls createForm(),
    // because the window restores its settings from it.
    void init()
    {
        dialogs.clear();
        SetDialogs(&dialogs);
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
    }

    void cleanup()
    {
        // The test's window is a local of the test function and is gone by now, so its folder can
        // be deleted and the recorder taken away.
        QLocale::setDefault(previousDefault);
        SetSettingsFolderForTesting("");
        settings.reset();
        SetDialogs(nullptr);
    }

    void yearFieldsBecomeFourDigits_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("month first") << "M/d/yy" << "M/d/yyyy";
        QTest::newRow("day first, dots") << "dd.MM.yy" << "dd.MM.yyyy";
        QTest::newRow("year first") << "yy. M. d." << "yyyy. M. d.";
        QTest::newRow("single y") << "y-MM-dd" << "yyyy-MM-dd";
        QTest::newRow("three y") << "d/M/yyy" << "d/M/yyyy";
        QTest::newRow("already four") << "d.M.yyyy" << "d.M.yyyy";
        QTest::newRow("quoted text stays") << "d 'of year' yy" << "d 'of year' yyyy";
        // The doubled quote stands for one quote character and opens no literal text, so the yy
        // after it is still a year field and is widened.
        QTest::newRow("quote character") << "d''yy" << "d''yyyy";
        QTest::newRow("no year") << "d/M" << "d/M";
    }

    void yearFieldsBecomeFourDigits()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(WithFourDigitYear(format), expected);
    }

    // The date listing's strftime format as the picker's format.
    void strftimeFormatsBecomeQtFormats_data()
    {
        // Literal letters have to be quoted, since the d of "den" would otherwise be read as a
        // day. An expected value of "" means that the strftime format has no counterpart: a
        // modifier, a width or a lone percent sign at the end refuses the whole format.
        QTest::addColumn<QString>("strftime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dotted, no leading zeros") << "%-d.%-m.%Y" << "d.M.yyyy";
        QTest::newRow("month first") << "%m/%d/%Y" << "MM/dd/yyyy";
        QTest::newRow("year first") << "%Y-%m-%d" << "yyyy-MM-dd";
        // Even the two-digit %y becomes yyyy, in line with the picker's rule of full years.
        QTest::newRow("two-digit year") << "%d.%m.%y" << "dd.MM.yyyy";
        QTest::newRow("space-padded day") << "%e %b %Y" << "d MMM yyyy";
        QTest::newRow("month and weekday names") << "%A %d %B %Y" << "dddd dd MMMM yyyy";
        QTest::newRow("letters are quoted") << "den %d. %B %Y" << "'den 'dd. MMMM yyyy";
        QTest::newRow("a quote in the text") << "it's %d" << "'it''s 'dd";
        QTest::newRow("percent sign") << "%d%%%m" << "dd%MM";
        QTest::newRow("alternative form") << "%Ex" << "";
        QTest::newRow("width") << "%10d" << "";
        QTest::newRow("cut off") << "%d.%" << "";
    }

    void strftimeFormatsBecomeQtFormats()
    {
        QFETCH(QString, strftime);
        QFETCH(QString, expected);
        QCOMPARE(QtDateFormatOf(strftime.toStdString()), expected);
    }

    void everyLocaleKeepsItsOrderWithFourDigitYears_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea);
        QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands);
        QTest::newRow("C") << QLocale::c();
    }

    void everyLocaleKeepsItsOrderWithFourDigitYears()
    {
        QFETCH(QLocale, locale);
        const QString localeFormat = locale.dateFormat(QLocale::ShortFormat);
        const QString format = PickerDateFormat(locale);
        QCOMPARE(fieldOrder(format), fieldOrder(localeFormat));
        QCOMPARE(format.count(QStringLiteral("yyyy")), 1);
        QVERIFY2(!format.contains(QStringLiteral("yyyyy")), qPrintable(format));
        // The picker's text of a date of the 1900s and one of the 2000s differ.
        const QString old = locale.toString(QDate(1924, 3, 5), format);
        const QString recent = locale.toString(QDate(2024, 3, 5), format);
        QVERIFY2(old.contains(QStringLiteral("1924")), qPrintable(old));
        QVERIFY2(recent.contains(QStringLiteral("2024")), qPrintable(recent));
        // Reading the text back has to give the same date. With a two-digit year the century would
        // be lost here.
        QCOMPARE(locale.toDate(recent, format), QDate(2024, 3, 5));
    }

    void pickerShowsAndReadsFourDigitYears_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");    // the start value, 2 December 1999
        QTest::addColumn<QString>("typed");    // 5 March 2024
        // 3/5/2024 and 05/03/2024 are the same day in the two English locales, so a picker that
        // ignored the locale's order would read 3 May in one of them.
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/2/1999" << "3/5/2024";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "02.12.1999" << "05.03.2024";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "02/12/1999" << "05/03/2024";
    }

    void pickerShowsAndReadsFourDigitYears()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        auto form = createForm(locale);
        QDateTimeEdit& picker = *form->datePicker;
        picker.show();   // as choosing Modified after Date does
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.text(), shown);

        enter(picker, typed);
        QCOMPARE(picker.date(), QDate(2024, 3, 5));
        // The picker writes the date back in its own format. Since the typed text already has that
        // form, it must come out unchanged.
        QCOMPARE(picker.text(), typed);
    }

    void aTwoDigitYearIsNeverReadAsThe1900s()
    {
        auto form = createForm(QLocale(QLocale::English, QLocale::UnitedStates));
        QDateTimeEdit& picker = *form->datePicker;
        picker.show();   // as choosing Modified after Date does
        enter(picker, QStringLiteral("3/5/24"));
        // Two wrong readings are ruled out: the 1900s, giving 1924, and the number taken as it
        // stands, giving the year 24.
        QVERIFY2(picker.date().year() != 1924 && picker.date().year() != 24, qPrintable(picker.date().toString()));
        // The field shows a full year whatever was typed.
        QVERIFY2(picker.text().contains(QString::number(picker.date().year())), qPrintable(picker.text()));
        QCOMPARE(QString::number(picker.date().year()).size(), 4);
    }
};

QTEST_MAIN(DatePickerTest)
#include "date_picker_test.moc"
