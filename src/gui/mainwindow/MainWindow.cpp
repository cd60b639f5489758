#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QThread>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <cstdlib>

#include "app/DateFormat.h"
#include "app/TextConversion.h"
#include "app/MessageText.h"
#include "app/OptionTexts.h"
#include "app/FlagGuard.h"
#include "app/AccessibleRoles.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "run/BackgroundRun.h"
#include "windows/ReplaceDialog.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "undo/UndoJournal.h"
#include "platform/FolderListing.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"
#include "windows/AboutBox.h"
#include "windows/ResultViewer.h"
#include "windows/ScopeDialog.h"

namespace {

const char* const kSection = "MainForm";
const char* const kPanelHint = QT_TRANSLATE_NOOP("MainWindow", "Give labels of files to be selected");

// Client-area layout: the two panels and the distances the anchoring keeps.
constexpr int kPanel2Width = 185;
constexpr int kPanel1Height = 80;
constexpr int kDesignPanel2Height = 520;

// The " Options " frame: its bottom edge in the design (it grows upward with
// more options, the folder list giving way), the gap above it, the first
// button's top below the frame's title, and the margin below the last button.
// The buttons are a row each, as high as the option table says.
constexpr int kOptionFrameLeft = 4;
constexpr int kOptionFrameBottom = 475;
constexpr int kGapAboveOptionFrame = 8;
constexpr int kFirstOptionTop = 18;
constexpr int kOptionFrameMargin = 4;
constexpr int kOptionButtonLeft = 9;
constexpr int kOptionButtonWidth = 160;
constexpr int kOptionButtonHeight = 17;

const char* const kLabelList[] = {
    "*.*",
    "*.bat",
    "*.cmd",
    "*.dfm",
    "*.htm",
    "*.html",
    "*.ini",
    "*.mdb",
    "*.pas",
    "*.php",
    "*.txt",
    "*.mdb;*.ini",
    "*.bat;*.cmd;*.ini;*.htm;*.html;*.pas;*.php;*.txt",
    "*.cfg;*.dcu;*.dfm;*.ddp;*.dof;*.dpr;*.pas",
    "*.---;*.$$$;*.$db;*.bak;*.chk;*.dp~;*.dmp;*.old;*.tmp;*.temp;*.~txt",
    "*.~cfg;*.~dcu;*.~dfm;*.~ddp;*.~dof;*.~dpr;*.~pas",
};

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}


// The glyph as it is where it stands out from the button's face, else in the
// button's text colour: a dark glyph on a dark scheme's button cannot be seen.
QIcon ReadableGlyph(const QIcon& glyph, const QPalette& palette)
{
    const QColor face = palette.color(QPalette::Button);
    const QColor text = palette.color(QPalette::ButtonText);
    const QPixmap probe = glyph.pixmap(16, 16);
    if (probe.isNull())
        return glyph;
    const QImage image = probe.toImage().convertToFormat(QImage::Format_ARGB32);
    long long lightness = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            lightness += static_cast<long long>(pixel.lightness()) * pixel.alpha();
            weight += pixel.alpha();
        }
    }
    if (weight == 0 || std::abs(lightness / weight - face.lightness()) >= 96)
        return glyph;
    QIcon recoloured;
    for (const int size : {16, 24, 32, 48}) {
        QImage shape = glyph.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), text);
        painter.end();
        recoloured.addPixmap(QPixmap::fromImage(shape));
    }
    return recoloured;
}

// A slot that runs a handler and shows what it throws, also when no
// VantorApplication is there to catch it (tests drive the window directly).
auto guarded(MainWindow* form, void (MainWindow::*handler)())
{
    return [form, handler] { RunGuarded([form, handler] { (form->*handler)(); }); };
}

}  // namespace

