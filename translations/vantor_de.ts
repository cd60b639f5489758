<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutBox</name>
    <message>
        <location filename="../src/gui/windows/AboutBox.cpp" line="+55"/>
        <source>Program icon</source>
        <translation>Programmsymbol</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Address Not Valid</source>
        <translation>Adresse ungültig</translation>
    </message>
</context>
<context>
    <name>CopyTargetWindow</name>
    <message>
        <location filename="../src/gui/windows/CopyTargetWindow.cpp" line="+33"/>
        <source>Copy to</source>
        <translation>Kopieren nach</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Files in the target folder</source>
        <translation>Dateien im Zielordner</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>No disk in drive a:</source>
        <translation>Kein Datenträger in Laufwerk a:</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../src/gui/app/Dialogs.cpp" line="+53"/>
        <location line="+163"/>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>EditorCommandDialog</name>
    <message>
        <location filename="../src/gui/windows/EditorCommandDialog.cpp" line="+14"/>
        <source>Editor for Open at Line</source>
        <translation>Editor für „An Zeile öffnen“</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ready entries</source>
        <translation>Fertige Einträge</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Ready entries:</source>
        <translation>&amp;Fertige Einträge:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Editor command</source>
        <translation>Editor-Befehl</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Command:</source>
        <translation>&amp;Befehl:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%f is the file, %l the line, %c the column, %% a percent sign. An empty command opens the file with the desktop&apos;s default application.</source>
        <translation>%f ist die Datei, %l die Zeile, %c die Spalte, %% ein Prozentzeichen. Ein leerer Befehl öffnet die Datei mit der Standardanwendung der Arbeitsumgebung.</translation>
    </message>
</context>
<context>
    <name>EditorTexts</name>
    <message>
        <location filename="../src/gui/windows/EditorCommand.cpp" line="+102"/>
        <source>The desktop&apos;s default application (no line)</source>
        <translation>Die Standardanwendung der Arbeitsumgebung (ohne Zeile)</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 gibt es nicht.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No application could be started for %1.</source>
        <translation>Für %1 ließ sich keine Anwendung starten.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The editor command %1 has a quote that is not closed.</source>
        <translation>Im Editor-Befehl %1 ist ein Anführungszeichen nicht geschlossen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The editor command is empty.</source>
        <translation>Der Editor-Befehl ist leer.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The editor %1 was not found.</source>
        <translation>Der Editor %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The editor %1 could not be started.</source>
        <translation>Der Editor %1 ließ sich nicht starten.</translation>
    </message>
</context>
<context>
    <name>FolderTexts</name>
    <message>
        <location filename="../src/gui/windows/ShowInFolder.cpp" line="+24"/>
        <source>No file manager could be started for %1.</source>
        <translation>Für %1 ließ sich keine Dateiverwaltung starten.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <location filename="../src/gui/mainwindow/SavedJobs.cpp" line="+38"/>
        <source>There is no settings folder to keep jobs in</source>
        <translation>Es gibt keinen Einstellungsordner für die Jobs</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>There is no job &quot;%1&quot;</source>
        <translation>Es gibt keinen Job „%1“</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>The copy target &quot;%1&quot; is gone</source>
        <translation>Der Zielordner „%1“ ist nicht mehr da</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The folder &quot;%1&quot; is gone</source>
        <translation>Der Ordner „%1“ ist nicht mehr da</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The file &quot;%1&quot; is no longer in the folder</source>
        <translation>Die Datei „%1“ ist nicht mehr im Ordner</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Save Job...</source>
        <translation>Job &amp;speichern...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Load Job</source>
        <translation>Job &amp;laden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete Job</source>
        <translation>Job l&amp;öschen</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Save Job</source>
        <translation>Job speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Name of the job:</source>
        <translation>Name des Jobs:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Replace the job &quot;%1&quot;?</source>
        <translation>Den Job „%1“ ersetzen?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Delete the job &quot;%1&quot;?</source>
        <translation>Den Job „%1“ löschen?</translation>
    </message>
