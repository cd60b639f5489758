// Saved jobs: the Jobs button's menu saves what is set up as a named job, loads
// one back into the window, or deletes one. The jobs file is the core's
// (operations/Jobs), beside settings.ini, and vantor-batch --job runs the same jobs.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/Dialogs.h"
#include "app/SettingsFolder.h"
#include "app/TextConversion.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "util/Errors.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"

namespace {

// Looks up a text in the "Jobs" translation context. It arrives here as a variable, so each caller
// marks its literal with QT_TRANSLATE_NOOP; without the mark Qt's text extraction would not find
// it and it would stay untranslated.
QString JobText(const char* text)
{
    return QCoreApplication::translate("Jobs", text);
}

// Gives a path that is never empty, or throws. Saving, loading and deleting go through here;
// savedJobNames asks for the path directly, so opening the menu does not raise this error.
std::string JobsFile()
{
    const std::string path = vantor::JobsFilePath(SettingsFolder());
    if (path.empty())
        throw vantor::VantorError(FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "There is no settings folder to keep jobs in"))));
    return path;
}

}  // namespace

// Takes over only the inputs the chosen option needs; the others keep the defaults of a fresh Job.
// loadJob is the counterpart and tests the same needs, so an input added here has to be set there
// as well.
vantor::Job MainWindow::jobFromWindow(const std::string& name) const
{
    const vantor::OptionDescription& option = vantor::Describe(chosenOption());
    vantor::Job job;
    job.name = name;
    job.optionId = option.id;
    job.folder = folder();
    job.label = FromQt(labelBox->currentText());
    // A job holds a label or a list of files, not both: with "*.txt" in the label box the
    // selection is ignored, with an empty box the selected names are stored. loadJob decides by
    // the same test.
    if (job.label.empty()) {
        for (int index = 0; index < fileList->count(); ++index)
            if (fileList->isSelected(index))
                job.files.push_back(fileList->name(index));
    }
    const vantor::OptionNeeds& needs = option.needs;
    if (needs.text != vantor::TextInput::None)
        job.text = FromQt(searchField->text());
    if (needs.replaceTexts && windows_.replaceDialog) {
        job.oldText = windows_.replaceDialog->oldText();
        job.newText = windows_.replaceDialog->newText();
    }
    if (needs.caseBox && windows_.replaceDialog)
        job.caseInsignificant = windows_.replaceDialog->caseInsignificant();
    if (needs.date) {
        const QDateTime value = datePicker->dateTime();
        // Whole seconds only: the picker's part below a second is dropped, and loadJob reads back
        // no further than the second.
        job.date = vantor::DateTime{value.date().year(), value.date().month(), value.date().day(),
                                    value.time().hour(), value.time().minute(), value.time().second(), 0};
    }
    if (needs.copyTarget && windows_.copyWindow)
        job.target = windows_.copyWindow->targetFolder();
    // Both switches exist twice, as buttons of the main window and in the Replace dialog. The
    // option decides which pair counts, the main window's first; loadJob keeps the same order.
    if (needs.searchPattern) {
        job.wholeWord = wholeWordButton->isChecked();
        job.regularExpression = regularExpressionButton->isChecked();
    } else if (needs.replacePattern && windows_.replaceDialog) {
        const vantor::PatternSwitches switches = windows_.replaceDialog->patternSwitches();
        job.wholeWord = switches.wholeWord;
        job.regularExpression = switches.regularExpression;
    }
    // The tree, and what its walk leaves out (kept only with it).
    job.subfolders = fileList->subfolders();
    if (job.subfolders) {
        job.excludedFolders = scope_.excludedFolders;
        job.useIgnoreFiles = scope_.useIgnoreFiles;
    }
    return job;
}

// Writes without asking. The question about a name already in use is put by showJobsMenu, so any
// other caller has to ask it itself.
void MainWindow::saveJob(const std::string& name)
{
    vantor::SaveJob(JobsFile(), jobFromWindow(name));
}

void MainWindow::deleteJob(const std::string& name)
{
    vantor::DeleteJob(JobsFile(), name);
}

