/*
 * Fills a combo box from the system's drive table and separates changes that listeners hear of
 * from those they don't. Each item carries its letter as an int, by which drives are looked up and
 * read back. While silent_ is set, index changes raise no driveChanged(); refilling and following
 * a folder set it, setDrive() leaves it alone for its final switch. A letter not found makes
 * setDrive() and followFolder() reread the table once before giving up.
 */
#include "widgets/DriveComboBox.h"

#include <QStyle>
#include <cctype>

#include "app/TextConversion.h"
#include "platform/Drives.h"
#include "platform/Paths.h"

namespace {

QStyle::StandardPixmap iconFor(vantor::DriveType type)
{
    switch (type) {
    case vantor::DriveType::Removable: return QStyle::SP_DriveFDIcon;
    case vantor::DriveType::CDRom: return QStyle::SP_DriveCDIcon;
    case vantor::DriveType::Remote: return QStyle::SP_DriveNetIcon;
    default: return QStyle::SP_DriveHDIcon;
    }
}

char lowerLetter(char letter)
{
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    refreshDrives();
    showIndexSilently(indexOfDrive(vantor::DriveTable::System().driveOf(vantor::CurrentFolder())));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!silent_)
            emit driveChanged();
    });
}

char DriveComboBox::drive() const
{
    const int index = currentIndex();
    if (index < 0)
        return 'c';
    return static_cast<char>(itemData(index).toInt());
}

void DriveComboBox::setDrive(char letter)
{
    letter = lowerLetter(letter);
    // An empty box reports 'c' too, so the early return needs at least one entry.
    if (count() > 0 && letter == drive())
        return;
    int index = indexOfDrive(letter);
    if (index < 0) {
        refreshDrives();
        index = indexOfDrive(letter);
        if (index < 0 || letter == drive())
            return;
    }
    setCurrentIndex(index);
}

void DriveComboBox::followFolder(const std::string& folder)
{
    const char letter = vantor::DriveTable::System().driveOf(folder);
    if (letter == drive())
        return;
    int index = indexOfDrive(letter);
    if (index < 0) {
        refreshDrives();
        index = indexOfDrive(letter);
    }
    if (index >= 0)
        showIndexSilently(index);
}

void DriveComboBox::refreshDrives()
{
    // Must be read before clear(), which loses the current entry.
    const char shown = count() > 0 ? drive() : 'c';
    // Restoring the earlier value, not false, keeps an enclosing silent stretch silent.
    const bool wasSilent = silent_;
    silent_ = true;
    clear();
    const vantor::DriveTable table = vantor::DriveTable::System();
    for (const vantor::Drive& entry : table.drives()) {
        const std::string& title = entry.volumeName.empty() ? entry.root : entry.volumeName;
        addItem(style()->standardIcon(iconFor(entry.type)),
                QStringLiteral("%1: [%2]").arg(QChar::fromLatin1(entry.letter), ToQt(title)),
                static_cast<int>(entry.letter));
    }
    const int index = indexOfDrive(shown);
    // If 'd' was shown and is gone, the lookup gives -1 and the first entry is shown.
    setCurrentIndex(index >= 0 ? index : 0);
    silent_ = wasSilent;
}

int DriveComboBox::indexOfDrive(char letter) const
{
    return findData(static_cast<int>(lowerLetter(letter)));
}

void DriveComboBox::showIndexSilently(int index)
{
    if (index < 0)
        return;
    const bool wasSilent = silent_;
    silent_ = true;
    setCurrentIndex(index);
    silent_ = wasSilent;
}