MainWindow::~MainWindow()
{
    // A run still going on stops at its next file; its worker is gone after this.
    delete run_;
    run_ = nullptr;
    // Destroying the children can still raise their signals (a focused label box
    // reports its text when it loses the focus); this window's handlers must not
    // run once its own part is gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    InstallAccessibleRoles();
    setWindowTitle(QStringLiteral("Vantor"));
    QFont designFont = font();
    designFont.setPointSize(8);
    setFont(designFont);

    createControls();

    // Until the settings are restored, the lists show the process's current folder.
    RunGuarded([this] { folderList->setDirectory(vantor::CurrentFolder()); });
    driveBox->followFolder(folderList->directory());
    fileList->setDirectory(folderList->directory());

    connectHandlers();

    // Before the first showing the frame is not known; the outer size is then
    // taken for the client size and corrected once the frame exists.
    resize(kDesignedWidth, kDesignedHeight);
    // The standard width is the smallest; in height the folder list gives way down
    // to a few rows, so that a small or scaled screen still shows every control.
    setMinimumSize(kDesignedWidth, minimumClientHeight());
    move(kDesignedLeft, kDesignedTop);
}

void MainWindow::createControls()
{
    fileList = new ::FileListBox(this);
    fileList->setToolTip(tr("Select files with shift and ctrl, double click to edit name"));
    fileList->setAccessibleName(tr("Files"));

    labelPanel = new QFrame(this);
    labelPanel->setObjectName(latin("Panel1"));
    labelPanel->setAccessibleName(tr("Labels and buttons"));
    labelPanel->setFrameShape(QFrame::NoFrame);
    selectionHint = new QLabel(tr("Select files or use label selection "), labelPanel);
    summaryLabel = new QLabel(tr("Files"), labelPanel);
    labelCaption = new QLabel(tr("Labels"), labelPanel);
    labelBox = new QComboBox(labelPanel);
    labelBox->setEditable(true);
    labelBox->setInsertPolicy(QComboBox::NoInsert);
    labelBox->setMaxVisibleItems(14);
    // Typed text is the label as it stands; no completion may add to it.
    labelBox->setCompleter(nullptr);
    labelBox->setAccessibleName(tr("Labels"));
    labelCaption->setBuddy(labelBox);
    closeButton = new QPushButton(tr("&Close"), labelPanel);
    closeButton->setIcon(ReadableGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton), closeButton->palette()));
    // Not every style has a "yes to all" glyph; the apply check mark stands in.
    QIcon allGlyph = style()->standardIcon(QStyle::SP_DialogYesToAllButton);
    if (allGlyph.isNull())
        allGlyph = style()->standardIcon(QStyle::SP_DialogApplyButton);
    selectAllButton = new QPushButton(allGlyph, tr("Select &All"), labelPanel);
    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("&OK"), labelPanel);
    undoButton = new QPushButton(tr("&Undo"), labelPanel);
    undoButton->setObjectName(latin("btUndo"));
    undoButton->setAccessibleName(tr("Undo"));
    undoButton->setEnabled(false);
    jobsButton = new QPushButton(tr("&Jobs"), labelPanel);
    jobsButton->setObjectName(latin("btJobs"));
    jobsButton->setAccessibleName(tr("Jobs"));
    jobsButton->setToolTip(tr("Save what is set up as a job, or load or delete a saved job"));
    subfoldersBox = new QCheckBox(tr("Subfolders"), labelPanel);
    subfoldersBox->setObjectName(latin("cbSubfolders"));
    subfoldersBox->setToolTip(tr("List the files of every folder below this one"));
    scopeButton = new QPushButton(tr("Scope..."), labelPanel);
    scopeButton->setObjectName(latin("btScope"));
    scopeButton->setToolTip(tr("Folders and ignore files that the subfolders leave out"));
    for (QPushButton* button : {closeButton, undoButton, selectAllButton, jobsButton, okButton})
        button->setAutoDefault(true);
    okButton->setDefault(true);

    folderPanel = new QFrame(this);
    folderPanel->setObjectName(latin("Panel2"));
    folderPanel->setAccessibleName(tr("Folder and options"));
    folderPanel->setFrameShape(QFrame::NoFrame);
    folderPanel->setToolTip(tr(kPanelHint));
    driveBox = new ::DriveComboBox(folderPanel);
    driveBox->setAccessibleName(tr("Drive"));
    folderList = new ::DirectoryListBox(folderPanel);
    folderList->setAccessibleName(tr("Folders"));
    optionGroup = new QGroupBox(tr(" Options "), folderPanel);
    optionGroup->setAccessibleName(tr("Options"));   // the caption without its framing blanks

    options_ = new QButtonGroup(this);
    options_->setExclusive(true);
    // The buttons come from the option table, in its order; the first is on.
    for (const vantor::OptionDescription& option : vantor::OptionTable()) {
        // Children of the frame they sit in, so the accessibility tree groups them too.
        auto* button = new QRadioButton(OptionText(option.button.caption), optionGroup);
        button->setObjectName(latin(option.button.name));
        button->setAutoFillBackground(true);
        options_->addButton(button, static_cast<int>(option.option));
        optionButtons_.push_back(button);
    }
    optionButtons_.front()->setChecked(true);

    searchCaption = new QLabel(tr("Search String"), folderPanel);
    searchField = new QLineEdit(folderPanel);
    searchCaption->setBuddy(searchField);
    // Kept equal to searchCaption's caption by the option handlers.
    searchField->setAccessibleName(searchCaption->text());
    wholeWordButton = new QToolButton(folderPanel);
    wholeWordButton->setObjectName(latin("sbWholeWord"));
    //: The short caption of the whole-word switch beside the search field
    wholeWordButton->setText(tr("W"));
    wholeWordButton->setCheckable(true);
    wholeWordButton->setAccessibleName(tr("Whole word"));
    wholeWordButton->setToolTip(tr("Whole word: a match may not touch a letter, digit or underscore on either side"));
    regularExpressionButton = new QToolButton(folderPanel);
    regularExpressionButton->setObjectName(latin("sbRegularExpression"));
    regularExpressionButton->setText(latin(".*"));
    regularExpressionButton->setCheckable(true);
    regularExpressionButton->setAccessibleName(tr("Regular expression"));
    regularExpressionButton->setToolTip(tr("Regular expression: the search text is a pattern, matched in each line"));
    for (QToolButton* button : {wholeWordButton, regularExpressionButton}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setHidden(!vantor::OptionTable().front().needs.searchPattern);
    }
    dateCaption = new QLabel(tr("Date"), folderPanel);
    datePicker = new QDateTimeEdit(folderPanel);
    datePicker->setCalendarPopup(true);
    // The locale's order of day, month and year, with a four-digit year: a two-digit
    // year would be read as 19xx.
    // The listing of Modified after Date writes dates in the same format.
    datePicker->setDisplayFormat(ProgramDateFormat(datePicker->locale()));
    datePicker->setDateTime(QDateTime(QDate(1999, 12, 2), QTime(16, 36, 32, 930)));
    // The picker's hint reads "Napsauta kalenteri auki" unless a translation words it.
    const QString calendarHint = tr("Click to open the calendar");
    datePicker->setToolTip(calendarHint == QLatin1String("Click to open the calendar")
                               ? QStringLiteral("Napsauta kalenteri auki")
                               : calendarHint);
    dateCaption->setBuddy(datePicker);
    datePicker->setAccessibleName(dateCaption->text());
    dateCaption->hide();
    datePicker->hide();

    // Controls on the panel without a hint of their own show the panel's.
    for (QWidget* child : folderPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                              + optionGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->toolTip().isEmpty())
            child->setToolTip(tr(kPanelHint));
    }
    for (const vantor::OptionDescription& option : vantor::OptionTable()) {
        if (option.button.hint)
            optionButton(option.option)->setToolTip(OptionText(option.button.hint));
    }
    paintOptionButtons(optionButtons_.front());

    // Left column from top to bottom, then the file list and the bottom row. Tab
    // stops at the chosen option only, so every option keeps its place in the chain.
    setTabOrder(driveBox, folderList);
    QWidget* previous = folderList;
    for (QRadioButton* option : optionButtons_) {
        setTabOrder(previous, option);
        previous = option;
    }
    setTabOrder(optionButtons_.back(), searchField);
    setTabOrder(searchField, wholeWordButton);
    setTabOrder(wholeWordButton, regularExpressionButton);
    setTabOrder(regularExpressionButton, datePicker);
    setTabOrder(datePicker, fileList);
    setTabOrder(fileList, labelBox);
    setTabOrder(labelBox, subfoldersBox);
    setTabOrder(subfoldersBox, scopeButton);
    setTabOrder(scopeButton, closeButton);
    setTabOrder(closeButton, undoButton);
    setTabOrder(undoButton, selectAllButton);
    setTabOrder(selectAllButton, jobsButton);
    setTabOrder(jobsButton, okButton);
}

