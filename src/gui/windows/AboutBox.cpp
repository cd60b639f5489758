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
#include "platform/Paths.h"
#include "platform/VersionBlock.h"

namespace {

// Blanks and control characters at both ends do not belong to an address.
QString TrimmedAddress(const QString& text)
{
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
    setFixedSize(289, 170);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A lowered outer and a raised inner bevel: an etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(0, 0, 289, 129);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 89, 81);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/vantor-about.jpg")));
    ProgramIcon->setAccessibleName(tr("Program icon"));

    ProductName = new QLabel(QStringLiteral("Vantor"), Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = ProductName->font();
    productFont.setBold(true);
    ProductName->setFont(productFont);
    ProductName->setGeometry(151, 16, 120, 23);

    lbVersion = new QLabel(QStringLiteral("Version 1.0.0.1"), Panel1);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setGeometry(143, 48, 140, 17);

    Label2 = new QLabel(QStringLiteral(VANTOR_CONTACT_ADDRESS), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont linkFont = Label2->font();
    linkFont.setPixelSize(12);
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    QPalette linkPalette = Label2->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));   // reads in dark schemes too
    Label2->setPalette(linkPalette);
    Label2->setGeometry(148, 96, 136, 16);
    Label2->installEventFilter(this);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(121, 140, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::FormCreate()
{
    Label2->setCursor(Qt::PointingHandCursor);
    ShowVersion();
}

void AboutBox::ShowVersion()
{
    ShowVersionOf(vantor::ExecutablePath());
}

void AboutBox::ShowVersionOf(const std::string& path)
{
    const std::unique_ptr<vantor::VersionBlock, void (*)(vantor::VersionBlockPtr)> block(
        vantor::ReadVersionBlock(path), &vantor::FreeVersionBlock);
    lbVersion->setText(tr("Version: %1").arg(ToQt(vantor::VersionNumber(vantor::FixedFileInfo(block.get())))));
}

void AboutBox::Label2Click()
{
    const QString address = TrimmedAddress(Label2->text());
    if (address.isEmpty() || !address.contains(QLatin1Char('@'))) {
        Dialogs().showMessage(FromQt(tr("Address Not Valid")));
        return;
    }
    // Whether a mail program answers is not ours to report.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?Subject=Total")));
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