</context>
<context>
    <name>LeftoverBackups</name>
    <message>
        <location filename="../src/gui/app/LeftoverBackups.cpp" line="+20"/>
        <source>Vantor ended while rewriting &quot;%1&quot;. The file may hold part of its new content; its original content is kept in &quot;%2&quot;.</source>
        <translation>Vantor wurde beendet, während „%1“ neu geschrieben wurde. Die Datei kann einen Teil ihres neuen Inhalts enthalten; ihr ursprünglicher Inhalt ist in „%2“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Put the original content back now?</source>
        <translation>Den ursprünglichen Inhalt jetzt zurückschreiben?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The original content of &quot;%1&quot; could not be put back. %2. It stays in &quot;%3&quot;.</source>
        <translation>Der ursprüngliche Inhalt von „%1“ konnte nicht zurückgeschrieben werden. %2. Er bleibt in „%3“.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Vantor ended during a run and left files behind: new contents that were still waiting to take their file&apos;s place, and backups that no rewrite needs any more. The files themselves are as the run left them.

Remove what was left behind?</source>
        <translation>Vantor wurde während eines Laufs beendet und hat Dateien zurückgelassen: neue Inhalte, die noch darauf warteten, an die Stelle ihrer Datei zu treten, und Sicherungen, die kein Neuschreiben mehr braucht. Die Dateien selbst sind so, wie der Lauf sie hinterlassen hat.

Das Zurückgelassene entfernen?</translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n files left behind</source>
        <translation>
            <numerusform>%n Datei zurückgelassen</numerusform>
            <numerusform>%n Dateien zurückgelassen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These could not be removed:</source>
        <translation>Diese konnten nicht entfernt werden:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/gui/mainwindow/BatchRun.cpp" line="+307"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/gui/mainwindow/MainWindow.cpp" line="+207"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message numerus="yes">
        <location line="+40"/>
        <source>The copy stopped as the window closed: %n file was copied.</source>
        <translation>
            <numerusform>Das Kopieren wurde beim Schließen des Fensters beendet: %n Datei wurde kopiert.</numerusform>
            <numerusform>Das Kopieren wurde beim Schließen des Fensters beendet: %n Dateien wurden kopiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>The copy stopped as the window closed: %n files were copied.</source>
        <translation>
            <numerusform>Das Kopieren wurde beim Schließen des Fensters beendet: %n Datei wurde kopiert.</numerusform>
            <numerusform>Das Kopieren wurde beim Schließen des Fensters beendet: %n Dateien wurden kopiert.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/mainwindow/MainWindow.cpp" line="-155"/>
        <source>Give labels of files to be selected</source>
        <translation>Masken der auszuwählenden Dateien angeben</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Select files with shift and ctrl, double click to edit name</source>
        <translation>Dateien mit Umschalt und Strg auswählen, Doppelklick übernimmt den Namen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+7"/>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Labels and buttons</source>
        <translation>Masken und Schaltflächen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select files or use label selection </source>
        <translation>Dateien auswählen oder Maske verwenden </translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+7"/>
        <source>Labels</source>
        <translation>Masken</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select &amp;All</source>
        <translation>&amp;Alle wählen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Jobs</source>
        <translation>&amp;Jobs</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Jobs</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save what is set up as a job, or load or delete a saved job</source>
        <translation>Die Einstellungen als Job speichern, oder einen gespeicherten Job laden oder löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Subfolders</source>
        <translation>Unterordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>List the files of every folder below this one</source>
        <translation>Die Dateien aller Ordner unter diesem auflisten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scope...</source>
        <translation>Umfang...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders and ignore files that the subfolders leave out</source>
        <translation>Ordner und Ignorier-Dateien, die die Unterordner auslassen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Folder and options</source>
        <translation>Ordner und Optionen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Options </source>
        <translation> Optionen </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Search String</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>W</source>
        <extracomment>The short caption of the whole-word switch beside the search field</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole word</source>
        <translation>Ganzes Wort</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Whole word: a match may not touch a letter, digit or underscore on either side</source>
        <translation>Ganzes Wort: ein Treffer darf auf keiner Seite an einen Buchstaben, eine Ziffer oder einen Unterstrich grenzen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Regular expression</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Regular expression: the search text is a pattern, matched in each line</source>
        <translation>Regulärer Ausdruck: der Suchtext ist ein Muster, das in jeder Zeile gesucht wird</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Click to open the calendar</source>
        <translation>Kalender aufklappen</translation>
    </message>