// Reads the jobs file anew on each call and lets its errors through; showJobsMenu catches them to
// show them in the menu.
std::vector<std::string> MainWindow::savedJobNames() const
{
    std::vector<std::string> names;
    for (const vantor::Job& job : vantor::ReadJobs(vantor::JobsFilePath(SettingsFolder())))
        names.push_back(job.name);
    return names;
}

// Sets the window up in a fixed order: option, its inputs, folder, then label or selection. An
// unknown name throws before anything is changed. A target, folder or file that is gone does not
// stop the loading: it is noted, and one error at the end names them all.
void MainWindow::loadJob(const std::string& name)
{
    const std::optional<vantor::Job> found = vantor::FindJob(vantor::ReadJobs(JobsFile()), name);
    if (!found)
        throw vantor::VantorError(FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "There is no job \"%1\"")).arg(ToQt(name))));
    const vantor::Job& job = *found;
    const vantor::OptionDescription* option = vantor::FindOption(job.optionId);
    if (option == nullptr)
        return;   // the core refuses such a file; nothing to set up

    // The option: its button, and the window as choosing it leaves it. The option
    // that prints when chosen is only turned on: loading prints nothing.
    QRadioButton* button = optionButton(option->option);
    if (option->window.printsListing) {
        // With its signals blocked the button does not lead to optionChosen, which would print the
        // listing. The painting that optionChosen does is therefore called here.
        const QSignalBlocker quiet(button);
        button->setChecked(true);
        paintOptionButtons(button);
    } else if (button->isChecked()) {
        // A button that is already checked sends no signal when checked again, so the window is
        // prepared by a direct call.
        optionChosen(option->option);
    } else {
        button->setChecked(true);   // which calls optionChosen
    }

    const vantor::OptionNeeds& needs = option->needs;
    // The inputs follow the option, not the other way round: optionChosen may empty the search
    // field and would wipe a text set earlier.
    if (needs.text != vantor::TextInput::None)
        searchField->setText(ToQt(job.text));
    if (needs.replaceTexts && windows_.replaceDialog) {
        windows_.replaceDialog->oldTextField->setText(ToQt(job.oldText));
        windows_.replaceDialog->newTextField->setText(ToQt(job.newText));
    }
    if (needs.caseBox && windows_.replaceDialog)
        windows_.replaceDialog->caseBox->setChecked(job.caseInsignificant);
    const vantor::PatternSwitches switches{.wholeWord = job.wholeWord, .regularExpression = job.regularExpression};
    if (needs.searchPattern) {
        wholeWordButton->setChecked(switches.wholeWord);
        regularExpressionButton->setChecked(switches.regularExpression);
    } else if (needs.replacePattern && windows_.replaceDialog) {
        windows_.replaceDialog->setPatternSwitches(switches);
    }
    // The tree as the job lists it; a job without one leaves the window's
    // folders and ignore files as they are, only the box off.
    if (job.subfolders)
        scope_ = vantor::TreeScope{job.excludedFolders, job.useIgnoreFiles};
    // Also entered when the job has no tree but the box is on, to turn it off. With both off
    // nothing is touched and the list is not told anything.
    if (job.subfolders || subfoldersBox->isChecked()) {
        scopeStored_ = true;
        // The box changes silently, since the list gets the new state and the scope together in
        // the call below.
        const QSignalBlocker quiet(subfoldersBox);
        subfoldersBox->setChecked(job.subfolders);
        fileList->setSubfolders(job.subfolders, scope_);
    }
    if (needs.date && job.date) {
        const vantor::DateTime& date = *job.date;
        datePicker->setDateTime(QDateTime(QDate(date.year, date.month, date.day),
                                          QTime(date.hour, date.minute, date.second)));
    }
    QStringList problems;
    // An empty target is no problem to report; the copy window then keeps the folder it shows.
    if (needs.copyTarget && windows_.copyWindow && !job.target.empty()) {
        if (vantor::FolderExists(job.target)) {
            windows_.copyWindow->folderList->setDirectory(job.target);
            windows_.copyWindow->folderChanged();
        } else {
            problems << JobText(QT_TRANSLATE_NOOP("Jobs", "The copy target \"%1\" is gone")).arg(ToQt(job.target));
        }
    }

    // The folder, then the label, or the selection when the label is empty.
    if (!vantor::FolderExists(job.folder)) {
        // Label and files are skipped along with the folder, as they would otherwise be applied to
        // whatever folder the window shows now.
        problems << JobText(QT_TRANSLATE_NOOP("Jobs", "The folder \"%1\" is gone")).arg(ToQt(job.folder));
    } else {
        folderList->setDirectory(job.folder);
        folderChanged();
        fileList->reread();   // the folder as it is now, also when it was shown already
        labelBox->setEditText(ToQt(job.label));
        if (!job.label.empty()) {
            labelChanged();
        } else {
            // The list shows everything while the label box stays empty, so saving this job again
            // stores the selected files and not a label.
            fileList->setLabel("*.*");
            fileList->waitForListing();   // the job's files are picked from the whole list
            fileList->clearSelectionAll();
            for (const std::string& file : job.files) {
                // Names are compared exactly, upper and lower case included. If the job lists
                // a.txt and b.txt and only b.txt is there, b.txt gets selected and a.txt stays at
                // -1 and becomes a line of the report.
                int found = -1;
                for (int index = 0; index < fileList->count(); ++index)
                    if (fileList->name(index) == file)
                        found = index;
                if (found >= 0)
                    fileList->setSelected(found, true);
                else
                    problems << JobText(QT_TRANSLATE_NOOP("Jobs", "The file \"%1\" is no longer in the folder")).arg(ToQt(file));
            }
        }
    }
    // Thrown last, when all that could be set up is in place. Each problem has a line of its own.
    if (!problems.isEmpty())
        throw vantor::VantorError(FromQt(problems.join(QLatin1Char('\n'))));
}