void MainWindow::connectHandlers()
{
    connect(driveBox, &::DriveComboBox::driveChanged, this, guarded(this, &MainWindow::driveChanged));
    connect(folderList, &::DirectoryListBox::entryActivated, this,
            guarded(this, &MainWindow::folderChanged));
    connect(folderList, &::DirectoryListBox::directoryChanged, this, [this] {
        // The drive box follows the folder list onto another drive.
        driveBox->followFolder(folderList->directory());
        if (!inDirectoryChange_)
            RunGuarded([this] { folderChanged(); });
    });
    connect(fileList, &::FileListBox::userSelectionChanged, this, guarded(this, &MainWindow::fileSelectionChanged));
    connect(fileList, &::FileListBox::itemDoubleClicked, this, guarded(this, &MainWindow::takeFocusedFileName));
    connect(fileList, &::FileListBox::listingFinished, this, [this] {
        renewSummary();
        RunGuarded([this] { fileList->takeListingError(); });
    });
    // Only the user's typing and picking change the label, never the program's setEditText.
    connect(labelBox->lineEdit(), &QLineEdit::textEdited, this, guarded(this, &MainWindow::labelChanged));
    connect(labelBox, &QComboBox::activated, this, guarded(this, &MainWindow::labelChanged));
    connect(selectAllButton, &QPushButton::clicked, this, guarded(this, &MainWindow::selectAllClicked));
    connect(closeButton, &QPushButton::clicked, this, guarded(this, &MainWindow::closeClicked));
    connect(subfoldersBox, &QCheckBox::toggled, this, guarded(this, &MainWindow::subfoldersChanged));
    connect(scopeButton, &QPushButton::clicked, this, guarded(this, &MainWindow::scopeClicked));
    connect(undoButton, &QPushButton::clicked, this, guarded(this, &MainWindow::undoClicked));
    connect(jobsButton, &QPushButton::clicked, this, guarded(this, &MainWindow::showJobsMenu));
    // Ctrl+Z; a text field with the focus keeps it for its own typing.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] {
        if (undoButton->isEnabled())
            undoButton->animateClick();
    });
    connect(okButton, &QPushButton::clicked, this, guarded(this, &MainWindow::okClicked));

    for (const vantor::OptionDescription& row : vantor::OptionTable()) {
        // The window follows the option when it turns on; a click on the option
        // that is already on does nothing.
        connect(optionButton(row.option), &QRadioButton::toggled, this, [this, option = row.option](bool on) {
            if (on)
                RunGuarded([this, option] { optionChosen(option); });
        });
    }

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (windows_.aboutBox)
            windows_.aboutBox->exec();
    });
}

