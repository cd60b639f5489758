#pragma once
// The main window: drive box, folder list and file list on the left and right,
// the option buttons below, the label box that filters the list, and the
// buttons. Browsing and selection live in MainWindow.cpp, choosing an option in
// OptionSelection.cpp and the OK button's run in BatchRun.cpp; the option
// buttons and what each option does come from the core's option table.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The browsing widgets are part of the window's public face: users of the
// window reach them through its members.
#include "operations/Jobs.h"
#include "operations/Options.h"
#include "operations/RunBatch.h"
#include "operations/RunProgress.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class AboutBox;
class BackgroundRun;
class CopyTargetWindow;
class MessageWindow;
class ReplaceDialog;
class ResultViewer;

// The windows the main window drives. Any may be missing (a main window made
// alone, as in tests): what would show in it is then left out.
struct DrivenWindows {
    ReplaceDialog* replaceDialog = nullptr;
    ResultViewer* viewer = nullptr;
    MessageWindow* messageWindow = nullptr;
    CopyTargetWindow* copyWindow = nullptr;
    AboutBox* aboutBox = nullptr;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Hands the window the windows it shows, hides and reads; they outlive it.
    void drive(const DrivenWindows& windows) { windows_ = windows; }
    // Closing this window ends the program (for the program's own main window).
    void setEndsProgramWhenClosed(bool ends) { endsProgramWhenClosed_ = ends; }

    // The window's controls, public so that the option handlers and the batch
    // run can reach them.
    ::FileListBox* fileList = nullptr;
    QFrame* labelPanel = nullptr;
    QLabel* summaryLabel = nullptr;
    QFrame* folderPanel = nullptr;
    ::DriveComboBox* driveBox = nullptr;
    ::DirectoryListBox* folderList = nullptr;
    QGroupBox* optionGroup = nullptr;
    QLineEdit* searchField = nullptr;
    QLabel* searchCaption = nullptr;
    // The pattern switches beside the text field, shown for the options that
    // search for its text; off at first.
    QToolButton* wholeWordButton = nullptr;
    QToolButton* regularExpressionButton = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* selectionHint = nullptr;
    QLabel* labelCaption = nullptr;
    QComboBox* labelBox = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* dateCaption = nullptr;
    QDateTimeEdit* datePicker = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* jobsButton = nullptr;
    // Off: the list holds the folder's own files; on: every file of the tree
    // below it. "Scope..." sets what the tree leaves out.
    QCheckBox* subfoldersBox = nullptr;
    QPushButton* scopeButton = nullptr;

    // Creation: restores place, drive, folder and label from the settings file,
    // then sets the file list's label and fills the label list. A bad "fFiles"
    // value throws ConvertError and leaves the rest undone.
    void restoreSettings();
    // Writes "Drive", "Directory", "Lbls" and, in the normal window state,
    // "fFiles". Throws ProfileWriteError.
    void saveSettings();

    void driveChanged();
    // Opens the highlighted folder, shows its files and renews the summary line.
    void folderChanged();
    // The user changed the file selection: the label box is emptied, the list keeps its label.
    void fileSelectionChanged();
    // Puts the focused file's name into searchField; ListIndexError when none.
    void takeFocusedFileName();
    void labelChanged();
    void selectAllClicked();
    void closeClicked();
    // The Subfolders box or the scope changed: the list is read again.
    void subfoldersChanged();
    // Opens the "Scope" dialog; OK applies its choice.
    void scopeClicked();
    // The scope the tree's walk uses.
    const vantor::TreeScope& treeScope() const { return scope_; }
    void setTreeScope(const vantor::TreeScope& scope);
    // The summary line for the list as it is: its files and the size of the
    // folder, or of the tree with subfolders.
    void renewSummary();
    // Undoes the newest run of the undo history (UndoAction.cpp).
    void undoClicked();

    // The batch run (BatchRun.cpp). OK starts a run on a worker thread and
    // returns; while it goes on, OK reads "&Cancel" and stops it.
    void okClicked();
    // Stops the running run before its next file; nothing when none runs.
    void cancelRun();
    // A run was started and has not yet ended (its summary shown, the lists re-read).
    // (A review before Replace String counts from its listing to its window's close.)
    bool runInProgress() const { return run_ != nullptr || reviewOpen_; }
    // Prepares the window for the option as the option table says, paints the
    // buttons, and prints the listing for the option that prints when chosen.
    void optionChosen(vantor::Option option);
    // The option whose button is on.
    vantor::Option chosenOption() const;
    // Paints the chosen option button white and the others in the button-face
    // colour.
    void paintOptionButtons(QRadioButton* chosen);