// Builds the menu afresh each time it opens, so it shows the jobs file as it is now. Only errors
// of reading the names are caught here; those of saving, loading and deleting pass to the caller.
void MainWindow::showJobsMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("jobsMenu"));
    QAction* save = menu.addAction(JobText(QT_TRANSLATE_NOOP("Jobs", "&Save Job...")));
    QMenu* load = menu.addMenu(JobText(QT_TRANSLATE_NOOP("Jobs", "&Load Job")));
    QMenu* remove = menu.addMenu(JobText(QT_TRANSLATE_NOOP("Jobs", "&Delete Job")));
    std::vector<std::string> names;
    QString problem;
    try {
        names = savedJobNames();
    } catch (const vantor::VantorError& error) {
        // The file is broken or was changed: say so; saving would not replace it.
        problem = ToQt(error.what());
    }
    for (const std::string& name : names) {
        // The name travels as the action's data, because in the action's text an ampersand marks a
        // shortcut key.
        load->addAction(ToQt(name))->setData(ToQt(name));
        remove->addAction(ToQt(name))->setData(ToQt(name));
    }
    load->setEnabled(!names.empty());
    remove->setEnabled(!names.empty());
    if (!problem.isEmpty()) {
        save->setEnabled(false);
        menu.addSeparator();
        // The error stands in the menu as a disabled entry, so it can be read but not chosen.
        menu.addAction(problem)->setEnabled(false);
    }
    QAction* chosen = menu.exec(jobsButton->mapToGlobal(QPoint(0, jobsButton->height())));
    if (chosen == nullptr)
        return;
    const std::string name = FromQt(chosen->data().toString());
    // A job has the same text and data in both submenus, so the parent menu tells loading from
    // deleting. The save action carries no data; name is empty for it and not used.
    if (chosen == save) {
        const std::optional<std::string> typed = Dialogs().askText(
            FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "Save Job"))), FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "Name of the job:"))), std::string());
        // Cancelling and an empty name both end here with nothing saved.
        if (!typed || typed->empty())
            return;
        bool exists = false;
        for (const std::string& existing : names)
            exists = exists || existing == *typed;
        if (exists && !Dialogs().askYesNo(FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "Replace the job \"%1\"?")).arg(ToQt(*typed)))))
            return;
        saveJob(*typed);
    } else if (chosen->parent() == load) {
        loadJob(name);
    } else if (chosen->parent() == remove) {
        if (Dialogs().askYesNo(FromQt(JobText(QT_TRANSLATE_NOOP("Jobs", "Delete the job \"%1\"?")).arg(ToQt(name)))))
            deleteJob(name);
    }
}