QRadioButton* MainWindow::optionButton(vantor::Option option) const
{
    return static_cast<QRadioButton*>(options_->button(static_cast<int>(option)));
}

void MainWindow::paintOptionButtons(QRadioButton* chosen)
{
    // The chosen option is white in every colour scheme, so its text is black: the
    // scheme's text colour may be light. The others follow the scheme.
    const QPalette scheme = QApplication::palette();
    const QColor face = scheme.color(QPalette::Button);
    for (QRadioButton* button : optionButtons_) {
        QPalette palette = button->palette();
        const bool isChosen = button == chosen;
        // The face is the Button colour, so that Window stays free for the circle:
        // the style draws its outline a shade darker than Window, which on a dark
        // face would be dark on dark. There the outline is drawn from the text colour.
        button->setBackgroundRole(QPalette::Button);
        palette.setColor(QPalette::Button, isChosen ? QColor(Qt::white) : face);
        palette.setColor(button->foregroundRole(),
                         isChosen ? QColor(Qt::black) : scheme.color(button->foregroundRole()));
        const bool darkFace = !isChosen && face.lightness() < 128;
        palette.setColor(QPalette::Window, darkFace ? scheme.color(QPalette::WindowText) : scheme.color(QPalette::Window));
        button->setPalette(palette);
    }
}

std::string MainWindow::folder() const
{
    return folderList->directory();
}