</context>
<context>
    <name>MessageWindow</name>
    <message>
        <location filename="../src/gui/windows/MessageWindow.cpp" line="+37"/>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message numerus="yes">
        <location filename="../src/gui/app/MessageText.cpp" line="+34"/>
        <source>%n lines found</source>
        <translation>
            <numerusform>%n Zeile gefunden</numerusform>
            <numerusform>%n Zeilen gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n files found</source>
        <translation>
            <numerusform>%n Datei gefunden</numerusform>
            <numerusform>%n Dateien gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>* %n files copied *</source>
        <translation>
            <numerusform>* %n Datei kopiert *</numerusform>
            <numerusform>* %n Dateien kopiert *</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Task performed</source>
        <translation>Aufgabe ausgeführt</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+65"/>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>File access denied</source>
        <translation>Zugriff auf die Datei verweigert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not readable</source>
        <comment>why a file was skipped</comment>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>vanished</source>
        <comment>why a file was skipped</comment>
        <translation>verschwunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>too large</source>
        <comment>why a file was skipped</comment>
        <translation>zu groß</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>encoding not writable</source>
        <comment>why a file was skipped</comment>
        <translation>Kodierung nicht schreibbar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder moved or removed</source>
        <comment>why a file was skipped</comment>
        <translation>Ordner verschoben oder entfernt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>pattern too complex</source>
        <comment>why a file was skipped</comment>
        <translation>Muster zu komplex</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>hidden</source>
        <comment>why an entry was left out of the list</comment>
        <translation>versteckt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>special file</source>
        <comment>why an entry was left out of the list</comment>
        <translation>Sonderdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder link</source>
        <comment>why an entry was left out of the list</comment>
        <translation>Ordnerverknüpfung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>excluded</source>
        <comment>why an entry was left out of the list</comment>
        <translation>ausgeschlossen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>folder not readable</source>
        <comment>why an entry was left out of the list</comment>
        <translation>Ordner nicht lesbar</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 (%2)</source>
        <comment>a skipped or left-out path and why</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <location line="+24"/>
        <source>%1 (%n skipped)</source>
        <comment>a summary of a run over a folder tree that skipped files</comment>
        <translation>
            <numerusform>%1 (%n übersprungen)</numerusform>
            <numerusform>%1 (%n übersprungen)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 (cancelled)</source>
        <comment>a summary of a run the user stopped</comment>
        <translation>%1 (abgebrochen)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Directory Error</source>
        <translation>Ordnerfehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>* Fresh file found, no copy *</source>
        <translation>* Datei schon im Ziel, keine Kopie *</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search Finished</source>
        <translation>Suche beendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>String Not Found</source>
        <translation>Text nicht gefunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No success: %1</source>
        <comment>a file that kept its name</comment>
        <translation>Nicht gelungen: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Change Names of Selected Files?</source>
        <translation>Namen der ausgewählten Dateien ändern?</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Delete all Selected Files?</source>
        <translation>Alle ausgewählten Dateien löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This folder has no trash: the files will be deleted for good.</source>
        <translation>Dieser Ordner hat keinen Papierkorb: Die Dateien werden endgültig gelöscht.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not a valid drive letter</source>
        <translation>Kein gültiger Laufwerksbuchstabe</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 (%2)</source>
        <comment>an error and the file it happened to</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>These files are larger than the undo history can keep, so this run cannot be undone.</source>
        <translation>Diese Dateien sind größer, als der Rückgängig-Verlauf aufnehmen kann; dieser Lauf lässt sich daher nicht rückgängig machen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cannot write the undo history &quot;%1&quot;. %2. This run cannot be undone from &quot;%3&quot; on.</source>
        <translation>Der Rückgängig-Verlauf „%1“ kann nicht geschrieben werden. %2. Dieser Lauf lässt sich ab „%3“ nicht rückgängig machen.</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>The job file &quot;%1&quot; is broken at line %2</source>
        <translation>Die Jobdatei „%1“ ist in Zeile %2 beschädigt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The job &quot;%2&quot; in &quot;%1&quot; was changed outside Vantor and is not used</source>
        <translation>Der Job „%2“ in „%1“ wurde außerhalb von Vantor geändert und wird nicht verwendet</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cannot create file &quot;%1&quot;. %2. Its original content is kept in &quot;%3&quot;.</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2. Ihr ursprünglicher Inhalt ist in „%3“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unable to write to %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unable to write to %1. Its previous content is kept in %2</source>
        <translation>%1 kann nicht geschrieben werden. Der bisherige Inhalt ist in %2 aufbewahrt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Out of memory while processing file &quot;%1&quot;</source>
        <translation>Zu wenig Arbeitsspeicher beim Bearbeiten der Datei „%1“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot write the new text in the encoding of the text</source>
        <translation>Der neue Text lässt sich in der Kodierung des Textes nicht schreiben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot write the new text in the encoding of file &quot;%1&quot;</source>
        <translation>Der neue Text lässt sich in der Kodierung der Datei „%1“ nicht schreiben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed file info not available</source>
        <translation>Keine Versionsangaben vorhanden</translation>
    </message>
    <message numerus="yes">
        <location line="+13"/>
        <source>... and %n more</source>
        <comment>more skipped or left-out paths than listed</comment>
        <translation>
            <numerusform>... und %n weiterer</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The pattern &quot;%1&quot; is not valid at character %2: %3</source>
        <translation>Das Muster „%1“ ist bei Zeichen %2 ungültig: %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The replacement &quot;%1&quot; refers to %2, a group the pattern does not have (character %3)</source>
        <translation>Die Ersetzung „%1“ verweist auf %2, eine Gruppe, die das Muster nicht hat (Zeichen %3)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file &quot;%1&quot; changed since the review; it was left as it was</source>
        <translation>Die Datei „%1“ hat sich seit der Durchsicht geändert; sie blieb, wie sie war</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The pattern takes too many steps on a line of file &quot;%1&quot;; the file was left as it was</source>
        <translation>Das Muster braucht zu viele Schritte für eine Zeile der Datei „%1“; die Datei blieb, wie sie war</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>.</source>
        <comment>the decimal separator of sizes such as 1.6 GB</comment>
        <translation>,</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n files  (%1)</source>
        <comment>the summary line under a file list</comment>
        <translation>
            <numerusform>%n Datei  (%1)</numerusform>
            <numerusform>%n Dateien  (%1)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Reading the folder tree...</source>
        <comment>the summary line under a file list while its tree is read</comment>
        <translation>Der Ordnerbaum wird gelesen...</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%1 of %n files</source>
        <comment>progress of a run</comment>
        <translation>
            <numerusform>%1 von %n Datei</numerusform>
            <numerusform>%1 von %n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1 of %n files: %2</source>
        <comment>progress of a run; %2 is the file at hand</comment>
        <translation>
            <numerusform>%1 von %n Datei: %2</numerusform>
            <numerusform>%1 von %n Dateien: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <location filename="../src/core/operations/Options.cpp" line="+396"/>
        <source>Find in Files</source>
        <translation>In Dateien suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Case Insignificant</source>
        <translation>Groß-/Kleinschreibung egal</translation>
    </message>
    <message>
        <location line="+161"/>
        <source>Search String</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <location line="-153"/>
        <source>Find in File Names</source>
        <translation>In Dateinamen suchen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>File Name Group</source>
        <translation>Dateinamengruppe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To name photograps of the same motif</source>
        <translation>Um Fotos desselben Motivs zu benennen</translation>
    </message>
    <message>
        <location line="+144"/>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <location line="-134"/>
        <source>Replace String</source>
        <translation>Text ersetzen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Replace Str in File Names</source>
        <translation>In Namen ersetzen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>File Names LowerCase</source>
        <translation>Namen kleinschreiben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File Names Lower Case</source>
        <translation>Dateinamen in Kleinbuchstaben</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>First Letter UpperCase</source>
        <translation>Erster Buchstabe groß</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Modified after Date</source>
        <translation>Geändert nach Datum</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Copy Selected Files</source>
        <translation>Auswahl kopieren</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Delete Selected Files</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete All Selected Files</source>
        <translation>Alle ausgewählten Dateien löschen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Print Names of Files</source>
        <translation>Dateinamen drucken</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Line by Number</source>
        <translation>Zeile nach Nummer</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Line Number</source>
        <translation>Zeilennummer</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Number of Line</source>
        <translation>Nummer der Zeile</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <location filename="../src/gui/run/WindowRunObserver.cpp" line="+66"/>
        <source>Old name</source>
        <translation>Alter Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  (name taken: stays as it is)</source>
        <translation>  (Name vergeben: bleibt, wie er ist)</translation>
    </message>
    <message numerus="yes">
        <location line="+18"/>
        <source>%n name changes</source>
        <translation>
            <numerusform>%n Name ändert sich</numerusform>
            <numerusform>%n Namen ändern sich</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n names change</source>
        <translation>
            <numerusform>%n Name ändert sich</numerusform>
            <numerusform>%n Namen ändern sich</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1:</source>
        <comment>a heading: %1 tells what the list holds</comment>
        <translation>%1:</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1, %n stays (name taken):</source>
        <comment>%1: the names that change</comment>
        <translation>
            <numerusform>%1, %n bleibt (Name vergeben):</numerusform>
            <numerusform>%1, %n bleiben (Name vergeben):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1, %n stay (name taken):</source>
        <comment>%1: the names that change</comment>
        <translation>
            <numerusform>%1, %n bleibt (Name vergeben):</numerusform>
            <numerusform>%1, %n bleiben (Name vergeben):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n file:</source>
        <translation>
            <numerusform>%n Datei:</numerusform>
            <numerusform>%n Dateien:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n files:</source>
        <translation>
            <numerusform>%n Datei:</numerusform>
            <numerusform>%n Dateien:</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>QtPrintCanvas</name>
    <message>
        <location filename="../src/gui/windows/QtPrintCanvas.cpp" line="+53"/>
        <source>Printing could not start</source>
        <translation>Der Druck konnte nicht beginnen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Printing could not be finished</source>
        <translation>Der Druck konnte nicht abgeschlossen werden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Printing could not start a new page</source>
        <translation>Der Druck konnte keine neue Seite beginnen</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <location filename="../src/gui/windows/ReplaceDialog.cpp" line="+23"/>
        <location line="+3"/>
        <location line="+4"/>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>With</source>
        <translation>Durch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Case insignificant</source>
        <translation>Groß-/Kleinschreibung egal</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Whole word</source>
        <translation>Ganzes Wort</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A match may not touch a letter, digit or underscore on either side</source>
        <translation>Ein Treffer darf auf keiner Seite an einen Buchstaben, eine Ziffer oder einen Unterstrich grenzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Regular expression</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The old text is a regular expression; the new text takes its groups as $1, ${name}, and $$ for $</source>
        <translation>Der alte Text ist ein regulärer Ausdruck; der neue Text übernimmt seine Gruppen als $1, ${name}, und $$ steht für $</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Review changes before writing</source>
        <translation>Änderungen vor dem Schreiben prüfen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Lists every change first; only the ticked ones are written</source>
        <translation>Listet zuerst jede Änderung auf; nur die angekreuzten werden geschrieben</translation>
    </message>
