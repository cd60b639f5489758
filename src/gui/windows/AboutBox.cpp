/*
 * Builds a fixed-size dialog from hand-placed controls, fills its version line from a program
 * file's version block and hands a mailto link to the desktop. The constructor leaves a
 * provisional version text in the label, so prepareVersionAndLink has to run before the box shows
 * the real one. Errors from reading the version go through to the caller. Clicks on the link
 * arrive through eventFilter, which passes them to contactLinkClicked.
 */
#include "windows/AboutBox.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <memory>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "platform/Paths.h"
#include "platform/VersionBlock.h"

namespace {

// Blanks and control characters at both ends do not belong to an address.
QString TrimmedAddress(const QString& text)
{
    // The range is half-open, and a text of blanks only ends with begin == end and gives an empty
    // string. Code units up to 0x20 go, such as tab, line end and space; a no-break space (0xA0)
    // stays.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // The resources live in a static library: referencing them keeps them linked in.
    Q_INIT_RESOURCE(vantor);
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Ardo"));
    // The panel takes the upper 129 of the 170 pixels; the button, from 140 to 165, fits into the
    // strip below it.
    setFixedSize(289, 170);

    framePanel = new QFrame(this);
    framePanel->setObjectName(QStringLiteral("Panel1"));
    // A lowered outer and a raised inner bevel: an etched frame.
    framePanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    framePanel->setGeometry(0, 0, 289, 129);

    programIcon = new QLabel(framePanel);
    programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    programIcon->setGeometry(8, 8, 89, 81);
    programIcon->setScaledContents(true);
    programIcon->setPixmap(QPixmap(QStringLiteral(":/vantor-about.jpg")));
    programIcon->setAccessibleName(tr("Program icon"));

    productName = new QLabel(QStringLiteral("Vantor"), framePanel);
    productName->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = productName->font();
    productFont.setBold(true);
    productName->setFont(productFont);
    productName->setGeometry(151, 16, 120, 23);

    versionLabel = new QLabel(QStringLiteral("Version 1.0.0.1"), framePanel);
    versionLabel->setObjectName(QStringLiteral("lbVersion"));
    versionLabel->setGeometry(143, 48, 140, 17);

    contactLink = new QLabel(QStringLiteral(VANTOR_CONTACT_ADDRESS), framePanel);
    contactLink->setObjectName(QStringLiteral("Label2"));
    QFont linkFont = contactLink->font();
    linkFont.setPixelSize(12);
    linkFont.setUnderline(true);
    contactLink->setFont(linkFont);
    QPalette linkPalette = contactLink->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));   // reads in dark schemes too
    contactLink->setPalette(linkPalette);
    contactLink->setGeometry(148, 96, 136, 16);
    // A QLabel has no signal for a plain click, so the dialog watches the label's events itself.
    contactLink->installEventFilter(this);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(121, 140, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Centres the client area, without the frame, and relies on the fixed size set above. With
    // 1920 x 1080 available from 0,0 the centres are 959,539 and 144,84, so the box goes to
    // 815,455.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::prepareVersionAndLink()
{
    // Set first, so the link has its cursor even when showVersion throws.
    contactLink->setCursor(Qt::PointingHandCursor);
    showVersion();
}

void AboutBox::showVersion()
{
    showVersionOf(vantor::ExecutablePath());
}

void AboutBox::showVersionOf(const std::string& path)
{
    // The deleter frees the block on every way out, also when one of the calls below throws.
    const std::unique_ptr<vantor::VersionBlock, void (*)(vantor::VersionBlockPtr)> block(
        vantor::ReadVersionBlock(path), &vantor::FreeVersionBlock);
    // The whole text is worked out before setText is entered, which is why a throw leaves the
    // label as it was.
    versionLabel->setText(tr("Version: %1").arg(ToQt(vantor::VersionNumber(vantor::FixedFileInfo(block.get())))));
}

void AboutBox::contactLinkClicked()
{
    const QString address = TrimmedAddress(contactLink->text());
    if (address.isEmpty() || !address.contains(QLatin1Char('@'))) {
        Dialogs().showMessage(FromQt(tr("Address Not Valid")));
        return;
    }
    // Whether a mail program answers is not ours to report.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?Subject=Total")));
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, which is valid for mouse events only. Returning true
    // keeps the release from the label; other events take the base class's way.
    if (watched == contactLink && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        contactLinkClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