// Fixed pixel places; the folder list stretches with the height,
// the rest of the two panels keeps its distance to the bottom edge.
void MainWindow::layoutControls()
{
    const int width = this->width();
    const int height = this->height();
    const int panel2Height = std::max(0, height - kPanel1Height);
    const int shift = panel2Height - kDesignPanel2Height;

    folderPanel->setGeometry(0, 0, kPanel2Width, panel2Height);
    labelPanel->setGeometry(0, panel2Height, width, kPanel1Height);
    fileList->setGeometry(kPanel2Width, 0, std::max(0, width - kPanel2Width), panel2Height);

    driveBox->setGeometry(3, 0, 174, 19);
    // The option frame is as high as the table's rows; the folder list takes what
    // is left above it.
    int frameHeight = kFirstOptionTop + kOptionFrameMargin;
    for (const vantor::OptionDescription& option : vantor::OptionTable())
        frameHeight += option.button.rowHeight;
    const int frameTop = kOptionFrameBottom - frameHeight + shift;
    constexpr int kFolderListTop = 23;
    folderList->setGeometry(3, kFolderListTop, 174, std::max(0, frameTop - kGapAboveOptionFrame - kFolderListTop));
    optionGroup->setGeometry(kOptionFrameLeft, frameTop, 173, frameHeight);
    int buttonTop = kFirstOptionTop;   // inside the frame, which moves with the shift
    for (const vantor::OptionDescription& option : vantor::OptionTable()) {
        optionButton(option.option)->setGeometry(kOptionButtonLeft, buttonTop, kOptionButtonWidth, kOptionButtonHeight);
        buttonTop += option.button.rowHeight;
    }
    const int labelHeight = searchCaption->sizeHint().height();
    searchCaption->setGeometry(6, 482 + shift, 169, labelHeight);
    dateCaption->setGeometry(6, 482 + shift, 169, labelHeight);
    // The pattern switches, where shown, take the field's right end.
    constexpr int kSwitchWidth = 21;
    const bool switches = !wholeWordButton->isHidden();
    searchField->setGeometry(3, 498 + shift, switches ? 172 - 2 * (kSwitchWidth + 1) : 172, 21);
    wholeWordButton->setGeometry(175 - 2 * kSwitchWidth - 1, 498 + shift, kSwitchWidth, 21);
    regularExpressionButton->setGeometry(175 - kSwitchWidth, 498 + shift, kSwitchWidth, 21);
    datePicker->setGeometry(3, 497 + shift, std::max(90, datePicker->sizeHint().width()), 21);

    // The fixed places fit an 8-point font; a wider system font must
    // not make the summary run into the label before it.
    const int label2Width = std::max(181, selectionHint->sizeHint().width());
    const int summaryLeft = std::max(187, 6 + label2Width + 4);
    selectionHint->setGeometry(6, 4, label2Width, labelHeight);
    summaryLabel->setGeometry(summaryLeft, 4, std::max(0, width - summaryLeft - 3), labelHeight);
    labelCaption->setGeometry(6, 19, 181, labelHeight);
    subfoldersBox->setGeometry(190, 17, 106, 15);
    scopeButton->setGeometry(300, 16, 80, 16);
    labelBox->setGeometry(3, 32, 377, 21);
    closeButton->setGeometry(4, 55, 80, 23);
    // Undo, Select All and Jobs share the room between Close and OK (88 to 296): each
    // at its usual width, or wider where its text and icon need it. When a language's
    // longer words do not fit so, the buttons take only what their texts need, then
    // the gaps narrow, and Jobs takes what is left.
    constexpr int kRowLeft = 88;
    constexpr int kRowRight = 296;
    QPushButton* const rowButtons[] = {undoButton, selectAllButton, jobsButton};
    const int usualWidths[] = {60, 80, 60};
    int widths[3];
    int gap = 4;
    const auto total = [&] { return widths[0] + widths[1] + widths[2] + 2 * gap; };
    for (int i = 0; i < 3; ++i)
        widths[i] = std::max(usualWidths[i], rowButtons[i]->sizeHint().width());
    if (total() > kRowRight - kRowLeft)
        for (int i = 0; i < 3; ++i)
            widths[i] = rowButtons[i]->sizeHint().width();
    if (total() > kRowRight - kRowLeft)
        gap = 2;
    if (total() > kRowRight - kRowLeft)
        widths[2] = std::max(24, kRowRight - kRowLeft - widths[0] - widths[1] - 2 * gap);
    int x = kRowLeft;
    for (int i = 0; i < 3; ++i) {
        rowButtons[i]->setGeometry(x, 55, widths[i], 23);
        x += widths[i] + gap;
    }
    okButton->setGeometry(300, 55, 80, 23);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        WhenFramed(*this, [this] { fitDesignedOuterSize(); });
    }
}