</context>
<context>
    <name>ResultTextArea</name>
    <message>
        <location filename="../src/gui/widgets/ResultTextAreaInput.cpp" line="+517"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>ResultViewer</name>
    <message>
        <location filename="../src/gui/windows/ResultViewer.cpp" line="+60"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Save Results...</source>
        <translation>Er&amp;gebnisse speichern...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Editor...</source>
        <translation>&amp;Editor...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Open at Line</source>
        <translation>An Zeile ö&amp;ffnen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Show in &amp;Folder</source>
        <translation>Im &amp;Ordner zeigen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <location line="+192"/>
        <source>This line was not found in a file.</source>
        <translation>Diese Zeile wurde in keiner Datei gefunden.</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Plain text (*.txt)</source>
        <translation>Reiner Text (*.txt)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV: file, line, text (*.csv)</source>
        <translation>CSV: Datei, Zeile, Text (*.csv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JSON Lines (*.jsonl)</source>
        <translation>JSON Lines (*.jsonl)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save Results</source>
        <translation>Ergebnisse speichern</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 gibt es schon.
Soll die Datei ersetzt werden?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Saved: %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>ReviewModel</name>
    <message numerus="yes">
        <location filename="../src/gui/windows/ReviewWindow.cpp" line="+85"/>
        <source>%n occurrence(s)</source>
        <translation>
            <numerusform>%n Vorkommen</numerusform>
            <numerusform>%n Vorkommen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+52"/>
        <source>File / line</source>
        <translation>Datei / Zeile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>After the change</source>
        <translation>Nach der Änderung</translation>
    </message>
</context>
<context>
    <name>ReviewWindow</name>
    <message>
        <location line="+54"/>
        <source>Review changes before writing</source>
        <translation>Änderungen vor dem Schreiben prüfen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Select a&amp;ll</source>
        <translation>A&amp;lle wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select &amp;none</source>
        <translation>&amp;Keine wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Apply</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>%1 of %2 changes ticked</source>
        <translation>%1 von %2 Änderungen angekreuzt</translation>
    </message>
</context>
<context>
    <name>ScopeDialog</name>
    <message>
        <location filename="../src/gui/windows/ScopeDialog.cpp" line="+15"/>
        <source>Scope</source>
        <translation>Umfang</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Leave out &amp;folders</source>
        <translation>&amp;Ordner auslassen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Names of folders not entered, separated by &quot;;&quot; (wildcards * and ?)</source>
        <translation>Namen von Ordnern, die nicht betreten werden, getrennt durch &quot;;&quot; (Platzhalter * und ?)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Use &amp;ignore files (.gitignore, .ignore, .git/info/exclude)</source>
        <translation>&amp;Ignorier-Dateien beachten (.gitignore, .ignore, .git/info/exclude)</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <location filename="../src/gui/app/MessageText.cpp" line="-61"/>
        <source>No such file or directory</source>
        <translation>Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Operation not permitted</source>
        <translation>Der Vorgang ist nicht erlaubt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No space left on device</source>
        <translation>Auf dem Datenträger ist kein Platz mehr</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disk quota exceeded</source>
        <translation>Das Speicherkontingent ist überschritten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File exists</source>
        <translation>Die Datei ist schon vorhanden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Is a directory</source>
        <translation>Ist ein Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not a directory</source>
        <translation>Ist kein Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File name too long</source>
        <translation>Der Dateiname ist zu lang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Too many levels of symbolic links</source>
        <translation>Zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device or resource busy</source>
        <translation>Das Gerät oder die Ressource ist belegt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text file busy</source>
        <translation>Die Programmdatei ist in Gebrauch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File too large</source>
        <translation>Die Datei ist zu groß</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid argument</source>
        <translation>Ungültiges Argument</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot allocate memory</source>
        <translation>Es ist nicht genug Speicher frei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Directory not empty</source>
        <translation>Der Ordner ist nicht leer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stale file handle</source>
        <translation>Veralteter Dateizugriff</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <location filename="../src/core/operations/Options.cpp" line="-67"/>
        <source>%1 name changed to lower case</source>
        <translation>%1 Name in Kleinbuchstaben geändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed to lower case</source>
        <translation>%1 Namen in Kleinbuchstaben geändert</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1 name changed to first letter upper case</source>
        <translation>%1 Name mit großem Anfangsbuchstaben versehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed to first letter upper case</source>
        <translation>%1 Namen mit großem Anfangsbuchstaben versehen</translation>
    </message>
    <message>
        <location line="-28"/>
        <source>%1 name changed by replacing text</source>
        <translation>%1 Name durch Ersetzen geändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed by replacing text</source>
        <translation>%1 Namen durch Ersetzen geändert</translation>
    </message>
    <message>
        <location line="-28"/>
        <source>%1 file renamed into a group</source>
        <translation>%1 Datei in eine Gruppe umbenannt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files renamed into a group</source>
        <translation>%1 Dateien in eine Gruppe umbenannt</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text replaced in %1 file</source>
        <translation>Text in %1 Datei ersetzt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>text replaced in %1 files</source>
        <translation>Text in %1 Dateien ersetzt</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>%1 file copied</source>
        <translation>%1 Datei kopiert</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 files copied</source>
        <translation>%1 Dateien kopiert</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 file deleted</source>
        <translation>%1 Datei gelöscht</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 files deleted</source>
        <translation>%1 Dateien gelöscht</translation>
    </message>
    <message>
        <location filename="../src/gui/mainwindow/UndoTexts.cpp" line="+34"/>
        <source>Undo: %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Undone: %1</source>
        <translation>Rückgängig gemacht: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Nothing to undo</source>
        <translation>Nichts rückgängig zu machen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>changed since</source>
        <translation>seitdem geändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>name taken</source>
        <translation>Name vergeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>deleted for good</source>
        <translation>endgültig gelöscht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder moved or gone</source>
        <translation>Ordner verschoben oder fort</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>previous content not kept</source>
        <translation>früherer Inhalt nicht aufbewahrt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Not undone: %1 (%2)</source>
        <translation>Nicht rückgängig gemacht: %1 (%2)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>... and %1 more not undone</source>
        <comment>one file</comment>
        <translation>... und %1 weitere Datei nicht rückgängig gemacht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>... and %1 more not undone</source>
        <comment>more files</comment>
        <translation>... und %1 weitere Dateien nicht rückgängig gemacht</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Some changes of this run were not undone. The run stays in the undo history with the previous contents it keeps, so that Undo can try again.

Remove the run from the undo history now? Its kept contents are then deleted.</source>
        <translation>Einige Änderungen dieses Laufs wurden nicht rückgängig gemacht. Der Lauf bleibt mit den aufbewahrten früheren Inhalten im Rückgängig-Verlauf, damit Rückgängig es noch einmal versuchen kann.

Den Lauf jetzt aus dem Rückgängig-Verlauf entfernen? Seine aufbewahrten Inhalte werden dann gelöscht.</translation>
    </message>
</context>
<context>
    <name>VantorApplication</name>
    <message>
        <location filename="../src/gui/app/VantorApplication.cpp" line="+64"/>
        <source>Out of memory</source>
        <translation>Zu wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
</TS>