    // Saved jobs (SavedJobs.cpp), in the jobs file beside settings.ini, shared
    // with vantor-batch. A job holds the option, the folder, the label (or, with
    // an empty label, the selected files) and what the option reads: the text
    // field, the Replace dialog, the date, the copy window's folder.
    vantor::Job jobFromWindow(const std::string& name) const;
    // Saves what is set up now under the name, replacing a job of that name.
    void saveJob(const std::string& name);
    // Sets the window up as the job says. A folder that is gone or a selected
    // file that is no longer there throws, after the rest has been set up.
    void loadJob(const std::string& name);
    void deleteJob(const std::string& name);
    // The saved jobs' names in the file's order; a broken or changed file throws.
    std::vector<std::string> savedJobNames() const;
    // The Jobs button's menu: "Save Job...", and a job to load or delete.
    void showJobsMenu();

    // The folder that the folder list (and so the file list) shows.
    std::string folder() const;
    // The option buttons in their order on screen (the option table's).
    const std::vector<QRadioButton*>& optionButtons() const { return optionButtons_; }
    QRadioButton* optionButton(vantor::Option option) const;

    static constexpr int kDesignedWidth = 391;    // outer size
    static constexpr int kDesignedHeight = 627;
    static constexpr int kDesignedLeft = 0;
    static constexpr int kDesignedTop = 2;
    // The lowest client area that still shows every control: the folder list keeps
    // a few rows.
    static int minimumClientHeight();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void layoutControls();
    void readSettings();
    void fitDesignedOuterSize();
    void printFileListing();
    // The batch run (BatchRun.cpp).
    void startRun(vantor::RunRequest request);
    void runFinished(const vantor::RunResult& result);
    // Replace String's review: the occurrences listed on a worker thread, then
    // the review window, then the run with the user's choice.
    void startReview(vantor::RunRequest request);
    void reviewGathered(const vantor::RunResult& result, std::shared_ptr<vantor::ReplaceReview> review,
                        vantor::RunRequest request);
    // A run or a review's listing on a BackgroundRun, shown as a run; a search's
    // found lines are given their sources in the folder (or its tree).
    void startBackground(vantor::Option option, std::function<vantor::RunResult(vantor::RunObserver&)> work,
                         std::function<void(const vantor::RunResult&)> finished, bool subfolders = false,
                         const std::string& folder = {});
    void showRunning(bool running);
    void showProgress();
    // The Undo button from the history: enabled with the newest run's hint.
    void refreshUndo();
    void undoFinished();

    QButtonGroup* options_ = nullptr;    // each button's id is its option
    std::vector<QRadioButton*> optionButtons_;
    bool inDirectoryChange_ = false;
    bool runInProgress_ = false;       // okClicked is preparing a run (BatchRun.cpp)
    BackgroundRun* run_ = nullptr;     // the run going on
    vantor::Option runOption_ = vantor::Option::FindInFiles;
    QTimer* progressTimer_ = nullptr;  // ticks while a run goes on
    std::optional<vantor::ProgressPace> progressPace_;
    QString summaryBeforeRun_;         // the summary line the progress stands in for
    QString okAccessibleName_;
    bool closeAfterRun_ = false;       // a close waits for the run to end
    bool reviewOpen_ = false;          // a review's window is open or about to open
    bool shownOnce_ = false;
    std::string undoHistory_;          // the undo history's folder; empty: none kept
    bool undoing_ = false;             // the run going on is an undo
    DrivenWindows windows_;
    vantor::TreeScope scope_;
    // The tree's settings are written once they were read from the settings file
    // or changed; until then the file stays as it was.
    bool scopeStored_ = false;
    bool endsProgramWhenClosed_ = false;
};

// The progress line as it fits 'width': "12 of 345 files: name" with the name cut
// in its middle, or without the name; the counts are never cut.
class QFontMetrics;
QString FittedProgressLine(const QFontMetrics& metrics, int width, std::size_t done, std::size_t total,
                           const std::string& name);

// Tests: 'hook' is called on the run's worker thread as each file of a run is
// taken up, before anything is done to it; runs started later use it. An empty
// hook ends this.
void SetBeforeEachFileForTesting(std::function<void(const std::string& name)> hook);