int MainWindow::minimumClientHeight()
{
    // The folder list is as high as the client area less the panels, the drive box,
    // the gaps and the option frame (see layoutControls).
    constexpr int kFolderListRows = 60;
    int frameHeight = kFirstOptionTop + kOptionFrameMargin;
    for (const vantor::OptionDescription& option : vantor::OptionTable())
        frameHeight += option.button.rowHeight;
    const int aboveFolderListBottom = kDesignPanel2Height - kOptionFrameBottom + kPanel1Height + 23 + kGapAboveOptionFrame;
    return frameHeight + aboveFolderListBottom + kFolderListRows;
}

// Once the window manager has framed the window, the standard size is the outer
// size, as far as the screen's available area holds it: on a small or scaled
// screen the window is made lower (the folder list gives way) and moved so that
// its frame and every control are on the screen. Nothing changes when there is no
// frame, nor in a minimised or maximised window.
void MainWindow::fitDesignedOuterSize()
{
    const QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull() || !IsNormalState(*this))
        return;
    const QSize minimum(kDesignedWidth - frameExtra.width(), minimumClientHeight());
    setMinimumSize(minimum);
    QRect outer(frameGeometry().topLeft(), QSize(kDesignedWidth, kDesignedHeight));
    if (const QScreen* shownOn = screen())
        outer = FitIntoScreen(outer, shownOn->availableGeometry(), minimum + frameExtra);
    // Some platforms shift a window on resize; the frame keeps its place.
    resize(outer.size() - frameExtra);
    move(outer.topLeft());
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (run_) {
        // Esc cancels the run as the Cancel button does. Enter does nothing then:
        // a held or repeated Enter that started the run must not stop it.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            cancelRun();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
    }
    // Enter that no control used presses the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && okButton->isEnabled() && okButton->isVisible()) {
        okButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::restoreSettings()
{
    if (SettingsFolder().empty())
        ChooseSettingsFolder();
    readSettings();

    fileList->setLabel(FromQt(labelBox->currentText()));
    {
        const QSignalBlocker quiet(subfoldersBox);
        fileList->setSubfolders(subfoldersBox->isChecked(), scope_);
    }
    if (subfoldersBox->isChecked())
        renewSummary();
    // Filling an empty box would show its first entry; the label text stays.
    const QString label = labelBox->currentText();
    for (const char* entry : kLabelList)
        labelBox->addItem(latin(entry));
    labelBox->setCurrentIndex(-1);
    labelBox->setEditText(label);

    undoHistory_ = vantor::UndoHistoryFolder(PortableMode() ? SettingsFolder() : std::string());
    refreshUndo();
}

void MainWindow::readSettings()
{
    const std::string path = SettingsFilePath();
    const vantor::ProfileFile settings(path);
    const auto read = [&](const char* key) {
        return path.empty() ? std::string() : settings.ReadString(kSection, key, "");
    };

    const std::string geometry = read("fFiles");
    if (!geometry.empty())
        ApplyGeometryValue(*this, geometry, 2);   // Top and Left; the size stays the standard one

    // Without a usable stored drive or folder: the start folder (the executable's
    // in portable mode, else the home folder) and its drive.
    const std::string startFolder = StartFolder();
    const std::string drive = read("Drive");
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(drive.empty() ? '\0' : drive[0])));
    if (!drive.empty() && std::isalpha(static_cast<unsigned char>(letter)) && vantor::DriveUsable(letter))
        driveBox->setDrive(letter);
    else
        driveBox->setDrive(vantor::DriveTable::System().driveOf(startFolder));

    const std::string directory = read("Directory");
    if (!directory.empty() && vantor::FolderExists(directory))
        folderList->setDirectory(directory);
    else
        folderList->setDirectory(startFolder);

    const std::string labels = read("Lbls");
    labelBox->setEditText(ToQt(labels.empty() ? std::string("*.*") : labels));

    // The tree's settings; off and empty when missing.
    const std::string subfolders = read("Subfolders");
    const std::string excluded = read("ExcludedFolders");
    const std::string ignoreFiles = read("UseIgnoreFiles");
    scopeStored_ = !subfolders.empty() || !excluded.empty() || !ignoreFiles.empty();
    scope_.excludedFolders = excluded;
    scope_.useIgnoreFiles = ignoreFiles == "1";
    const QSignalBlocker quiet(subfoldersBox);
    subfoldersBox->setChecked(subfolders == "1");
    // The pattern switches: "1" is on, anything else (or nothing) off.
    wholeWordButton->setChecked(read("WholeWord") == "1");
    regularExpressionButton->setChecked(read("RegularExpression") == "1");

}

void MainWindow::saveSettings()
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return;   // no settings folder: nothing is written
    SettingsWrites settings(kSection);
    settings.write("Drive", std::string(1, driveBox->drive()));
    settings.write("Directory", fileList->directory());
    settings.write("Lbls", FromQt(labelBox->currentText()));
    if (IsNormalState(*this))
        settings.write("fFiles", GeometryValue(*this));
    if (scopeStored_) {
        settings.write("Subfolders", subfoldersBox->isChecked() ? "1" : "0");
        settings.write("ExcludedFolders", scope_.excludedFolders);
        settings.write("UseIgnoreFiles", scope_.useIgnoreFiles ? "1" : "0");
    }
    settings.writeSwitch("WholeWord", wholeWordButton->isChecked());
    settings.writeSwitch("RegularExpression", regularExpressionButton->isChecked());
    settings.finish();
    if (windows_.replaceDialog)
        windows_.replaceDialog->saveSettings();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A run going on is cancelled first; the window closes once it has ended.
    if (run_) {
        closeAfterRun_ = true;
        cancelRun();
        event->ignore();
        return;
    }
    // A failed write is shown, but the user can always quit.
    RunGuarded([this] { saveSettings(); });
    if (windows_.replaceDialog && windows_.replaceDialog->isVisible())
        windows_.replaceDialog->close();
    if (windows_.viewer && windows_.viewer->isVisible())
        windows_.viewer->close();
    event->accept();
    // Closing the main window ends the program, even with the copy window open.
    // quit() would close (and so save) the copy window too. Without a running
    // event loop there is nothing to end, and exit() would make every later
    // modal loop return at once.
    if (endsProgramWhenClosed_ && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void MainWindow::driveChanged()
{
    folderList->setDrive(driveBox->drive());
    fileList->setDirectory(folderList->directory());
}

void MainWindow::folderChanged()
{
    {
        // Opening the entry changes the folder; this handler does the rest once.
        FlagGuard inChange(inDirectoryChange_);
        folderList->openSelected();
    }
    fileList->setDirectory(folderList->directory());
    renewSummary();
}

void MainWindow::renewSummary()
{
    if (fileList->reading()) {
        summaryLabel->setText(TreeBeingReadSummary());
        return;
    }
    const std::int64_t kiloBytes =
        fileList->subfolders() ? fileList->treeBytes() / 1000 : vantor::FolderSizeKB(fileList->directory());
    summaryLabel->setText(FileListSummary(static_cast<std::size_t>(fileList->count()), kiloBytes));
}

void MainWindow::subfoldersChanged()
{
    scopeStored_ = true;
    fileList->clearSelectionAll();
    fileList->setSubfolders(subfoldersBox->isChecked(), scope_);
    renewSummary();
}

void MainWindow::setTreeScope(const vantor::TreeScope& scope)
{
    scope_ = scope;
    scopeStored_ = true;
    fileList->setSubfolders(subfoldersBox->isChecked(), scope_);
    renewSummary();
}

void MainWindow::scopeClicked()
{
    ScopeDialog dialog(this);
    dialog.setScope(scope_);
    if (dialog.exec() == QDialog::Accepted)
        setTreeScope(dialog.scope());
}

void MainWindow::fileSelectionChanged()
{
    labelBox->setEditText(QString());
}

void MainWindow::takeFocusedFileName()
{
    searchField->setText(ToQt(fileList->name(fileList->itemIndex())));
}

void MainWindow::labelChanged()
{
    fileList->clearSelectionAll();
    fileList->setLabel(FromQt(labelBox->currentText()));
}

void MainWindow::selectAllClicked()
{
    fileList->setLabel("*.*");
    fileList->selectAll();
}

void MainWindow::closeClicked()
{
    close();
}
